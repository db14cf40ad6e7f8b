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
// the subfolders this leaves empty. Each deletion is named in the ConduitLog before it is made,
// as DeleteRecordOnPC and DeleteCategoryOnPC name theirs (category, and bookmark name as the
// Favorites reader decodes it). A shortcut that cannot be deleted stays; unless tree (the
// handheld's bookmarks, which the run writes next) holds its bookmark, the HotSync log names
// it, as the desktop then keeps a bookmark that the handheld lacks.
//
// A shortcut that the writes of tree's bookmarks would make again, under the same file name and
// with the same bytes, is left in place instead, and its bookmark noted as written (see
// IsLeftInPlace): the folder ends as deleting and writing it would leave it, without the cost.
// Where anything could make the writes go otherwise (a shortcut that stays where they look,
// names that differ in letter case only, a folder under another name than its category's), the
// folder is cleared whole.
void DeleteFavorites(const BookmarkTree &tree);

// Whether the last DeleteFavorites left the bookmark's shortcut in place, holding what
// CreateRecordOnPC would write; each answers true once.
bool IsLeftInPlace(const Bookmark &bookmark);

// Forgets what DeleteFavorites left in place, once when made and once when it goes: the driver
// holds one for each run, so that neither a run nor a call after it takes the bookmarks of
// another for written.
class LeftInPlaceScope {
public:
  LeftInPlaceScope();
  LeftInPlaceScope(const LeftInPlaceScope &) = delete;
  LeftInPlaceScope &operator=(const LeftInPlaceScope &) = delete;
  ~LeftInPlaceScope();
};
