// Applying changes: the last pass of a HotSync, which carries every item's pending change to
// the handheld or the Favorites folder and rewrites the handheld's category list.
#pragma once

#include <cstdint>
#include <functional>

#include "api/sync_properties.h"
#include "conduit/state/bookmark_tree.h"

// Most names drawn for a new category database before the create gives up. A draw meets a
// taken name only as often as the handheld holds names of this form among the 9765625 there
// are; a Sync Manager that answers "exists" to every name must not hold the run forever.
// Names the run knows to be taken are passed over without a create and are not counted: two
// runs started in the same second draw the same names, so a run that follows one that made
// many categories meets all of them first.
constexpr int kCategoryNameDraws = 100;
// Most names passed over as known to be taken, for one create: far more than a handheld holds.
constexpr int kCategoryNamesPassedOver = 100000;

// Walks the categories and acts on each one's status, then rewrites the category list when
// the set of categories on the handheld changed (sorting the tree's categories). 0;
// kConduitFailure, or -1 (a failure among the bookmarks of a category present on both sides,
// or exhausted memory while building the list, or the main database that cannot be opened);
// after a list rewrite the write's result. Every category database it creates is named in the
// handheld's list before it is created, so that no run, failed or stopped, leaves one that the
// list does not name; the categories deleted on the desktop are deleted on the handheld after
// every other category's row, and a category excluded on the desktop that the handheld lists
// stays listed.
int MakeChanges(BookmarkTree &tree, SyncProperties &properties);

// Acts on the status of each bookmark of the category, in its open handheld database; 0, or
// -1 at the first failure.
int MakeChangesInSubcategory(Category &category);

// Called with each name drawn for a category database before the create is asked for it;
// kDrawnNameTaken passes over the name, and any other result other than 0 ends
// CreateCategoryOnPalm with that result.
using NameDrawn = std::function<int32_t(const char *dbName)>;
// What a NameDrawn answers for a name that the run knows a database of the handheld has.
constexpr int32_t kDrawnNameTaken = 1;

// Creates the category's database under a newly drawn name "WebTray" + five letters + "DB",
// which becomes its dbName; 0 or the Sync Manager's code of the create (or nameDrawn's).
int CreateCategoryOnPalm(Category &category, const NameDrawn &nameDrawn = {});
// Deletes the category's database; the Sync Manager's code (0 on success).
int DeleteCategoryOnPalm(Category &category);
// Writes the bookmark as a new record into the open database of the category categoryName and
// stores the id the handheld gave it; 0, the Sync Manager's code, or -1 when memory runs out.
// A record too long for the handheld is not written: the HotSync log names the bookmark, and
// MissingOnPalm keeps it on the desktop only and out of the snapshot; 0.
int CreateRecordOnPalm(Bookmark &bookmark, uint8_t handle, const char *categoryName);
// Deletes the bookmark's record from the open database; the Sync Manager's code.
int DeleteRecordOnPalm(Bookmark &bookmark, uint8_t handle);

// The letter of a drawn name for the random value r (0 to 32767): "A" to "Y".
char CategoryNameLetter(int r);
