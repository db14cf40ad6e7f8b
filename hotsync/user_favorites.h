// The Favorites folder that the host remembers for each user from the first HotSync on, as a
// Windows user has one Favorites folder: kept in the user's folder. And the user and the folder
// that a command given neither works for.
#pragma once

#include <string>
#include <vector>

constexpr const char *kRememberedFavoritesFileName = "favorites-folder.txt";

// The folder remembered in userFolder (ending in a separator); empty when none is. False, with
// why, when the file cannot be read.
bool LoadRememberedFavorites(const std::string &userFolder, std::string &folder, std::string &why);

// Remembers folder for the user; false, with why when it is given, when the file cannot be
// written (the old one stays).
bool SaveRememberedFavorites(const std::string &userFolder, const std::string &folder,
                             std::string *why = nullptr);

// The same folder, however it is written: both paths made absolute and normal, and on Windows
// without regard to case.
bool IsSameFolder(const std::string &a, const std::string &b);

// The HotSync users that the data folder holds a folder of, sorted.
std::vector<std::string> HotSyncUsersOf(const std::string &dataFolder);

// "A", "A and B", "A, B and C" of names (ANSI), in the terminal's character set.
std::string ListedNames(const std::vector<std::string> &names);

struct Arguments;
// The HotSync user of a command: the one its --user names, else the one user of the data
// folder. Throws a usage error when there is none, naming each place tried (tried, when not
// empty, comes first, as the terminal shows it: "the handheld's HotSyncUser.txt (none)") and
// what to give, and one that names the users when the data folder holds several.
std::string ChooseKnownUser(const std::string &dataFolder, const Arguments &arguments,
                            const std::string &tried = "", const std::string &give = "--user NAME");

// The Favorites folder of user (whose folder userFolder ends in a separator) when the command
// names none: the one remembered there, else the conduit's own lookup (natively
// $WEBTRAY_FAVORITES, then ~/Favorites; on Windows the user's Favorites shell folder).
// remembered tells which it was. Throws a usage error that names each place tried when there is
// none, and one that names the remembered folder when it is gone; each says to give --favorites
// DIR, the second followed by whenGone (" --favorites-moved if it moved").
std::string KnownFavoritesFolder(const std::string &user, const std::string &userFolder,
                                 bool &remembered, const std::string &whenGone = "");
