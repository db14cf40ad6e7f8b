// The Favorites folder that the host remembers for each user from the first HotSync on, as a
// Windows user has one Favorites folder: kept in the user's folder.
#pragma once

#include <string>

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
