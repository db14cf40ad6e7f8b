// The six operations that carry the handheld side's decisions into the Favorites folder. Each
// writes its ConduitLog entry before it acts; none touches the sync state.
#include "conduit/desktop/desktop_changes.h"

#include <cstring>
#include <string>

#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "conduit/run/conduit_log.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

// A text of the sync state as the log shows it: an absent one as empty.
const char *Shown(const char *text) {
  return text ? text : "";
}

// FavoritesPath + the category's folder name; false (path untouched) for an absent name or
// when memory runs out.
bool BuildCategoryFolderPath(const char *categoryName, std::string &path) {
  if (categoryName == nullptr)
    return false;
  std::unique_ptr<char[]> folder = EncodeFolderName(categoryName);
  if (!folder)
    return false;
  path = FavoritesPath + folder.get();
  return true;
}

// The shortcut of bookmarkName in the category: directly in FavoritesPath for "unfiled", in the
// category's folder otherwise. False for an absent name or when memory runs out.
bool BuildShortcutPath(const char *categoryName, const char *bookmarkName, std::string &path) {
  if (categoryName == nullptr || bookmarkName == nullptr)
    return false;
  std::unique_ptr<char[]> file = EncodeFileName(bookmarkName);
  if (!file)
    return false;
  std::string folder = FavoritesPath;
  if (std::strcmp(categoryName, kUnfiledCategory) != 0) {
    if (!BuildCategoryFolderPath(categoryName, folder))
      return false;
    folder += kPathSeparator;
  }
  path = folder + file.get() + kShortcutExtension;
  return true;
}

// Writes url (absent: empty) as the URL key of the shortcut file at path, creating the file but
// not its folder; 0 or -1.
int WriteShortcut(const std::string &path, const char *url) {
  return WriteProfileString(kShortcutSection, kShortcutUrlKey, Shown(url), path.c_str()) ? 0 : -1;
}

} // namespace

int CreateCategoryOnPC(Category &category) {
  ConduitLog.write("CreateCategoryOnPC\n%s\n", Shown(category.name()));
  std::string folder;
  if (BuildCategoryFolderPath(category.name(), folder))
    MakeDirectory(folder.c_str()); // an existing folder is fine
  return 0;
}

int DeleteCategoryOnPC(Category &category) {
  ConduitLog.write("DeleteCategoryOnPC\n%s\n", Shown(category.name()));
  std::string folder;
  if (!BuildCategoryFolderPath(category.name(), folder))
    return -1;
  if (!DeleteShortcutsIn(folder + kPathSeparator, ShortcutFailure::Stop))
    return -1;
  RemoveEmptyDirectory(folder.c_str()); // a folder with other files in it stays
  return 0;
}

int RenameCategoryOnPC(const char *oldName, const char *newName) {
  ConduitLog.write("RenameCategoryOnPC\n%s\n%s\n", Shown(oldName), Shown(newName));
  std::string from;
  std::string to;
  if (!BuildCategoryFolderPath(oldName, from) || !BuildCategoryFolderPath(newName, to))
    return -1;
  return RenamePath(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int CreateRecordOnPC(Category &category, Bookmark &bookmark) {
  ConduitLog.write("CreateRecordOnPC\n%s\n%s\n", Shown(category.name()), Shown(bookmark.name()));
  std::string path;
  if (!BuildShortcutPath(category.name(), bookmark.name(), path))
    return -1;
  return WriteShortcut(path, bookmark.url());
}

int DeleteRecordOnPC(Category &category, Bookmark &bookmark) {
  ConduitLog.write("DeleteRecordOnPC\n%s\n%s\n", Shown(category.name()), Shown(bookmark.name()));
  std::string path;
  if (!BuildShortcutPath(category.name(), bookmark.name(), path))
    return -1;
  return DeleteFilePath(path.c_str()) ? 0 : -1;
}

int ChangeRecordOnPC(Category &category, Bookmark &bookmark, const char *newName,
                     const char *newUrl) {
  // The entry may not fit the line buffer; it is cut there.
  ConduitLog.write("ChangeRecordOnPC\n%s\n%s\n%s\n%s\n%s\n", Shown(category.name()),
                   Shown(bookmark.name()), Shown(bookmark.url()), Shown(newName), Shown(newUrl));
  // Both paths first, so that a name without a path deletes nothing.
  std::string oldPath;
  std::string newPath;
  if (!BuildShortcutPath(category.name(), bookmark.name(), oldPath) ||
      !BuildShortcutPath(category.name(), newName, newPath))
    return -1;
  if (!DeleteFilePath(oldPath.c_str()))
    return -1;
  if (WriteShortcut(newPath, newUrl) == 0)
    return 0;
  // Put the old shortcut back: a bookmark missing from the desktop would be deleted from the
  // handheld by the next HotSync, while the unchanged one makes it try the change again.
  WriteShortcut(oldPath, bookmark.url());
  return -1;
}
