// Changes that meet: a bookmark changed on both sides since the last HotSync, or changed on one
// side while the other deleted it or its category, decided so that no change is lost (a change
// beats no change, and two different changes are both kept), each decision that is not plain
// told in the HotSync log.
#pragma once

#include <vector>

#include "conduit/handheld/records.h"
#include "conduit/state/bookmark_tree.h"

// Every conflict entry starts with this, so that a reader of the HotSync log can count them.
constexpr const char *kConflictPrefix = "Conflict: ";

// A bookmark that the handheld changed (to texts) while the desktop no longer shows it under
// the name and URL of the last HotSync. The bookmark still holds the texts of the last HotSync.
struct ChangedOnHandheld {
  Bookmark *bookmark;
  BookmarkTexts texts;
};

// Once both sides are read, before any change is made: gives each bookmark that the desktop
// changed or moved (one new on the desktop only, with the old one's name or URL in its category,
// or with its name and URL in another category) the handheld's texts 3 to 5 of the bookmark it
// replaces, and settles what the handheld did to that bookmark meanwhile:
// - the same change, or only texts 3 to 5: one bookmark (the same change keeps its record);
// - moved on the desktop, changed on the handheld: the moved shortcut takes the handheld's
//   name and URL;
// - changed differently: the desktop's version, and the handheld's as a second bookmark on both
//   sides (a Conflict entry);
// - changed on the handheld, deleted on the desktop: the handheld's version goes back to the
//   desktop (a Conflict entry).
// A category deleted on one side keeps what the other side added or changed in it: it is made
// again there holding only those (a Conflict entry), and the rest of the deletion goes through.
// Works through the statuses, so that the change applier carries out what was decided; the
// one change made at once is a moved shortcut's rename, as the reader makes the others.
void ResolveConflicts(BookmarkTree &tree, const std::vector<ChangedOnHandheld> &changed);

// Gives the bookmark the record's five texts.
void SetTexts(Bookmark &bookmark, const BookmarkTexts &texts);

// The entry of a category renamed differently on both sides, the desktop's name kept.
void ReportRenamedOnBothSides(const char *oldName, const char *handheldName,
                              const char *desktopName);
