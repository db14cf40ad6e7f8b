// Reading the Favorites folder into a FavoritesFolder tree.
#pragma once

#include "conduit/desktop/favorites_tree.h"

class ShortcutStamps;

// The result for exhausted memory.
constexpr int kFavoritesOutOfMemory = -4;
// The result for a Favorites folder whose own listing fails (refused, or failing midway).
constexpr int kFavoritesNotListed = -5;

// Whether a reading of the Favorites folder names in the HotSync log what it cannot read and what
// it does not carry: the first reading of a run does; another in the same run, of the same
// folder, does not say it all again.
enum class FavoritesEntries { kTold, kUntold };

// What lets GetFavorites take a shortcut's URL without opening its file (see
// conduit/state/shortcut_stamps.h): the stamps, found and noted as the folder is listed, and the
// last snapshot, whose bookmarks give the URLs. Without either every shortcut is opened.
struct KnownShortcuts {
  ShortcutStamps *stamps = nullptr;
  const BookmarkTree *snapshot = nullptr;
};

// Reads the shortcuts of favoritesPath (ending in a separator) and of its direct subfolders
// into root (empty, unnamed); a direct subfolder without a shortcut goes to root's
// emptySubfolders instead, and the folders and shortcuts that cannot be opened go to root's
// unreadableFolders (a subfolder that cannot be listed among them) and unreadableShortcuts.
// What is not read is named in the HotSync log, unless the folder it is in is excluded: a
// shortcut without a URL, and a folder inside a direct subfolder (once for all it holds). 0,
// kFavoritesOutOfMemory or kFavoritesNotListed (the tree is then incomplete). A shortcut that the
// listing shows as known puts the snapshot's URL where a read would have put the same; every
// other shortcut is opened, and its stamp noted.
int GetFavorites(FavoritesFolder &root, const char *favoritesPath,
                 FavoritesEntries entries = FavoritesEntries::kTold, KnownShortcuts known = {});

// Adds one shortcut found at relativePath (undecoded: its title, or the subfolder's name, a
// separator and its file name) with its undecoded title and its URL, and its folder when
// needed. 0, or kFavoritesOutOfMemory.
int InsertFavorite(const char *relativePath, const char *title, const char *url,
                   FavoritesFolder &root, const char *favoritesPath);
