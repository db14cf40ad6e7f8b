// The snapshot loader against any files: the input is the main file, then files of the conduit
// folder each after a line "--- NAME". The loader refuses or reads without a fault; a tree it
// reads saves, loads back whole with the same categories and bookmarks (less those that cannot
// be written), and saves again to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/snapshot.h"
#include "conduit/state/text_file.h"
#include "platform/fold_case.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

constexpr const char *kMainFileName = "WebTray.txt";

void WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A file name of the input kept to bytes that every file system takes, never the log's.
std::string SafeFileName(const std::string &name) {
  std::string safe;
  for (char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%' ||
        c == '.' || c == '_' || c == '-')
      safe += c;
  if (safe.empty() || safe == "." || safe == ".." || safe.size() > 64 ||
      safe == kConduitLogFileName)
    return "";
  return safe;
}

// Writes the input's files into folder: the main file first, then each "--- NAME" part.
void WriteInputFiles(const std::string &input, const std::string &folder) {
  const std::string marker = "\n--- ";
  size_t end = input.find(marker);
  WriteFile(folder + kMainFileName, input.substr(0, end));
  while (end != std::string::npos) {
    size_t nameStart = end + marker.size();
    size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string::npos)
      return;
    std::string name = SafeFileName(input.substr(nameStart, nameEnd - nameStart));
    end = input.find(marker, nameEnd);
    if (!name.empty())
      WriteFile(folder + name,
                input.substr(nameEnd + 1,
                             end == std::string::npos ? std::string::npos : end - nameEnd - 1));
  }
}

std::map<std::string, std::string> FolderFiles(const std::string &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

std::string Or(const char *text) {
  return text ? text : "";
}

using BookmarkFields =
    std::tuple<std::string, std::string, std::string, std::string, std::string, uint32_t>;

std::vector<BookmarkFields> FieldsOf(const Category &category) {
  std::vector<BookmarkFields> fields;
  for (const auto &bookmark : category.bookmarks)
    fields.push_back({Or(bookmark->name()), Or(bookmark->url()), Or(bookmark->text3()),
                      Or(bookmark->text4()), Or(bookmark->text5()), bookmark->recordId});
  std::sort(fields.begin(), fields.end());
  return fields;
}

bool HoldsLineBreak(const char *text) {
  return Or(text).find_first_of("\r\n") != std::string::npos;
}

std::string Folded(std::string text) {
  for (char &c : text)
    c = FoldCase(c);
  return text;
}

// Makes every item of the loaded tree one that a run keeps.
void KeepAll(BookmarkTree &tree) {
  for (auto &category : tree.categories) {
    category->status = SeenOnPC | SeenOnPalm;
    for (auto &bookmark : category->bookmarks)
      bookmark->status = SeenOnPC | SeenOnPalm;
  }
}

int Save(BookmarkTree &tree, const std::string &folder) {
  return tree.save(folder + kMainFileName, folder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  const std::string folder = EmptiedFuzzFolder("snapshot");
  WriteInputFiles(input, folder);
  std::unique_ptr<BookmarkTree> tree = LoadSnapshot(folder + kMainFileName, folder.c_str());
  if (!tree)
    return 0;

  KeepAll(*tree);
  const std::string saved = EmptiedFuzzFolder("saved");
  FUZZ_CHECK(Save(*tree, saved) == 0);
  std::unique_ptr<BookmarkTree> reread = LoadSnapshot(saved + kMainFileName, saved.c_str());
  FUZZ_CHECK(reread != nullptr);
  FUZZ_CHECK(reread->listRecordId == tree->listRecordId);

  // The categories come back in order; one is left out only when it cannot be written.
  size_t next = 0;
  std::vector<std::string> files;
  for (const auto &category : tree->categories) {
    std::string file =
        Folded(CategoryFilePath(saved.c_str(), category->dbName(), saved + kMainFileName));
    bool kept = next < reread->categories.size() &&
                Or(reread->categories[next]->name()) == Or(category->name()) &&
                Or(reread->categories[next]->dbName()) == Or(category->dbName());
    if (!kept) {
      bool taken = std::find(files.begin(), files.end(), file) != files.end();
      FUZZ_CHECK(taken || HoldsLineBreak(category->name()) || HoldsLineBreak(category->dbName()));
      continue;
    }
    FUZZ_CHECK(FieldsOf(*reread->categories[next]) == FieldsOf(*category));
    files.push_back(file);
    ++next;
  }
  FUZZ_CHECK(next == reread->categories.size());

  KeepAll(*reread);
  const std::string again = EmptiedFuzzFolder("again");
  FUZZ_CHECK(Save(*reread, again) == 0);
  FUZZ_CHECK(FolderFiles(again) == FolderFiles(saved));
  return 0;
}
