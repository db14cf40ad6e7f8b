// hotsync handheld restore: puts back one of the backups that the host took of a handheld before
// its HotSyncs, or lists them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/handheld_backups.h"
#include "hotsync/run_lock.h"
#include "palm/handheld_user.h"
#include "platform/ansi_path.h"
#include "platform/path.h"

namespace {

int Restore(const Arguments &arguments) {
  const std::string &folder = arguments.positional[0];
  std::error_code error;
  if (!std::filesystem::is_directory(PathFromAnsi(folder), error))
    FailUsage("no handheld folder \"" + folder + "\"");
  RunLock lock = HoldRunLock(folder, "another HotSync is using the handheld " + folder);
  palm::HandheldUser owner;
  std::string why;
  if (!palm::LoadHandheldUser(folder, &owner, &why))
    FailUsage(why);
  std::string user = arguments.value("--user", owner.name);
  if (user.empty())
    FailUsage("the handheld " + folder +
              " has no HotSync user: give --user NAME, whose backups "
              "to take");
  RequireUserName(user, "--user");
  std::string dataFolder;
  OpenDataFolder(&dataFolder);
  std::string userFolder = dataFolder + kPathSeparator + user + kPathSeparator;
  std::vector<std::string> backups = ListBackups(userFolder);
  if (arguments.flag("--list")) {
    if (backups.empty())
      std::printf("no backups of %s's handheld\n", user.c_str());
    for (const std::string &backup : backups)
      std::printf("%s\n", backup.c_str());
    return kExitOk;
  }
  if (backups.empty())
    FailUsage("no backups of " + user + "'s handheld in " + userFolder + kBackupsFolderName);
  std::string chosen = arguments.positional.size() > 1 ? arguments.positional[1] : backups.back();
  if (std::find(backups.begin(), backups.end(), chosen) == backups.end())
    FailUsage("no backup \"" + chosen + "\" of " + user + "'s handheld; see --list");
  // The handheld as it is now becomes a backup too, so that a restore can be undone.
  std::string current;
  if (!BackUpHandheld(folder, userFolder, current, why))
    FailUsage("cannot back up the handheld before restoring: " + why);
  std::string backup = userFolder + kBackupsFolderName + kPathSeparator + chosen;
  if (!RestoreHandheld(backup, folder, userFolder, why))
    throw CommandError{kExitFailed, "the restore stopped halfway: " + why +
                                        "; the handheld as it was is backup " + current};
  std::printf("%s: backup %s put back (the handheld as it was is backup %s)\n", folder.c_str(),
              chosen.c_str(), current.c_str());
  return kExitOk;
}

} // namespace

void AddRestoreCommand(CommandTree &tree) {
  CLI::App &restore =
      tree.addCommand(*tree.root().get_subcommand("handheld"), "restore",
                      "Puts back a backup the host took before a HotSync.", Restore);
  restore.footer(
      "Before every HotSync the host keeps a backup of the handheld's databases and the\n"
      "user's conduit folders in the user's folder (DATA/NAME/backups/, the last " +
      std::to_string(kKeptBackups) +
      ").\nWithout BACKUP the latest is put back; the handheld as it was becomes a "
      "backup\nitself. The next HotSync merges what changed on the desktop since the "
      "backup.");
  restore.add_option("DIR", "the handheld folder")->required();
  restore.add_option("BACKUP", "the backup's name (see --list; default: the latest)");
  restore.add_option("--user", "whose backups (default: the handheld's user)")->type_name("NAME");
  restore.add_flag("--list")->description("list the backups, oldest first");
}
