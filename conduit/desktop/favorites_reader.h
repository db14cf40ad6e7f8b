// Reading the Favorites folder into a FavoritesFolder tree.
#pragma once

#include "conduit/desktop/favorites_tree.h"

// The result for exhausted memory.
constexpr int kFavoritesOutOfMemory = -4;
// The result for a Favorites folder whose own listing fails (refused, or failing midway).
constexpr int kFavoritesNotListed = -5;

// Reads the shortcuts of favoritesPath (ending in a separator) and of its direct subfolders
// into root (empty, unnamed); a direct subfolder without a shortcut goes to root's
// emptySubfolders instead, and the folders and shortcuts that cannot be opened go to root's
// unreadableFolders (a subfolder that cannot be listed among them) and unreadableShortcuts. 0,
// kFavoritesOutOfMemory or kFavoritesNotListed (the tree is then incomplete).
int GetFavorites(FavoritesFolder &root, const char *favoritesPath);

// Adds one shortcut found at relativePath (undecoded: its title, or the subfolder's name, a
// separator and its file name) with its undecoded title and its URL, and its folder when
// needed. 0, or kFavoritesOutOfMemory.
int InsertFavorite(const char *relativePath, const char *title, const char *url,
                   FavoritesFolder &root, const char *favoritesPath);
