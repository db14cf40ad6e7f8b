// Writing Favorites folder literals to disk and reading folders back as literals.
#include "tests/support/favorites_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/fold_case.h"
#include "tests/support/file_util.h"

namespace fs = std::filesystem;

namespace {

// Turns FolderLiteral trees into files on disk and back. WriteFavorites creates a folder's files,
// then goes down into its subfolders; ReadFolder puts each directory entry into one part of the
// literal, and ReadFavorites sorts the result because directory iteration has no fixed order. Both
// directions share these two names, which must stay lower case: reading compares them with
// lower-cased file names.
constexpr const char *kShortcutExtension = ".url";
constexpr const char *kFolderSettingsFile = "desktop.ini";

std::string Join(const std::string &folder, const std::string &name) {
  return (fs::path(folder) / name).string();
}

std::string ShortcutText(const ShortcutLiteral &shortcut) {
  // The section still gets a key, but not "URL", so it reads back as none. An empty url instead
  // writes "URL=" and reads back as an empty string.
  if (!shortcut.url)
    return "[InternetShortcut]\r\nIconIndex=0\r\n";
  return "[InternetShortcut]\r\nURL=" + *shortcut.url + "\r\n";
}

// The value of key in section of a profile file's text; none when missing. Keys and sections
// are found without regard to case, as the profile rules find them.
std::optional<std::string> ProfileValue(const std::string &text, const std::string &section,
                                        const std::string &key) {
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    // getline removes only the LF; a CR left behind would end up in the value and hide the closing
    // bracket of a section line.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.starts_with("[")) {
      // For "[Web Tray]", 10 characters, substr(1, 8) gives "Web Tray". The bracket test comes
      // first, so a lone "[" never reaches the subtraction.
      inSection =
          line.ends_with("]") && LowerCased(line.substr(1, line.size() - 2)) == LowerCased(section);
      continue;
    }
    // Only the first "=" splits the line, so a URL with a query such as "?q=1" stays whole.
    size_t equals = line.find('=');
    if (inSection && equals != std::string::npos &&
        LowerCased(line.substr(0, equals)) == LowerCased(key))
      return line.substr(equals + 1);
  }
  return std::nullopt;
}

} // namespace

void WriteFavorites(const std::string &path, const FolderLiteral &folder) {
  for (const ShortcutLiteral &shortcut : folder.shortcuts)
    WriteWholeFile(Join(path, shortcut.name + kShortcutExtension), ShortcutText(shortcut));
  if (folder.synchronize)
    WriteWholeFile(Join(path, kFolderSettingsFile),
                   "[Web Tray]\r\nSynchronize=" + std::to_string(*folder.synchronize) + "\r\n");
  for (const std::string &name : folder.otherFiles)
    WriteWholeFile(Join(path, name), "other\r\n");
  for (const FolderLiteral &inner : folder.folders) {
    std::string innerPath = Join(path, inner.name);
    // create_directory returns false for a folder that already exists, so a repeated name throws
    // instead of merging two folders.
    if (!fs::create_directory(innerPath))
      throw std::runtime_error("cannot make " + innerPath);
    WriteFavorites(innerPath, inner);
  }
}

namespace {
FolderLiteral ReadFolder(const std::string &path, const std::string &name) {
  FolderLiteral folder{.name = name};
  for (const fs::directory_entry &entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    // A link is no part of the folder's own contents (it may even be the folder itself): it is
    // listed among the other files, by name.
    if (entry.is_symlink()) {
      folder.otherFiles.push_back(name);
      continue;
    }
    if (entry.is_directory()) {
      folder.folders.push_back(ReadFolder(entry.path().string(), name));
      continue;
    }
    if (LowerCased(name) == kFolderSettingsFile) {
      std::string text = ReadWholeFile(entry.path().string());
      std::optional<std::string> value = ProfileValue(text, "Web Tray", "Synchronize");
      // A settings file without the key reads as 1, which keeps none for a folder with no such
      // file. atoi turns text that is not a number into 0.
      folder.synchronize = value ? std::atoi(value->c_str()) : 1;
      continue;
    }
    // A file named just ".url" has no name left before the extension, so it falls through to the
    // other files.
    if (name.size() > 4 && LowerCased(name.substr(name.size() - 4)) == kShortcutExtension) {
      std::string text = ReadWholeFile(entry.path().string());
      folder.shortcuts.push_back({.name = name.substr(0, name.size() - 4),
                                  .url = ProfileValue(text, "InternetShortcut", "URL")});
      continue;
    }
    folder.otherFiles.push_back(name);
  }
  return folder;
}
} // namespace

FolderLiteral ReadFavorites(const std::string &path) {
  return SortedFolder(ReadFolder(path, ""));
}

// Works on its own copy and sorts each inner folder before ordering the folders themselves. Names
// compare by character value, so "Zoo" comes before "apple"; expected literals must go through the
// same order.
FolderLiteral SortedFolder(FolderLiteral folder) {
  auto byName = [](const auto &a, const auto &b) { return a.name < b.name; };
  std::sort(folder.shortcuts.begin(), folder.shortcuts.end(), byName);
  for (FolderLiteral &inner : folder.folders)
    inner = SortedFolder(std::move(inner));
  std::sort(folder.folders.begin(), folder.folders.end(), byName);
  std::sort(folder.otherFiles.begin(), folder.otherFiles.end());
  return folder;
}

namespace {
// Each level adds two spaces to indent, so nested folders line up with their parent's shortcuts
// and files.
void PrintFolder(std::ostream &out, const FolderLiteral &folder, const std::string &indent) {
  out << indent << "folder \"" << folder.name << "\"";
  if (folder.synchronize)
    out << " Synchronize=" << *folder.synchronize;
  out << "\n";
  for (const ShortcutLiteral &shortcut : folder.shortcuts)
    out << indent << "  shortcut \"" << shortcut.name << "\" "
        << (shortcut.url ? "URL=\"" + *shortcut.url + "\"" : "(no URL)") << "\n";
  for (const std::string &name : folder.otherFiles)
    out << indent << "  file \"" << name << "\"\n";
  for (const FolderLiteral &inner : folder.folders)
    PrintFolder(out, inner, indent + "  ");
}
} // namespace

std::ostream &operator<<(std::ostream &out, const FolderLiteral &folder) {
  // The leading line break starts the outline on a line of its own, after whatever the message has
  // already printed.
  out << "\n";
  PrintFolder(out, folder, "");
  return out;
}
