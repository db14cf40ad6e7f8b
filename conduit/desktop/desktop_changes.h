// Carrying the changes that the handheld side decided on into the Favorites folder. Each
// operation writes its ConduitLog entry first, then works below FavoritesPath. A folder or
// shortcut that exists is found under the name it has on disk, which decodes to the name of its
// category or bookmark; a new one gets the escaped name.
#pragma once

#include "conduit/state/bookmark_tree.h"

// Makes the category's folder; always 0.
int CreateCategoryOnPC(Category &category);
// Deletes the shortcuts of the category's folder, then the folder if empty; 0 or -1.
int DeleteCategoryOnPC(Category &category);
// Renames the folder of oldName to newName; 0 or -1.
int RenameCategoryOnPC(const char *oldName, const char *newName);
// Writes the bookmark's shortcut; 0 or -1. When every file its name can have holds another
// bookmark, none is written over: the bookmark gets MissingOnPC, which keeps it on the handheld
// only and out of the snapshot, and the HotSync log says so; 0.
int CreateRecordOnPC(Category &category, Bookmark &bookmark);
// Deletes the bookmark's shortcut; 0 or -1.
int DeleteRecordOnPC(Category &category, Bookmark &bookmark);
// Replaces the shortcut of the bookmark (still holding its old name and URL) by one of
// newName and newUrl; 0 or -1. A failed change leaves the old shortcut in place (holding its
// URL only when the new one could not be written); so does a new name whose files all hold
// other bookmarks.
int ChangeRecordOnPC(Category &category, Bookmark &bookmark, const char *newName,
                     const char *newUrl);
