// Choosing the user and the Favorites folder of a HotSync, refusing what would mix up users.
#include "hotsync/sync_guards.h"

#include "hotsync/command_line.h"
#include "hotsync/user_favorites.h"
#include "platform/terminal_text.h"

// Settles which user and which bookmark folder a HotSync works with, weighing a command-line value
// against what the handheld or the user's folder already holds. A value that disagrees stops the
// run through FailUsage unless the matching override flag is set. User names are compared exactly,
// so a difference in case alone counts as another user.
std::string ChooseHotSyncUser(const std::string &handheldFolder, const palm::HandheldUser &owner,
                              const std::string &given, bool switchUser) {
  if (owner.name.empty()) {
    if (given.empty())
      FailUsage("the handheld " + TerminalText(handheldFolder) +
                " has no HotSync user yet: give --user NAME for its first HotSync");
    return given;
  }
  if (given.empty() || given == owner.name)
    return owner.name;
  if (!switchUser)
    FailUsage("the handheld " + TerminalText(handheldFolder) + " belongs to HotSync user \"" +
              TerminalText(owner.name) + "\", not \"" + TerminalText(given) +
              "\": leave out --user, or give --switch-user to make it " + TerminalText(given) +
              "'s");
  return given;
}

std::string ChooseFavoritesFolder(const std::string &user, const std::string &userFolder,
                                  const std::string &given, bool moved, bool &remember) {
  bool fromMemory = false;
  if (given.empty()) {
    std::string folder =
        KnownFavoritesFolder(user, userFolder, fromMemory, " --favorites-moved if it moved");
    // A folder read from memory is already stored; one found by the lookup is new and has to be
    // saved.
    remember = !fromMemory;
    return folder;
  }
  std::string remembered, why;
  if (!LoadRememberedFavorites(userFolder, remembered, why))
    FailUsage(why);
  // Stays false when given is the remembered folder in another spelling, so the stored spelling is
  // kept.
  remember = remembered.empty();
  const std::string &folder = given;
  if (remembered.empty() || IsSameFolder(folder, remembered))
    return folder;
  const std::string shownUser = TerminalText(user);
  if (!moved)
    FailUsage("the Favorites folder of " + shownUser + " is " + TerminalText(remembered) +
              ", not " + TerminalText(folder) + ": a HotSync with another folder takes what it " +
              "holds for " + shownUser + "'s bookmarks (an empty one deletes them from the " +
              "handheld); give --favorites-moved if " + shownUser + "'s Favorites moved there");
  // Reached only for a different folder with moved set; it overrides the false assigned above.
  remember = true;
  return folder;
}
