// The six operations that carry the handheld side's decisions into the Favorites folder. Each
// writes its ConduitLog entry before it acts; none touches the sync state.
#include "conduit/desktop/desktop_changes.h"

#include <cstring>
#include <string>

#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "conduit/hotsync/hotsync_log.h"
#include "conduit/run/conduit_log.h"
#include "platform/directory.h"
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

// The shortcut of bookmarkName in the category, under its file name variant: directly in
// FavoritesPath for "unfiled", in the category's folder otherwise. False for an absent name or
// when memory runs out.
bool BuildShortcutPath(const char *categoryName, const char *bookmarkName, unsigned variant,
                       std::string &path) {
  if (categoryName == nullptr || bookmarkName == nullptr)
    return false;
  std::unique_ptr<char[]> file = EncodeFileNameVariant(bookmarkName, variant);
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

// Whether the existing shortcut at path is the one the reader takes for the bookmark (name,
// url): its name as stored on disk decodes to name and it holds url, read whole. On Windows
// the file found may differ from path in letter case, and then belongs to another name.
bool HoldsBookmark(const std::string &path, const char *name, const char *url) {
  for (const DirectoryEntry &entry : FindFiles(path)) {
    if (entry.isDirectory)
      continue;
    std::unique_ptr<char[]> entryName = DecodeFileName(FileTitle(entry.path.c_str()).c_str());
    if (!entryName || std::strcmp(entryName.get(), name) != 0)
      continue;
    std::string held =
        ReadProfileText(kShortcutSection, kShortcutUrlKey, kNoShortcutUrl, entry.path.c_str());
    if (held != kNoShortcutUrl && held == Shown(url))
      return true;
  }
  return false;
}

// Where the bookmark's shortcut is found or goes.
enum class ShortcutPlace {
  Own,      // an existing file that holds the bookmark
  Free,     // no file there yet
  Taken,    // the file of another bookmark (or of no bookmark) of a name that maps to it
  NoMemory, // the path could not be built
};

ShortcutPlace LookAtShortcut(const char *categoryName, const char *name, const char *url,
                             unsigned variant, std::string &path) {
  if (!BuildShortcutPath(categoryName, name, variant, path))
    return ShortcutPlace::NoMemory;
  if (!PathExists(path.c_str()))
    return ShortcutPlace::Free;
  return HoldsBookmark(path, name, url) ? ShortcutPlace::Own : ShortcutPlace::Taken;
}

// The bookmark's own shortcut among the variants of its file name. False (path untouched)
// when there is none or memory runs out.
bool FindOwnShortcut(const char *categoryName, const char *name, const char *url,
                     std::string &path) {
  if (categoryName == nullptr || name == nullptr)
    return false;
  for (unsigned variant = 0, count = FileNameVariantCount(name); variant < count; ++variant) {
    std::string candidate;
    ShortcutPlace place = LookAtShortcut(categoryName, name, url, variant, candidate);
    if (place == ShortcutPlace::NoMemory)
      return false;
    if (place == ShortcutPlace::Own) {
      path = candidate;
      return true;
    }
  }
  return false;
}

// The file to write the bookmark (name, url) to: the first variant of its file name that is
// free or already holds it, so that bookmarks whose names map to one file keep a file each.
// When every variant is taken, the first one, and the HotSync log says so. False for an absent
// name or when memory runs out.
bool ChooseShortcutToWrite(const char *categoryName, const char *name, const char *url,
                           std::string &path) {
  if (categoryName == nullptr || name == nullptr)
    return false;
  for (unsigned variant = 0, count = FileNameVariantCount(name); variant < count; ++variant) {
    ShortcutPlace place = LookAtShortcut(categoryName, name, url, variant, path);
    if (place == ShortcutPlace::NoMemory)
      return false;
    if (place != ShortcutPlace::Taken)
      return true;
  }
  AddHotSyncLogEntry(kActivityWarning,
                     "Bookmark %s of %s has the shortcut file of another bookmark of the same "
                     "name, which it replaces\n",
                     name, categoryName);
  return BuildShortcutPath(categoryName, name, 0, path);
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
  if (!ChooseShortcutToWrite(category.name(), bookmark.name(), bookmark.url(), path))
    return -1;
  return WriteShortcut(path, bookmark.url());
}

int DeleteRecordOnPC(Category &category, Bookmark &bookmark) {
  ConduitLog.write("DeleteRecordOnPC\n%s\n%s\n", Shown(category.name()), Shown(bookmark.name()));
  // Only the bookmark's own file: another one of a name that maps to the same file is another
  // bookmark's.
  std::string path;
  if (!FindOwnShortcut(category.name(), bookmark.name(), bookmark.url(), path))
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
  if (!BuildShortcutPath(category.name(), newName, 0, newPath) ||
      !FindOwnShortcut(category.name(), bookmark.name(), bookmark.url(), oldPath))
    return -1;
  if (!DeleteFilePath(oldPath.c_str()))
    return -1;
  // Chosen once the old file is gone, which leaves its place free for the new one.
  if (ChooseShortcutToWrite(category.name(), newName, newUrl, newPath) &&
      WriteShortcut(newPath, newUrl) == 0)
    return 0;
  // Put the old shortcut back: a bookmark missing from the desktop would be deleted from the
  // handheld by the next HotSync, while the unchanged one makes it try the change again.
  WriteShortcut(oldPath, bookmark.url());
  return -1;
}
