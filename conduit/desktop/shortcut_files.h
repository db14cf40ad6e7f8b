// The Internet shortcut files and category folders below a Favorites folder: where a category's
// folder and a bookmark's shortcut are found or go, writing a shortcut, and deleting the
// shortcuts of a folder. Shared by the desktop operations, the clearing of the Favorites folder
// and the host's bookmark-file import, so that every writer names files alike.
#pragma once

#include <string>
#include <vector>

// Whether a folder name or file title as stored on disk decodes to name.
bool NameDecodesTo(const std::string &entryName, const char *name);

// The folders directly in favoritesPath (ending in a separator) whose names decode to
// categoryName, in enumeration order: those the reader takes for that category.
std::vector<std::string> FoldersNamedOnDisk(const std::string &favoritesPath,
                                            const char *categoryName);

// favoritesPath + the category's folder: the escaped name when a folder of that name exists or
// none decodes to the category's name; otherwise the first folder that does, a name the user
// gave it that the conduit would have escaped (on Linux "Notes." or "aux"), so that the folder
// the reader saw is the one that changes. False (path untouched) for an absent name or when
// memory runs out.
bool BuildCategoryFolderPath(const std::string &favoritesPath, const char *categoryName,
                             std::string &path);

// Where a bookmark's shortcut is found or goes.
enum class ShortcutPlace {
  Own,      // an existing file that holds the bookmark
  Free,     // no file there yet
  Taken,    // the file of another bookmark (or of no bookmark) of a name that maps to it
  NoMemory, // the path could not be built
};

// What the file of the bookmark (name, url) in folder (ending in a separator) under its file
// name variant holds; its path into path.
ShortcutPlace LookAtShortcut(const std::string &folder, const char *name, const char *url,
                             unsigned variant, std::string &path);

// The first shortcut file matching pattern (a file name, or folder + "*.url") that holds the
// bookmark (name, url), into found; false (found untouched) when there is none. For a file name,
// what Windows finds may differ from it in letter case, and then belongs to another name if it
// does not decode to name; on Linux the files that differ in letter case, which the wildcard
// rules also find, are other files, and found is the one that holds the bookmark.
bool FindShortcutOf(const std::string &pattern, const char *name, const char *url,
                    std::string &found);

// The file in folder (ending in a separator) to write the bookmark (name, url) to: the first
// variant of its file name that is free or already holds it, so that bookmarks whose names map
// to one file keep a file each. Whether a variant is free is the file system's answer, so that
// on Windows "%4a.url" is taken by a user's "%4A.url". Taken when every variant holds another
// bookmark: none of them may be written over, as that bookmark would be lost.
ShortcutPlace ChooseShortcutFileIn(const std::string &folder, const char *name, const char *url,
                                   std::string &path);

// Writes url (absent: empty) as the URL key of the shortcut file at path, creating the file but
// not its folder; 0 or -1.
int WriteShortcut(const std::string &path, const char *url);

// The bytes WriteShortcut gives a shortcut file that it creates: the section and the URL key.
std::string NewShortcutBytes(const char *url);

// Deletes every "*.url" file directly in folder (ending in a separator), in enumeration order,
// passing over those that cannot be deleted. The paths of those, in that order. listed, when
// given, says whether the folder could be listed (none of its files was deleted when not).
std::vector<std::string> DeleteShortcutsIn(const std::string &folder, bool *listed = nullptr);

// The name of the bookmark that the shortcut file at path stands for: its title decoded, as
// the reader takes it (empty when memory runs out).
std::string BookmarkNameOf(const std::string &path);
