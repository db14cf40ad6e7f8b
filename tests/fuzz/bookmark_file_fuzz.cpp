// The bookmark file reader against any file: it reads or refuses without a fault, and a file
// it reads, written again, reads back as the same folders and bookmarks; every name it gives,
// composed for Windows-1252, is still UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hotsync/bookmark_files/bookmark_file.h"
#include "platform/composed_names.h"
#include "platform/windows_1252.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The tree as lines, depth first on a stack of our own: a folder's name and description, then
// its bookmarks, each with its level.
std::vector<std::string> Lines(const BookmarkFolder &top) {
  std::vector<std::string> lines;
  std::vector<std::pair<const BookmarkFolder *, size_t>> folders{{&top, 0}};
  while (!folders.empty()) {
    auto [folder, level] = folders.back();
    folders.pop_back();
    std::string indent(level, '>');
    lines.push_back(indent + "+" + folder->name + "|" + folder->description);
    for (const BookmarkLink &link : folder->links)
      lines.push_back(indent + link.name + "|" + link.url + "|" + link.description);
    for (auto sub = folder->folders.rbegin(); sub != folder->folders.rend(); ++sub)
      folders.push_back({&*sub, level + 1});
  }
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  BookmarkFolder top;
  BookmarkFileNotes notes;
  std::string why;
  if (!ReadBookmarkFile(bytes, top, notes, why))
    return 0;
  for (const std::string &line : Lines(top))
    FUZZ_CHECK(IsUtf8(ComposedForWindows1252(line)));
  BookmarkFolder back;
  FUZZ_CHECK(ReadBookmarkFile(WriteBookmarkFile(top, "fuzz"), back, notes, why));
  FUZZ_CHECK(Lines(back) == Lines(top));
  return 0;
}
