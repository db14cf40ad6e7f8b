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
#include "hotsync/handheld_contents.h"
#include "hotsync/run_lock.h"
#include "hotsync/user_favorites.h"
#include "palm/handheld_user.h"
#include "platform/ansi_path.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

// "3 categories, 12 bookmarks" of the handheld that a backup holds, or why it cannot be read.
std::string BackupContents(const std::string &backup) {
  // A damaged backup makes ReadHandheldContents throw; caught here, it becomes the text of its own
  // line, and --list goes on to the other backups.
  try {
    HandheldContents contents = ReadHandheldContents(backup + kPathSeparator + kBackupHandheldFolder);
    size_t bookmarks = 0;
    for (const HandheldCategory &category : contents.categories)
      bookmarks += category.bookmarks.size();
    auto counted = [](size_t count, const char *one, const char *more) {
      return std::to_string(count) + " " + (count == 1 ? one : more);
    };
    return counted(contents.categories.size(), "category", "categories") + ", " +
           counted(bookmarks, "bookmark", "bookmarks");
  } catch (const CommandError &error) {
    return "cannot be read: " + error.message;
  }
}

// Works in an order that leaves the handheld alone until the end: lock it, settle whose backups
// are meant, check the chosen name, back up the present state, and then restore. The failures
// before RestoreHandheld are usage errors.
int Restore(const Arguments &arguments) {
  const std::string &folder = arguments.positional[0];
  const std::string shownFolder = TerminalText(folder);
  std::error_code error;
  // Comes before the lock, because the lock file is made inside this folder and needs it to exist.
  if (!std::filesystem::is_directory(PathFromAnsi(folder), error))
    FailUsage("no handheld folder \"" + shownFolder + "\"");
  // Held by this local until Restore returns or throws, so the owner is read, the backup taken and
  // the databases put back under one lock. Listing takes it too, and so can also end with the busy
  // message.
  RunLock lock = HoldRunLock(folder, "another HotSync is using the handheld " + shownFolder);
  palm::HandheldUser owner;
  std::string why;
  if (!palm::LoadHandheldUser(folder, &owner, &why))
    FailUsage(TerminalText(why));
  std::string dataFolder;
  OpenDataFolder(&dataFolder);
  // A handheld that was wiped has lost its user too: the data folder's one user is taken then.
  std::string user = owner.name;
  // A given --user wins even over a handheld that names its owner, which lets one user's backup be
  // put on another's handheld.
  if (user.empty() || arguments.has("--user"))
    user =
        ChooseKnownUser(dataFolder, arguments, "the handheld's own (" + shownFolder + " has none)");
  // Ends in a separator because the backup paths below are made by appending kBackupsFolderName
  // directly.
  std::string userFolder = dataFolder + kPathSeparator + user + kPathSeparator;
  std::vector<std::string> backups = ListBackups(userFolder);
  // Answered before the check for an empty list, so that listing no backups prints a line and
  // exits with kExitOk, while restoring from none is a usage error.
  if (arguments.flag("--list")) {
    if (backups.empty())
      std::printf("no backups of %s's handheld\n", TerminalText(user).c_str());
    for (const std::string &backup : backups)
      std::printf(
          "%-18s  %s  %s\n", TerminalText(backup).c_str(), BackupTime(backup).c_str(),
          BackupContents(userFolder + kBackupsFolderName + kPathSeparator + backup).c_str());
    return kExitOk;
  }
  if (backups.empty())
    FailUsage("no backups of " + TerminalText(user) + "'s handheld in " +
              TerminalText(userFolder + kBackupsFolderName));
  // The one given is one of the listed names, or said back as it was typed.
  std::string chosen = arguments.positional.size() > 1 ? arguments.positional[1] : backups.back();
  // The name must equal a listed one before it becomes part of a path, so a typed "../other" is
  // refused here. The choice is also made before BackUpHandheld runs: without BACKUP, the latest
  // is the newest from before this command, not the copy of the present state.
  if (std::find(backups.begin(), backups.end(), chosen) == backups.end())
    FailUsage("no backup \"" + chosen + "\" of " + TerminalText(user) + "'s handheld; see --list");
  // The handheld as it is now becomes a backup too, so that a restore can be undone.
  HandheldBackup current;
  // Without this copy the restore could not be undone, so a failure ends the command while the
  // handheld's databases are still as they were.
  if (!BackUpHandheld(folder, userFolder, current, why))
    FailUsage("cannot back up the handheld before restoring: " + why);
  // An empty name after a successful call means that no backup was made. The text goes into both
  // the success and the failure message, so the user learns which backup leads back.
  std::string asItWas = current.name.empty()
                            ? "the handheld held no database, so there was nothing to keep of it"
                            : "the handheld as it was is backup " + TerminalText(current.name);
  std::string backup = userFolder + kBackupsFolderName + kPathSeparator + chosen;
  // Not a usage error: exit status 2 promises that nothing changed, and here the handheld may be
  // partly overwritten.
  if (!RestoreHandheld(backup, folder, userFolder, why))
    throw CommandError{kExitFailed, "the restore stopped halfway: " + why + "; " + asItWas};
  std::printf("%s: backup %s put back (%s)\n", shownFolder.c_str(), TerminalText(chosen).c_str(),
              asItWas.c_str());
  return kExitOk;
}

} // namespace

void AddRestoreCommand(CommandTree &tree) {
  // The "handheld" command must be in the tree already, since get_subcommand throws when it finds
  // none; Run therefore calls AddHandheldCommands first.
  CLI::App &restore =
      tree.addCommand(*tree.root().get_subcommand("handheld"), "restore",
                      "Puts back a backup the host took before a HotSync.", Restore);
  restore.footer(
      "Before every HotSync that calls a conduit the host keeps a backup of the handheld's\n"
      "databases and the user's conduit folders in the user's folder (DATA/NAME/backups/, the\n"
      "last " +
      std::to_string(kKeptBackups) +
      "), unless the newest one holds them already or the handheld holds no database.\n"
      "Without BACKUP the latest is put back; the handheld as it was becomes a backup itself.\n"
      "The next HotSync merges what changed on the desktop since the backup.");
  // Restore reads these two by position, DIR as positional[0] and BACKUP as positional[1], so
  // their order here matters. DIR being required is what lets Restore use the first without a
  // check.
  restore.add_option("DIR", "the handheld folder")->required();
  restore.add_option("BACKUP", "the backup's name (see --list; default: the latest)");
  restore.add_option("--user", "whose backups (default: the handheld's user, else the\n"
                               "data folder's only user)")
      ->type_name("NAME");
  restore.add_flag("--list")->description("list the backups, oldest first: each one's time, and\n"
                                          "the categories and bookmarks it holds");
}
