// Choosing the user and the Favorites folder of a HotSync, refusing what would mix up users.
#include "hotsync/sync_guards.h"

#include <filesystem>

#include "hotsync/command_line.h"
#include "hotsync/user_favorites.h"
#include "platform/ansi_path.h"
#include "platform/environment.h"
#include "platform/path.h"
#include "platform/shell_folders.h"

namespace {

// The places the shell's lookup tries, for a message that says where nothing was found.
std::string FavoritesLookupPlaces() {
#if defined(_WIN32)
  return "the user's Favorites shell folder";
#else
  std::string named = EnvironmentValue(kFavoritesEnvironmentVariable);
  std::string home = EnvironmentValue("HOME");
  std::string places = "$" + std::string(kFavoritesEnvironmentVariable) +
                       (named.empty() ? " (not set)" : " (" + named + ")");
  if (named.empty())
    places += ", " + (home.empty() ? std::string("$HOME/Favorites ($HOME not set)")
                                   : home + "/Favorites (no such folder)");
  return places;
#endif
}

} // namespace

std::string ChooseHotSyncUser(const std::string &handheldFolder, const palm::HandheldUser &owner,
                              const std::string &given, bool switchUser) {
  if (owner.name.empty()) {
    if (given.empty())
      FailUsage("the handheld " + handheldFolder +
                " has no HotSync user yet: give --user NAME for its first HotSync");
    return given;
  }
  if (given.empty() || given == owner.name)
    return owner.name;
  if (!switchUser)
    FailUsage("the handheld " + handheldFolder + " belongs to HotSync user \"" + owner.name +
              "\", not \"" + given + "\": leave out --user, or give --switch-user to make it " +
              given + "'s");
  return given;
}

std::string ChooseFavoritesFolder(const std::string &user, const std::string &userFolder,
                                  const std::string &given, bool moved, bool &remember) {
  std::string remembered, why;
  if (!LoadRememberedFavorites(userFolder, remembered, why))
    FailUsage(why);
  remember = remembered.empty();
  if (given.empty() && !remembered.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(PathFromAnsi(remembered), error))
      FailUsage("the Favorites folder of " + user + ", " + remembered +
                ", is not there: give --favorites DIR --favorites-moved if it moved");
    return remembered;
  }
  std::string folder = given;
  if (folder.empty()) {
    char buffer[kMaxPath];
    if (!GetFavoritesFolder(buffer))
      FailUsage("no Favorites folder for " + user + ": tried " + FavoritesLookupPlaces() +
                "; give --favorites DIR");
    folder = buffer;
  }
  if (remembered.empty() || IsSameFolder(folder, remembered))
    return folder;
  if (!moved)
    FailUsage("the Favorites folder of " + user + " is " + remembered + ", not " + folder +
              ": a HotSync with another folder takes what it holds for " + user +
              "'s bookmarks (an empty one deletes them from the handheld); give "
              "--favorites-moved if " +
              user + "'s Favorites moved there");
  remember = true;
  return folder;
}
