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
// How an import writes what the file holds.
struct ImportChoices {
  bool replace = false; // a shortcut of the same name that holds another URL is written over
  bool keepRootFolders = false; // a browser's own folder keeps its name as a category
  bool keepBrowserUrls = false; // URLs that only a browser opens are written too
};

// Writes the bookmarks of file into the Favorites folder: the top level's into the folder
// itself, each first-level folder's, with those of the folders below it, into a subfolder of
// its name (folders of one name into one). A browser's own folder at the top level is looked
// into: its folders are taken as first-level folders, and its own bookmarks as the top level's
// (with keepRootFolders, as those of a folder of its name). A first-level folder with no
// bookmark to write, and bookmarks whose URL only a browser opens (without keepBrowserUrls),
// are left out, each named; what else has no place in the Favorites folder is counted.
int ImportFileToFavorites(const std::string &file, const std::string &favorites,
                          const ImportChoices &choices);
