// hotsync favorites export|import and hotsync handheld export: the Favorites folder or the
// handheld's bookmarks as a bookmark file that browsers import, and a browser's bookmark file
// brought into a Favorites folder for the next HotSync to carry to the handheld.
#pragma once

#include <string>

// Each prints what it did; exit code kExitOk, or kExitFailed when some bookmark could not be
// written. A bad argument, an unreadable or damaged input and an output file that exists
// without replace throw a usage error (CommandError, exit 2) before anything is written.
// Builds without bookmark-file support throw that usage error for every call.

// Writes the Favorites folder's shortcuts (its own ones at the top, one folder per direct
// subfolder) to file.
int ExportFavoritesToFile(const std::string &favorites, const std::string &file, bool replace);
// Writes the handheld's bookmarks ("unfiled" at the top, one folder per other category) to file.
int ExportHandheldToFile(const std::string &handheld, const std::string &file, bool replace);
// Writes the bookmarks of file into the Favorites folder: the top level's into the folder
// itself, each first-level folder's, with those of the folders below it, into a subfolder.
// A shortcut that exists is written over only with replace.
int ImportFileToFavorites(const std::string &file, const std::string &favorites, bool replace);
