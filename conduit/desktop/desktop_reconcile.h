// Merging the desktop tree into the sync state.
#pragma once

#include "conduit/desktop/favorites_tree.h"
#include "conduit/state/bookmark_tree.h"

// Marks in tree what root shows, adds what is new there and marks excluded folders. A shortcut
// marks every bookmark of its name and URL present; an empty folder counts only for a category
// that tree held before (a folder the snapshot knows stays a category while empty), and a
// folder or shortcut that cannot be opened leaves what tree knew of it as it was. Changes
// nothing on disk and has no result; std::bad_alloc leaves it when memory for a new category or
// bookmark cannot be had (the tree is then incomplete and the run must end).
void SyncWithBrowser(BookmarkTree &tree, FavoritesFolder &root);

// Whether two bookmarks of one category have one shortcut: a folder holds a single file for a
// name and URL (compared byte for byte), which stands for both of them.
bool HoldOneShortcut(const Bookmark &a, const Bookmark &b);

// The folder that category's folder became on the desktop: a category new on the desktop only
// (not on the handheld, not excluded), other than "unfiled", whose folder's earlier name is
// category's name, or else that holds a bookmark of the same name and URL as one of category's.
// Null when there is none, and for "unfiled" itself.
Category *FindFolderRenamedFrom(BookmarkTree &tree, const Category &category);

// Takes folder, which is category's folder under a new name, into category: category and each
// of its bookmarks that folder shows are marked present, folder's other bookmarks move into
// category as new on the desktop, and folder leaves the tree. Category keeps its name.
void MergeRenamedFolder(BookmarkTree &tree, Category &category, Category &folder);
