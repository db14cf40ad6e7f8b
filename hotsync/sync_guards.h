// The checks that keep a HotSync from taking the wrong user's or the wrong folder's bookmarks:
// the handheld's own user, and the Favorites folder that the host remembers for each user.
#pragma once

#include <string>

#include "palm/handheld_user.h"

// The user a HotSync of the handheld in handheldFolder runs for: the handheld's own, else
// `given` (--user). Throws a usage error when the handheld has no user and none is given, or
// when given names another user than the handheld's and switchUser is false.
std::string ChooseHotSyncUser(const std::string &handheldFolder, const palm::HandheldUser &owner,
                              const std::string &given, bool switchUser);

// The user's Favorites folder for this HotSync, absolute: `given` (--favorites, an existing
// folder), else the one remembered for the user, else the shell's lookup. Throws a usage error
// that names both folders when given is not the remembered one and moved is false, and one
// that names every place tried when there is none. remember says that the folder is to be
// remembered (the first HotSync, or a move).
std::string ChooseFavoritesFolder(const std::string &user, const std::string &userFolder,
                                  const std::string &given, bool moved, bool &remember);
