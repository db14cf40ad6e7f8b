// Merging the desktop tree into the sync state.
#pragma once

#include "conduit/desktop/favorites_tree.h"
#include "conduit/state/bookmark_tree.h"

// Marks in tree what root shows, adds what is new there and marks excluded folders. Changes
// nothing on disk and has no result; std::bad_alloc leaves it when memory for a new category or
// bookmark cannot be had (the tree is then incomplete and the run must end).
void SyncWithBrowser(BookmarkTree &tree, FavoritesFolder &root);
