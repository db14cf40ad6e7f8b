// The six operations that carry the handheld side's decisions into the Favorites folder. Each
// writes its ConduitLog entry before it acts; none touches the sync state, but for an item that
// cannot be carried, which is kept out of the snapshot.
#include "conduit/desktop/desktop_changes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "conduit/base/conduit_log.h"
#include "conduit/desktop/carry_failure.h"
#include "conduit/desktop/desktop_clear.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

// A text of the sync state as the log shows it: an absent one as empty.
const char *Shown(const char *text) {
  return text ? text : "";
}

// The folder, ending in a separator, that holds the category's shortcuts: FavoritesPath itself
// for "unfiled", the category's folder otherwise. False for an absent name or when memory runs
// out.
bool BuildShortcutFolder(const char *categoryName, std::string &folder) {
  if (categoryName == nullptr)
    return false;
  if (std::strcmp(categoryName, kUnfiledCategory) == 0) {
    folder = FavoritesPath;
    return true;
  }
  if (!BuildCategoryFolderPath(FavoritesPath, categoryName, folder))
    return false;
  folder += kPathSeparator;
  return true;
}

// The bookmark's own shortcut: among the variants of its file name, else under any name that
// the reader takes for it (one the user gave, such as "aux.url" on Linux or "%4A.url"), in the
// category's folder or in another folder that the reader takes for the same category. False
// (path untouched) when there is none or memory runs out.
bool FindOwnShortcut(const char *categoryName, const char *name, const char *url,
                     std::string &path) {
  std::string folder;
  if (name == nullptr || !BuildShortcutFolder(categoryName, folder))
    return false;
  for (unsigned variant = 0, count = FileNameVariantCount(name); variant < count; ++variant) {
    std::string candidate;
    ShortcutPlace place = LookAtShortcut(folder, name, url, variant, candidate);
    if (place == ShortcutPlace::NoMemory)
      return false;
    if (place == ShortcutPlace::Own) {
      path = candidate;
      return true;
    }
  }
  // Looked for only when the usual file names fail, which ordinary names never do.
  if (FindShortcutOf(folder + kShortcutPattern, name, url, path))
    return true;
  if (std::strcmp(categoryName, kUnfiledCategory) == 0)
    return false;
  for (const std::string &onDisk : FoldersNamedOnDisk(FavoritesPath, categoryName)) {
    std::string other = onDisk + kPathSeparator;
    if (other != folder && FindShortcutOf(other + kShortcutPattern, name, url, path))
      return true;
  }
  return false;
}

// The file to write the bookmark (name, url) to in the category's folder.
ShortcutPlace ChooseShortcutToWrite(const char *categoryName, const char *name, const char *url,
                                    std::string &path) {
  std::string folder;
  if (!BuildShortcutFolder(categoryName, folder))
    return ShortcutPlace::NoMemory;
  return ChooseShortcutFileIn(folder, name, url, path);
}

constexpr const char *kNoFileOfItsOwn = "every file its name can have holds another bookmark";

// Whether the last part of path is longer than a file name may be, or (on Windows) the whole
// path longer than a path.
bool IsTooLongForAFileName(const std::string &path) {
  constexpr size_t kMaxFileName = 255;
  size_t separator = path.rfind(kPathSeparator);
  size_t start = separator == std::string::npos ? 0 : separator + 1;
#if defined(_WIN32)
  if (path.size() >= kMaxPath)
    return true;
#endif
  return path.size() - start > kMaxFileName;
}

// Why the shortcut at path could not be written with url, as the HotSync log says it.
const char *WriteFailureReason(const std::string &path, const char *url) {
  if (url != nullptr && std::strpbrk(url, "\r\n") != nullptr)
    return "its URL holds a line break";
  if (IsReadOnly(path.c_str()))
    return "its shortcut is read-only";
  if (IsTooLongForAFileName(path))
    return "its name is too long for a file name";
  return "its shortcut cannot be written or is in use";
}

// Ends a desktop operation that failed: with the item's own reason reported, 0, and the run goes
// on without it; when the Favorites folder itself cannot be written to, with that reported, -1,
// which ends the run.
int ReportFailure(const char *failure, const char *reason, const char *categoryName,
                  const char *bookmarkName) {
  if (!FavoritesFolderIsWritable()) {
    ReportNotCarried(failure, kFavoritesNotWritable, categoryName, bookmarkName);
    return -1;
  }
  ReportNotCarried(failure, reason, categoryName, bookmarkName);
  return 0;
}

// A bookmark new on the handheld whose shortcut cannot be written for a reason of its own: it
// gets MissingOnPC, which keeps it on the handheld only and out of the snapshot, so that the
// next HotSync meets it as new there again (and writes it once it can) instead of as deleted on
// the desktop.
int LeaveOffDesktop(Category &category, Bookmark &bookmark, const char *reason) {
  int result = ReportFailure(kNotWritten, reason, category.name(), bookmark.name());
  if (result == 0)
    bookmark.status |= MissingOnPC;
  return result;
}

} // namespace

int CreateCategoryOnPC(Category &category) {
  std::string folder;
  bool built = BuildCategoryFolderPath(FavoritesPath, category.name(), folder);
  // A folder that is there already is no change: the log, which names every change to the
  // Favorites folder, has no entry for it.
  if (built && PathExists(folder.c_str()))
    return 0;
  ConduitLog.write("CreateCategoryOnPC\n%s\n", Shown(category.name()));
  if (!built)
    return 0;
  if (MakeDirectory(folder.c_str()))
    return 0;
  // Its bookmarks are not written, and the category stays out of the snapshot: else the next
  // HotSync would take the missing folder for one deleted on the desktop.
  const char *reason = IsTooLongForAFileName(folder) ? "its name is too long for a folder name"
                                                     : "its folder cannot be made";
  int result = ReportFailure("made on the desktop", reason, category.name(), nullptr);
  category.keptOutOfSnapshot = result == 0;
  return result;
}

