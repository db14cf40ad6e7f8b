// The remembered Favorites folder (one line, the folder's absolute path), and the user and the
// folder found for a command without them.
#include "hotsync/user_favorites.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "hotsync/command_line.h"
#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/fold_case.h"
#include "platform/last_error.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/terminal_text.h"

namespace {

// The places the conduit's lookup tries, for a message that says where nothing was found.
std::string FavoritesLookupPlaces() {
#if defined(_WIN32)
  return "the user's Favorites shell folder";
#else
  std::string named = EnvironmentValue(kFavoritesEnvironmentVariable);
  std::string home = EnvironmentValue("HOME");
  std::string places = "$" + std::string(kFavoritesEnvironmentVariable) +
                       (named.empty() ? " (not set)" : " (" + TerminalText(named) + ")");
  // The home folder is named only when the variable is unset, because a set variable takes its
  // place in the lookup.
  if (named.empty())
    places += ", " + (home.empty() ? std::string("$HOME/Favorites ($HOME not set)")
                                   : TerminalText(home) + "/Favorites (no such folder)");
  return places;
#endif
}

} // namespace

// A missing file is no failure: it gives true with an empty folder, which callers take as nothing
// remembered yet. False is kept for a file that is there but gives no usable line.
bool LoadRememberedFavorites(const std::string &userFolder, std::string &folder, std::string &why) {
  std::string file = userFolder + kRememberedFavoritesFileName;
  folder.clear();
  std::error_code error;
  if (!std::filesystem::exists(PathFromAnsi(file), error))
    return true;
  std::ifstream in(PathFromAnsi(file), std::ios::binary);
  // A getline that merely meets the end of an empty file sets no bad bit, so that case passes on
  // to the next check and gets its own message.
  if (!in || (!std::getline(in, folder) && in.bad())) {
    why = TerminalText(file) + ": cannot be read: " + LastErrorText();
    return false;
  }
  if (folder.empty() && in.eof()) {
    why = TerminalText(file) + ": holds no folder";
    return false;
  }
  // SaveRememberedFavorites ends the line with "\r\n" and the binary read keeps the '\r', which
  // would otherwise become part of the path.
  if (!folder.empty() && folder.back() == '\r')
    folder.pop_back();
  return true;
}

bool SaveRememberedFavorites(const std::string &userFolder, const std::string &folder,
                             std::string *why) {
  if (ReplaceFileContents(userFolder + kRememberedFavoritesFileName, folder + "\r\n", why))
    return true;
  if (why)
    *why = TerminalText(*why);
  return false;
}

bool IsSameFolder(const std::string &a, const std::string &b) {
  // Symbolic links in the existing part of a path are resolved, so a link and its target compare
  // equal. If that fails, the path is compared as written.
  auto normal = [](const std::string &path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(PathFromAnsi(path), error);
    std::string text = error ? path : AnsiFromPath(canonical);
    // Makes "/home/a/Favorites/" equal to "/home/a/Favorites"; the size test keeps a lone "/" from
    // becoming empty.
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
      text.pop_back();
    return kCaseSensitiveFileNames ? text : LowerCased(text);
  };
  return normal(a) == normal(b);
}

std::vector<std::string> HotSyncUsersOf(const std::string &dataFolder) {
  std::vector<std::string> users;
  std::error_code error;
  // The error overloads make an absent or unreadable data folder end the loop instead of throwing;
  // it then yields no users.
  for (std::filesystem::directory_iterator entry(PathFromAnsi(dataFolder), error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->is_directory(error))
      users.push_back(AnsiFromPath(entry->path().filename()));
  }
  // Directory iteration has no specified order, so sorting keeps the names in messages stable.
  std::sort(users.begin(), users.end());
  return users;
}

std::string ListedNames(const std::vector<std::string> &names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + TerminalText(names[i]);
  return list;
}

std::string ChooseKnownUser(const std::string &dataFolder, const Arguments &arguments,
                            const std::string &tried, const std::string &give) {
  // A name given with --user is checked by RequireUserName but not looked up in the data folder,
  // so a user without a folder there is accepted.
  if (arguments.has("--user")) {
    std::string user = arguments.value("--user");
    RequireUserName(user, "--user");
    return user;
  }
  std::vector<std::string> users = HotSyncUsersOf(dataFolder);
  if (users.size() == 1)
    return users.front();
  // tried is already in the terminal's character set and goes in as it is; a second TerminalText
  // would garble its non-ASCII characters on a UTF-8 terminal.
  if (users.empty())
    FailUsage("no HotSync user: tried " + (tried.empty() ? "" : tried + ", ") +
              "the users of the data folder " + TerminalText(dataFolder) +
              " (none: no HotSync has run with it); give " + give);
  // Two or more users are left here, and none is picked by guess. No return follows because
  // FailUsage throws.
  FailUsage("the data folder " + TerminalText(dataFolder) + " holds the HotSync users " +
            ListedNames(users) + ": give " + give);
}

std::string KnownFavoritesFolder(const std::string &user, const std::string &userFolder,
                                 bool &remembered, const std::string &whenGone) {
  std::string folder, why;
  if (!LoadRememberedFavorites(userFolder, folder, why))
    FailUsage(why);
  remembered = !folder.empty();
  if (remembered) {
    std::error_code error;
    // A remembered folder that is gone stops the command rather than falling back to the lookup,
    // which could silently pick a different folder for this user.
    if (!std::filesystem::is_directory(PathFromAnsi(folder), error))
      FailUsage("the Favorites folder of " + TerminalText(user) + ", " + TerminalText(folder) +
                ", is not there: give --favorites DIR" + whenGone);
    return folder;
  }
  char buffer[kMaxPath];
  // Tried only when nothing is remembered, so the message can say "none yet" of the remembered
  // folder.
  if (!GetFavoritesFolder(buffer))
    FailUsage("no Favorites folder for " + TerminalText(user) + ": tried the one remembered by " +
              TerminalText(user) + "'s HotSyncs (none yet), " + FavoritesLookupPlaces() +
              "; give --favorites DIR");
  return buffer;
}
