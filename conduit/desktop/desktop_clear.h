// Clearing the Favorites folder for a handheld-overwrites-desktop run.
#pragma once

#include "conduit/desktop/favorites_tree.h"
#include "conduit/state/bookmark_tree.h"

// Adds to root each direct subfolder of FavoritesPath that its desktop.ini excludes from
// synchronisation (but one named "unfiled", whose category the root's shortcuts share), by
// its decoded name and without links, so that SyncWithBrowser marks its category excluded and
// the run leaves it alone.
void NoteExcludedFolders(FavoritesFolder &root);

// Deletes the shortcuts of FavoritesPath and of its direct subfolders, but those of a folder
// excluded from synchronisation, which hold bookmarks the handheld does not have, and removes
// the subfolders this leaves empty. A shortcut that cannot be deleted stays; unless tree (the
// handheld's bookmarks, which the run writes next) holds its bookmark, the HotSync log names
// it, as the desktop then keeps a bookmark that the handheld lacks.
void DeleteFavorites(const BookmarkTree &tree);