int DeleteCategoryOnPC(Category &category) {
  ConduitLog.write("DeleteCategoryOnPC\n%s\n", Shown(category.name()));
  std::string folder;
  if (!BuildCategoryFolderPath(FavoritesPath, category.name(), folder))
    return -1;
  // The shortcuts that cannot be deleted stay, each named in the HotSync log, and come back to
  // the handheld as new on the desktop; the others go as the handheld asked.
  bool listed = false;
  std::vector<std::string> left = DeleteShortcutsIn(folder + kPathSeparator, &listed);
  // A folder that is there and cannot be listed keeps its shortcuts, which come back to the
  // handheld as new on the desktop, as those that cannot be deleted do.
  if (!listed && PathExists(folder.c_str()))
    return ReportFailure(kNotDeleted, "its folder cannot be listed", category.name(), nullptr);
  if (!left.empty() && !FavoritesFolderIsWritable()) {
    ReportNotCarried(kNotDeleted, kFavoritesNotWritable, category.name(), nullptr);
    return -1;
  }
  for (const std::string &path : left)
    ReportNotCarried(kNotDeleted, DeleteFailureReason(path), category.name(),
                     BookmarkNameOf(path).c_str());
  RemoveEmptyDirectory(folder.c_str()); // a folder with other files in it stays
  return 0;
}

int RenameCategoryOnPC(const char *oldName, const char *newName) {
  ConduitLog.write("RenameCategoryOnPC\n%s\n%s\n", Shown(oldName), Shown(newName));
  std::string from;
  std::string to;
  if (!BuildCategoryFolderPath(FavoritesPath, oldName, from) ||
      !BuildCategoryFolderPath(FavoritesPath, newName, to))
    return -1;
  if (RenamePath(from.c_str(), to.c_str()) == 0)
    return 0;
  const char *reason =
      PathExists(to.c_str()) ? "a folder of its new name is there" : "its folder cannot be renamed";
  ReportFailure("renamed on the desktop", reason, oldName, nullptr);
  return -1;
}

int CreateRecordOnPC(Category &category, Bookmark &bookmark) {
  // The clearing found it written already and left it: no change, and no entry.
  if (IsLeftInPlace(bookmark))
    return 0;
  ConduitLog.write("CreateRecordOnPC\n%s\n%s\n", Shown(category.name()), Shown(bookmark.name()));
  std::string path;
  switch (ChooseShortcutToWrite(category.name(), bookmark.name(), bookmark.url(), path)) {
  case ShortcutPlace::NoMemory:
    return -1;
  case ShortcutPlace::Taken:
    return LeaveOffDesktop(category, bookmark, kNoFileOfItsOwn);
  case ShortcutPlace::Own:
    // It holds the URL it should hold already: written, even when it is read-only.
    return 0;
  case ShortcutPlace::Free:
    break;
  }
  if (WriteShortcut(path, bookmark.url()) == 0)
    return 0;
  return LeaveOffDesktop(category, bookmark, WriteFailureReason(path, bookmark.url()));
}

int DeleteRecordOnPC(Category &category, Bookmark &bookmark) {
  ConduitLog.write("DeleteRecordOnPC\n%s\n%s\n", Shown(category.name()), Shown(bookmark.name()));
  // Only the bookmark's own file: another one of a name that maps to the same file is another
  // bookmark's. One that cannot be deleted stays, and comes back to the handheld as new on the
  // desktop.
  std::string path;
  if (!FindOwnShortcut(category.name(), bookmark.name(), bookmark.url(), path))
    return ReportFailure(kNotDeleted, "its shortcut is not found", category.name(),
                         bookmark.name());
  if (DeleteFilePath(path.c_str()))
    return 0;
  return ReportFailure(kNotDeleted, DeleteFailureReason(path), category.name(), bookmark.name());
}

int ChangeRecordOnPC(Category &category, Bookmark &bookmark, const char *newName,
                     const char *newUrl) {
  // The entry may not fit the line buffer; it is cut there.
  ConduitLog.write("ChangeRecordOnPC\n%s\n%s\n%s\n%s\n%s\n", Shown(category.name()),
                   Shown(bookmark.name()), Shown(bookmark.url()), Shown(newName), Shown(newUrl));
  // An absent new name deletes nothing.
  if (newName == nullptr)
    return -1;
  std::string oldPath;
  if (!FindOwnShortcut(category.name(), bookmark.name(), bookmark.url(), oldPath)) {
    ReportFailure(kNotChanged, "its shortcut is not found", category.name(), bookmark.name());
    return -1;
  }
  if (!DeleteFilePath(oldPath.c_str())) {
    ReportFailure(kNotChanged, DeleteFailureReason(oldPath), category.name(), bookmark.name());
    return -1;
  }
  // Chosen once the old file is gone, which leaves its place free for the new one.
  std::string newPath;
  ShortcutPlace place = ChooseShortcutToWrite(category.name(), newName, newUrl, newPath);
  if (place == ShortcutPlace::Own)
    return 0;
  if (place == ShortcutPlace::Free && WriteShortcut(newPath, newUrl) == 0)
    return 0;
  // Put the old shortcut back: a bookmark missing from the desktop would be deleted from the
  // handheld by the next HotSync, while the unchanged one makes it try the change again.
  WriteShortcut(oldPath, bookmark.url());
  const char *reason =
      place == ShortcutPlace::Taken ? kNoFileOfItsOwn : WriteFailureReason(newPath, newUrl);
  ReportFailure(kNotChanged, reason, category.name(), bookmark.name());
  return -1;
}
