// What one HotSync changed on each side, seen by reading the side before and after it: the
// categories it gained, lost or renamed and the bookmarks it gained, lost or changed. Tests hold
// a run's own account of what it did against it.
#pragma once

#include <ostream>
#include <set>
#include <string>

#include "tests/support/favorites_fixture.h"
#include "tests/support/handheld_fixture.h"

// Names as the side holds them: "Category" and "Category/Bookmark" ("unfiled/..." for the
// shortcuts directly in the Favorites folder), a rename as "old -> new". The Favorites folder's
// names are taken as they are on disk: rows whose names need escaping in a file name state
// them escaped.
struct SeenChanges {
  std::multiset<std::string> categoriesGained, categoriesLost, categoriesRenamed;
  std::multiset<std::string> bookmarksGained, bookmarksLost, bookmarksChanged;

  bool operator==(const SeenChanges &) const = default;
};

std::ostream &operator<<(std::ostream &out, const SeenChanges &changes);

// The rules on both sides: a category that only one reading holds is gained or lost; a lost one
// and a gained one are one renamed where the handheld keeps it in the same database, or where
// the Favorites folder's new folder holds exactly the old one's bookmarks. The bookmarks of a
// gained category are gained; those of a lost one are not counted (they went with it). Within a
// category that both readings hold (renamed or not), a bookmark of a name that only one holds
// is gained or lost, and one that both hold with another URL (or, on the handheld, other texts)
// is changed. Folders excluded from synchronisation are left out.
SeenChanges SeenOnDesktop(const FolderLiteral &before, const FolderLiteral &after);
SeenChanges SeenOnHandheld(const HandheldLiteral &before, const HandheldLiteral &after);
