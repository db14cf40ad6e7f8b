// Favorites folders as small literals: one builder writes a literal into a folder, and one
// reader turns a folder back into a literal, so that tests state both sides and the expected
// result as nested tables and compare them whole.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One Internet shortcut file.
struct ShortcutLiteral {
  std::string name = {};               // the file name on disk, without ".url"
  std::optional<std::string> url = {}; // none: a shortcut file without a "URL" key

  bool operator==(const ShortcutLiteral &) const = default;
};

// A folder: the Favorites folder itself (name unused) or a folder inside it.
struct FolderLiteral {
  std::string name = {};               // the folder name on disk
  std::optional<int> synchronize = {}; // desktop.ini "Synchronize" of section "Web Tray"; none:
                                       // no desktop.ini
  std::vector<ShortcutLiteral> shortcuts = {};
  std::vector<FolderLiteral> folders = {};
  std::vector<std::string> otherFiles = {}; // files other than shortcuts and desktop.ini, and links

  bool operator==(const FolderLiteral &) const = default;
};

// Writes the contents of folder into path (an existing folder): its shortcuts, its
// desktop.ini, its other files and, recursively, its folders.
void WriteFavorites(const std::string &path, const FolderLiteral &folder);

// The contents of the folder at path as a literal with an empty name, every list sorted by name, so
// that it compares equal to a literal written with sorted lists whatever the file system's order.
FolderLiteral ReadFavorites(const std::string &path);

// Sorts every list of the literal by name, recursively.
FolderLiteral SortedFolder(FolderLiteral folder);

// The literal as an indented outline, for failure messages.
std::ostream &operator<<(std::ostream &out, const FolderLiteral &folder);
