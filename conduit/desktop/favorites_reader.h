// Reading the Favorites folder into a FavoritesFolder tree.
#pragma once

#include "conduit/desktop/favorites_tree.h"

// The result for exhausted memory.
constexpr int kFavoritesOutOfMemory = -4;

// Reads the shortcuts of favoritesPath (ending in a separator) and of its direct subfolders
// into root (empty, unnamed); a direct subfolder without a shortcut goes to root's
// emptySubfolders instead, and the folders and shortcuts that cannot be opened go to root's
// unreadableFolders and unreadableShortcuts. 0, or kFavoritesOutOfMemory (the tree is then
// incomplete).
int GetFavorites(FavoritesFolder &root, const char *favoritesPath);

// Adds one shortcut found at relativePath (undecoded: its title, or the subfolder's name, a
// separator and its file name) with its undecoded title and its URL, and its folder when
// needed. 0, or kFavoritesOutOfMemory.
int InsertFavorite(const char *relativePath, const char *title, const char *url,
                   FavoritesFolder &root, const char *favoritesPath);
