// The handheld's own texts of a bookmark that moved on the desktop: a folder renamed, or a
// shortcut moved to another folder, arrives as a bookmark deleted on the desktop and one new
// there, and the new one's record would lose texts 3 to 5, which the desktop cannot hold.
#pragma once

#include "conduit/state/bookmark_tree.h"

// Gives each bookmark new on the desktop only, that holds no texts 3 to 5, those of a bookmark
// of the same name and URL that the desktop no longer shows and the handheld still has (whose
// record the run deletes): the same bookmark, moved. Each such bookmark gives its texts once.
// Statuses are left as they are.
void CarryTextsOfMovedBookmarks(BookmarkTree &tree);
