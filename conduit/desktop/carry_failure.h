// When one bookmark or category cannot be carried to one side: the HotSync log entry that names
// it, and the check that tells a failure of that item from one of the whole Favorites folder.
#pragma once

#include <string>

#include "conduit/state/bookmark_tree.h"

// What the HotSync log says was not done on the desktop.
constexpr const char *kNotWritten = "written to the desktop";
constexpr const char *kNotDeleted = "deleted on the desktop";
constexpr const char *kNotChanged = "changed on the desktop";

// Adds the HotSync log entry (activity 22) for a bookmark, or with bookmarkName null a category,
// that this run could not carry: what was not done and why first, then the category and the
// bookmark, so that a name too long for the line buffer cuts only itself. The ConduitLog gets
// the entry "NotCarried" with what was not done and why: called from within the operation that
// failed, it follows that operation's own entry, which it undoes for a reader of the log that
// counts what the run did.
void ReportNotCarried(const char *failure, const char *reason, const char *categoryName,
                      const char *bookmarkName);

// Whether a new file can be written in the Favorites folder, found by writing and deleting a
// probe file there. A failed desktop operation is the item's own (its name, its URL, its file
// read-only or in use) when it can, and the whole folder's (not writable, the disk full) when it
// cannot.
bool FavoritesFolderIsWritable();

// Why the shortcut at path could not be deleted: read-only, or in use.
const char *DeleteFailureReason(const std::string &path);

// The reason the HotSync log gives for a failure of the whole Favorites folder.
constexpr const char *kFavoritesNotWritable = "the Favorites folder cannot be written to";
