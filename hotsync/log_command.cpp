// hotsync log: prints the HotSync log that the host keeps for a user across HotSyncs.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/kept_log.h"
#include "hotsync/user_favorites.h"
#include "platform/ansi_path.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

// The user whose log to print: --user, which must have a folder in the data folder, else the one
// user that has one.
std::string ChosenUser(const Arguments &arguments, const std::string &dataFolder) {
  std::string user = ChooseKnownUser(dataFolder, arguments);
  std::error_code error;
  if (!std::filesystem::is_directory(PathFromAnsi(dataFolder + kPathSeparator + user), error)) {
    std::vector<std::string> users = HotSyncUsersOf(dataFolder);
    FailUsage("no HotSync user \"" + TerminalText(user) + "\" in the data folder " +
              TerminalText(dataFolder) +
              (users.empty() ? "" : " (its users: " + ListedNames(users) + ")"));
  }
  return user;
}

int ShowLog(const Arguments &arguments) {
  std::string dataFolder;
  OpenDataFolder(&dataFolder);
  std::string user = ChosenUser(arguments, dataFolder);
  std::string text, why;
  if (!ReadKeptLog(dataFolder + kPathSeparator + user + kPathSeparator, text, why))
    FailUsage(why);
  if (text.empty())
    std::printf("no HotSync of %s is kept yet\n", TerminalText(user).c_str());
  // The runs are kept as they were shown.
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

} // namespace

void AddLogCommand(CommandTree &tree) {
  CLI::App &log = tree.addCommand(
      tree.root(), "log", "Prints the HotSync log kept for a user, oldest run first.", ShowLog);
  log.footer(
      "Every HotSync but a dry run adds its record to the user's DATA/NAME/" +
      std::string(kKeptLogFileName) +
      ":\n"
      "the time it started, each conduit with its action, the HotSync log entries with what\n"
      "each means, what changed on each side and how the conduit ended, as sync printed\n"
      "them. The last runs are kept, up to " +
      std::to_string(kKeptLogBytes / 1024) +
      " KiB: the oldest go first, each whole.\n"
      "\n"
      "Without --user, the data folder's one user; where it holds several, --user says\n"
      "whose log to print.");
  log.add_option("--user", "whose log (default: the data folder's only user)")->type_name("NAME");
}
