// Carrying the changes that the handheld side decided on into the Favorites folder. Each
// operation writes its ConduitLog entry first, then works below FavoritesPath; but
// CreateCategoryOnPC for a folder that is there and CreateRecordOnPC for a shortcut that the
// clearing left in place write none, as they change nothing. A folder or shortcut that exists
// is found under the name it has on disk, which decodes to the name of its category or
// bookmark; a new one gets the escaped name.
#pragma once

#include "conduit/state/bookmark_tree.h"

// An operation that fails for a reason of the item's own (its name, its URL, its file read-only
// or in use) adds a HotSync log entry naming it with the reason and answers as the operation's
// own result says; one that fails because the Favorites folder cannot be written to (not
// writable, the disk full) says so in the HotSync log and answers -1.

// Makes the category's folder; 0. A folder that cannot be made keeps the category out of the
// snapshot (keptOutOfSnapshot), so that the next HotSync meets it as new on the handheld again;
// -1 when the Favorites folder cannot be written to.
int CreateCategoryOnPC(Category &category);
// Deletes the shortcuts of the category's folder that can be deleted, then the folder if empty;
// 0, or -1 when the Favorites folder cannot be written to. The shortcuts that stay come back to
// the handheld as new on the desktop.
int DeleteCategoryOnPC(Category &category);
// Renames the folder of oldName to newName; 0 or -1.
int RenameCategoryOnPC(const char *oldName, const char *newName);
// Writes the bookmark's shortcut; a shortcut that holds its URL already counts as written. One
// that cannot be written, or when every file its name can have holds another bookmark (none is
// written over), gives the bookmark MissingOnPC, which keeps it on the handheld only and out of
// the snapshot; 0. -1 when memory runs out or the Favorites folder cannot be written to.
int CreateRecordOnPC(Category &category, Bookmark &bookmark);
// Deletes the bookmark's shortcut; 0, or -1 when the Favorites folder cannot be written to. One
// that cannot be deleted stays, and comes back to the handheld as new on the desktop.
int DeleteRecordOnPC(Category &category, Bookmark &bookmark);
// Replaces the shortcut of the bookmark (still holding its old name and URL) by one of
// newName and newUrl; 0 or -1. A failed change leaves the old shortcut in place (holding its
// URL only when the new one could not be written); so does a new name whose files all hold
// other bookmarks.
int ChangeRecordOnPC(Category &category, Bookmark &bookmark, const char *newName,
                     const char *newUrl);
