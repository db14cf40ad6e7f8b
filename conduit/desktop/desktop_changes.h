// Carrying the changes that the handheld side decided on into the Favorites folder. Each
// operation writes its ConduitLog entry first, then works below FavoritesPath.
#pragma once

#include "conduit/state/bookmark_tree.h"

// Makes the category's folder; always 0.
int CreateCategoryOnPC(Category &category);
// Deletes the shortcuts of the category's folder, then the folder if empty; 0 or -1.
int DeleteCategoryOnPC(Category &category);
// Renames the folder of oldName to newName; 0 or -1.
int RenameCategoryOnPC(const char *oldName, const char *newName);
// Writes the bookmark's shortcut; 0 or -1.
int CreateRecordOnPC(Category &category, Bookmark &bookmark);
// Deletes the bookmark's shortcut; 0 or -1.
int DeleteRecordOnPC(Category &category, Bookmark &bookmark);
// Replaces the shortcut of the bookmark (still holding its old name and URL) by one of
// newName and newUrl; 0 or -1. A failed change leaves the old shortcut in place (holding its
// URL only when the new one could not be written).
int ChangeRecordOnPC(Category &category, Bookmark &bookmark, const char *newName,
                     const char *newUrl);
