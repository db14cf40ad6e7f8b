// Reading the handheld: the pass that checks the main database's header, reads the category
// list and every category database, and merges what the handheld shows into the sync state.
#pragma once

#include <memory>

#include "api/sync_properties.h"
#include "conduit/handheld/records.h"
#include "conduit/state/bookmark_tree.h"

// Reads the handheld of properties into tree, which it replaces by one rebuilt from the
// Favorites folder when the handheld's category list is not the one the tree was saved
// against. skipHeaderWrite leaves the header record as it was (handheld overwrites desktop);
// deleteCategoryDatabases deletes every listed category database instead of reading it
// (desktop overwrites handheld). Renames folders and rewrites shortcuts that changed on the
// handheld as it meets them. 0, the Sync Manager's code of a failed open, read or write, or
// kConduitFailure for what the pass finds itself; each failure adds its HotSync log entry.
int SyncWithPalm(SyncProperties &properties, std::unique_ptr<BookmarkTree> &tree,
                 bool skipHeaderWrite, bool deleteCategoryDatabases);

// True when the record's texts differ from the bookmark's: name and URL compared ignoring the
// case of A to Z, the other three byte for byte (the fourth up to a 0 byte that its stored form
// may hold); an absent text equals an empty one.
bool RecordDiffers(const Bookmark &bookmark, const BookmarkTexts &record);
