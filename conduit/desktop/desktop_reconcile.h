// Merging the desktop tree into the sync state.
#pragma once

#include "conduit/desktop/favorites_tree.h"
#include "conduit/state/bookmark_tree.h"

// Marks in tree what root shows, adds what is new there and marks excluded folders.
void SyncWithBrowser(BookmarkTree &tree, FavoritesFolder &root);
