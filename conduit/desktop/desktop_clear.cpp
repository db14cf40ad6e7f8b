// DeleteFavorites: the shortcuts of the Favorites folder and of its direct subfolders thrown
// away before the handheld's bookmarks are written anew; the folders excluded from
// synchronisation kept as they are.
#include "conduit/desktop/desktop_clear.h"

#include <cstring>
#include <memory>
#include <string>

#include "conduit/desktop/carry_failure.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "conduit/run/conduit_log.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

bool IsSubfolder(const DirectoryEntry &entry) {
  return entry.isDirectory && entry.name != "." && entry.name != "..";
}

// Whether the folder's desktop.ini excludes it from synchronisation.
bool IsExcluded(const DirectoryEntry &folder) {
  std::string settings = folder.path + kPathSeparator + kFolderSettingsFile;
  return ReadProfileInt(kFolderSettingsSection, kSynchronizeKey, kSynchronizeDefault,
                        settings.c_str()) == 0;
}

std::string DecodedName(const std::string &name) {
  std::unique_ptr<char[]> decoded = DecodeFileName(name.c_str());
  return decoded ? decoded.get() : "";
}

// Whether tree holds a bookmark of categoryName that the shortcut at path stands for: the run
// writes it there, and finds it written.
bool TreeHolds(const BookmarkTree &tree, const std::string &categoryName, const std::string &path) {
  std::string name = BookmarkNameOf(path);
  std::string url =
      ReadProfileText(kShortcutSection, kShortcutUrlKey, kNoShortcutUrl, path.c_str());
  if (url == kNoShortcutUrl) // no bookmark
    return true;
  for (const auto &category : tree.categories) {
    if (!TextsEqual(category->name(), categoryName.c_str()))
      continue;
    for (const auto &bookmark : category->bookmarks)
      if (TextsEqual(bookmark->name(), name.c_str()) && TextsEqual(bookmark->url(), url.c_str()))
        return true;
  }
  return false;
}

// Deletes the shortcuts of folder (ending in a separator), the category categoryName, and names
// in the HotSync log each one that stays and that tree does not hold.
void DeleteShortcutsOf(const BookmarkTree &tree, const std::string &folder,
                       const std::string &categoryName) {
  for (const std::string &path : DeleteShortcutsIn(folder)) {
    if (TreeHolds(tree, categoryName, path))
      continue;
    const char *reason =
        FavoritesFolderIsWritable() ? DeleteFailureReason(path) : kFavoritesNotWritable;
    ReportNotCarried(kNotDeleted, reason, categoryName.c_str(), BookmarkNameOf(path).c_str());
  }
}

} // namespace

void NoteExcludedFolders(FavoritesFolder &root) {
  for (const DirectoryEntry &entry : FindFiles(FavoritesPath + "*.*")) {
    if (!IsSubfolder(entry) || !IsExcluded(entry))
      continue;
    std::string name = DecodedName(entry.name);
    if (name == kUnfiledCategory)
      continue;
    auto folder = std::make_unique<FavoritesFolder>(name.c_str());
    folder->synchronize = 0;
    root.subfolders.push_back(std::move(folder));
  }
}

void DeleteFavorites(const BookmarkTree &tree) {
  DeleteShortcutsOf(tree, FavoritesPath, kUnfiledCategory);
  for (const DirectoryEntry &entry : FindFiles(FavoritesPath + "*.*")) {
    if (!IsSubfolder(entry) || IsExcluded(entry))
      continue;
    DeleteShortcutsOf(tree, entry.path + kPathSeparator, DecodedName(entry.name));
    RemoveEmptyDirectory(entry.path.c_str()); // a folder that still holds anything stays
  }
}
