// Conflicts told, not hidden: the HotSync log entry of each bookmark that changed on both sides
// since the last HotSync, or on one side while the other deleted it. Reporting only: what the
// run keeps is decided as it always is, and the entry says which side that was and what the
// other side had.
#pragma once

#include "conduit/handheld/records.h"
#include "conduit/state/bookmark_tree.h"

// Every conflict entry starts with this, so that a reader of the HotSync log can count them.
constexpr const char *kConflictPrefix = "Conflict: ";

// Reports a bookmark of category that the handheld changed (to handheld) while the desktop no
// longer shows it under its name and URL: changed there too (a bookmark new there has its name
// or URL), its folder renamed there, or deleted there. The desktop's side is kept.
void ReportChangedOnHandheld(const BookmarkTree &tree, const Category &category,
                             const Bookmark &bookmark, const BookmarkTexts &handheld);

// Once the handheld is read: reports each bookmark that the handheld deleted and the desktop
// changed, whose desktop version is kept as a new bookmark, and each one that the desktop
// changed in a category that the handheld deleted, which goes with the category.
void ReportChangedOnDesktop(const BookmarkTree &tree);
