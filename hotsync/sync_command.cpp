// hotsync sync: one HotSync of one user. For every registered conduit, lowest priority first:
// load its library, fill SyncProperties, call OpenConduit against the handheld folder, print
// the HotSync log and keep it in the user's log of HotSyncs.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/conduit_library.h"
#include "hotsync/folder_copy.h"
#include "hotsync/handheld_backups.h"
#include "hotsync/kept_log.h"
#include "hotsync/run_lock.h"
#include "hotsync/run_summary.h"
#include "hotsync/sync_actions.h"
#include "hotsync/sync_guards.h"
#include "hotsync/user_favorites.h"
#include "palm/handheld.h"
#include "palm/handheld_user.h"
#include "palm/hotsync_log_control.h"
#include "palm/registrations.h"
#include "palm/sync_manager_control.h"
#include "platform/ansi_path.h"
#include "platform/clock.h"
#include "platform/durable_file.h"
#include "platform/environment.h"
#include "platform/favorites_redirection.h"
#include "platform/last_error.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

constexpr const char *kDescription = "One HotSync of one user through every registered conduit.";

constexpr const char *kFooter =
    "Every registered conduit, lowest priority first, is loaded from HotSync Manager's folder\n"
    "(the folder of this program) or from the path of its registration (natively a registered\n"
    "\"X.dll\" loads \"X.so\" from the same place) and its OpenConduit is called with the\n"
    "handheld folder attached to the Sync Manager. The HotSync log is printed after each\n"
    "conduit.\n"
    "\n"
    "Without --action each conduit runs the action chosen for the user with hotsync conduits\n"
    "configure: a choice for the next HotSync only (then forgotten), else the standing one, else\n"
    "synchronize. do-nothing calls no conduit, as HotSync Manager skips a conduit whose action is\n"
    "to do nothing.\n"
    "\n"
    "Exit status: 0 when every conduit answered 0; 1 when one failed (its result is printed) or\n"
    "the handheld could not keep a change or write a database (said as \"handheld:\" lines, even\n"
    "when the conduit answered 0); 2 for a bad argument, a missing folder, no conduit registered\n"
    "or a handheld file that cannot be trusted (a NAME.pdb that is not sound, or the NAME.journal\n"
    "of changes beside it), and then no conduit runs.\n"
    "\n"
    "With WEBTRAY_SYNC_TRACE=FILE in the environment, the Sync Manager calls of the run are\n"
    "written to FILE, one line a call.";

// The environment variable that names the file for the run's Sync Manager calls; without it
// the calls are not traced.
constexpr const char *kSyncTraceVariable = "WEBTRAY_SYNC_TRACE";

// Writes the trace lines of the calls so far to the file that kSyncTraceVariable names.
void WriteSyncTrace() {
  std::string path = EnvironmentValue(kSyncTraceVariable);
  if (path.empty())
    return;
  std::string text;
  for (const std::string &line : palm::SyncTraceLines())
    text += line + "\n";
  if (!ReplaceFile(path, text, ".new", false))
    std::fprintf(stderr, "hotsync: %s cannot be written: %s\n", TerminalText(path).c_str(),
                 LastErrorText().c_str());
}

// HotSync's own pointer to OpenConduit; the conduit only tests it for null.
struct HotSyncCaller {
  int unused = 0;
};

// What --action names: a sync type, or none for do-nothing.
struct Action {
  bool doNothing = false;
  uint32_t syncType = kSyncTypeSynchronize;
  std::string name;
};

// The sync type of a kept action value; 6 calls no conduit.
Action ActionOfValue(int32_t value) {
  Action action;
  action.doNothing = value == kSyncActionDoNothingValue;
  action.syncType = static_cast<uint32_t>(value);
  action.name = SyncActionName(value);
  return action;
}

// The action --action names: a name, or the number of a sync type (0 to 3) or 6 for do-nothing.
Action ParseAction(const std::string &text) {
  struct Named {
    const char *name;
    uint32_t syncType;
  };
  static const Named kNamed[] = {
      {"synchronize", kSyncTypeSynchronize},
      {"handheld-overwrites-desktop", kSyncTypeHandheldOverwritesDesktop},
      {"desktop-overwrites-handheld", kSyncTypeDesktopOverwritesHandheld},
  };
  Action action;
  action.name = text;
  if (text == "do-nothing") {
    action.doNothing = true;
    return action;
  }
  for (const Named &named : kNamed) {
    if (text == named.name) {
      action.syncType = named.syncType;
      return action;
    }
  }
  long long number = 0;
  bool known =
      ParseInteger(text, 0, kSyncActionDoNothingValue, number) &&
      (number <= kSyncTypeDesktopOverwritesHandheld || number == kSyncActionDoNothingValue);
  if (!known)
    FailUsage("--action: \"" + text +
              "\" is not synchronize, handheld-overwrites-desktop, desktop-overwrites-handheld, "
              "do-nothing, nor a number 0 to 3 or 6");
  return ActionOfValue(static_cast<int32_t>(number));
}

// An existing folder named on the command line, as an absolute path.
std::string ExistingFolder(const std::string &folder, const char *option) {
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(PathFromAnsi(folder), error))
    FailUsage(std::string(option) + ": no folder \"" + TerminalText(folder) + "\"");
  std::string absolute = AnsiFromPath(std::filesystem::absolute(PathFromAnsi(folder), error));
  return error ? folder : absolute;
}

// The store of the handheld folder, every database of it checked once, as an open to read
// checks it (with the changes its journal keeps, read whole): a file that cannot be trusted
// stops the HotSync before any conduit runs, named with what is wrong with it. The records of a
// database without a journal are not read: the open checks all that a read of them would.
std::unique_ptr<palm::Handheld> OpenCheckedHandheld(const std::string &folder) {
  std::unique_ptr<palm::Handheld> handheld = palm::MakeFolderHandheld(folder);
  for (const std::string &name : handheld->ListDatabases()) {
    std::unique_ptr<palm::DatabaseReader> database;
    std::string why;
    if (handheld->OpenToRead(name, &database, &why) != 0)
      FailUsage("the handheld cannot be synchronized: " +
                TerminalText(why.empty() ? folder + "/" + name + ".pdb cannot be read" : why));
  }
  return handheld;
}

// Makes folder (and its parents) when missing; false with the reason.
bool MakeFolder(const std::string &folder, std::string &why) {
  std::error_code error;
  if (std::filesystem::is_directory(PathFromAnsi(folder), error))
    return true;
  std::filesystem::create_directories(PathFromAnsi(folder), error);
  if (error)
    why = TerminalText(folder) + ": " + error.message();
  return !error;
}

// Copies text into a fixed field with its NUL; false when it does not fit.
template <size_t N> bool CopyField(char (&field)[N], const std::string &text) {
  if (text.size() >= N)
    return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

// Where a HotSync runs and how it reports: the real places, or for a dry run their copies.
struct RunPlaces {
  std::string userFolder; // ends in a separator
  bool dryRun = false;
  bool verbose = false;
};

// What a run tells: printed as it goes, and kept for the user's log of HotSyncs.
struct RunReport {
  std::string kept;

  // Prints text (whole lines) on stream and keeps it.
  void tell(std::FILE *stream, const std::string &text) {
    std::fputs(text.c_str(), stream);
    kept += text;
  }
};

// The backup of the handheld that a HotSync keeps, taken once, just before the first conduit is
// called: a run that calls none (do-nothing, or a conduit that cannot be loaded) takes none.
// A dry run, which changes nothing real, takes none either.
class BackupBeforeFirstCall {
public:
  BackupBeforeFirstCall(std::string handheldFolder, std::string userFolder, bool wanted)
      : handheldFolder_(std::move(handheldFolder)), userFolder_(std::move(userFolder)),
        wanted_(wanted) {}

  // Takes the backup unless it is taken; throws a usage error when it cannot be, and then no
  // conduit is called.
  void take() {
    if (!wanted_)
      return;
    wanted_ = false;
    HandheldBackup backup;
    std::string why;
    if (!BackUpHandheld(handheldFolder_, userFolder_, backup, why))
      FailUsage("cannot back up the handheld before the HotSync: " + why);
    if (backup.name.empty())
      std::printf("  backup       none: the handheld holds no database\n");
    else
      std::printf("  backup       %s%s (hotsync handheld restore puts it back)\n",
                  TerminalText(backup.name).c_str(),
                  backup.taken ? "" : ", which holds the handheld as it is");
  }

private:
  std::string handheldFolder_, userFolder_;
  bool wanted_;
};

// Runs one conduit against the attached handheld and reports what it did; its result, or
// nonzero when it could not be run at all or the handheld's store met a failure during the run
// (said on stderr). The backup is taken before the conduit is called.
int32_t RunConduit(const Registration &registration, const Action &action, const RunPlaces &places,
                   BackupBeforeFirstCall &backup, RunReport &report) {
  const std::string &userFolder = places.userFolder;
  const std::string &creator = registration.creator;
  report.tell(stdout, creator + " " + TerminalText(registration.name) + ": " + action.name + "\n");
  if (!IsPlainFileName(registration.folder)) {
    report.tell(stderr, creator + ": the registered folder \"" + TerminalText(registration.folder) +
                            "\" is not a plain name\n");
    return -1;
  }
  if (!registration.localFile.empty() && !IsPlainFileName(registration.localFile)) {
    report.tell(stderr, creator + ": the registered local file \"" +
                            TerminalText(registration.localFile) + "\" is not a plain file name\n");
    return -1;
  }
  SyncProperties properties;
  std::memset(&properties, 0, sizeof properties);
  properties.syncType = action.syncType;
  std::string pathName = userFolder + registration.folder + kPathSeparator;
  std::string why;
  if (!CopyField(properties.pathName, pathName) ||
      !CopyField(properties.localFileName, registration.localFile)) {
    report.tell(stderr, creator + ": the conduit's folder or file name is longer than 255 bytes\n");
    return -1;
  }
  if (!MakeFolder(pathName, why)) {
    report.tell(stderr, creator + ": cannot make the conduit's folder " + why + "\n");
    return -1;
  }
  properties.remoteDbName = registration.remoteDb.c_str();

  std::string path = ResolveConduitLibrary(registration.library);
  ConduitLibrary library;
  if (!library.load(path, why)) {
    // The system's reason is its own text: natively it names the library as the disk does.
    report.tell(stderr, creator + ": cannot load " + TerminalText(path) + ": " + why + "\n");
    return -1;
  }
  OpenConduitFunction openConduit = library.openConduit();
  if (!openConduit) {
    report.tell(stderr, creator + ": " + TerminalText(path) + " has no OpenConduit\n");
    return -1;
  }

  backup.take();
  palm::ResetHotSyncLog();
  HotSyncCaller caller;
  int32_t result = openConduit(&caller, properties);
  std::vector<palm::LogEntry> entries = palm::HotSyncLogEntries();
  report.tell(stdout, HotSyncLogText(entries));
  std::string logFile = pathName + "log.txt";
  RunChanges changes;
  if (ReadRunChanges(logFile, changes)) {
    // The names of the changes, which may be many, are printed only.
    if (!places.dryRun)
      std::printf("  conduit log: %s\n", TerminalText(logFile).c_str());
    std::fputs(RunChangesText(changes, entries, places.verbose).c_str(), stdout);
    report.kept += RunChangesText(changes, entries, false);
  }
  std::fflush(stdout);
  // A database the conduit left open would lose its changes; HotSync Manager ends the session.
  size_t leftOpen = palm::OpenDatabaseHandles().size();
  bool closeFailed = false;
  if (leftOpen != 0) {
    report.tell(stdout, creator + ": closing " + std::to_string(leftOpen) +
                            " database(s) the conduit left open\n");
    closeFailed = palm::CloseOpenDatabases() != 0;
  }
  std::vector<std::string> problems = palm::SyncProblems();
  for (const std::string &problem : problems)
    report.tell(stderr, creator + ": handheld: " + TerminalText(problem) + "\n");
  if (result != 0) {
    char code[64];
    std::snprintf(code, sizeof code, "%" PRId32 " (0x%" PRIX32 ")", result,
                  static_cast<uint32_t>(result));
    report.tell(stderr, creator + ": failed with result " + code + "\n");
    return result;
  }
  // The conduit does not hear of every failure (a close's result is not its business): a
  // HotSync during which the handheld failed is not done, whatever the conduit answered.
  if (!problems.empty() || closeFailed) {
    report.tell(stderr,
                creator + ": answered 0, but the handheld failed during the HotSync: not done\n");
    return -1;
  }
  report.tell(stdout, creator + ": done\n");
  return 0;
}

} // namespace

namespace {

// The copies a dry run works on, in a temporary folder removed at the end.
struct DryRunCopies {
  std::string root, handheld, userFolder, favorites;

  DryRunCopies() = default;
  DryRunCopies(const DryRunCopies &) = delete;
  DryRunCopies &operator=(const DryRunCopies &) = delete;
  ~DryRunCopies() {
    std::error_code error;
    if (!root.empty())
      std::filesystem::remove_all(PathFromAnsi(root), error);
  }

  // Copies the handheld, the user's folder and the Favorites folder; throws a usage error when
  // a copy cannot be made.
  void make(const std::string &handheldFolder, const std::string &realUserFolder,
            const std::string &favoritesFolder) {
    std::string why;
    root = MakeTemporaryFolder("hotsync-dry-run", why);
    if (root.empty())
      FailUsage("cannot make a folder for the dry run's copies: " + why);
    handheld = root + kPathSeparator + "handheld";
    userFolder = root + kPathSeparator + "user" + kPathSeparator;
    favorites = root + kPathSeparator + "Favorites";
    if (!CopyFolder(handheldFolder, handheld, why) ||
        !CopyFolder(realUserFolder, userFolder, why, kBackupsFolderName) ||
        !CopyFolder(favoritesFolder, favorites, why))
      FailUsage("cannot copy for the dry run: " + why);
  }
};

int Sync(const Arguments &arguments) {
  std::string handheldFolder = ExistingFolder(arguments.value("--handheld"), "--handheld");
  std::string givenFavorites;
  if (arguments.has("--favorites"))
    givenFavorites = ExistingFolder(arguments.value("--favorites"), "--favorites");
  std::string givenUser = arguments.value("--user");
  if (arguments.has("--user"))
    RequireUserName(givenUser, "--user");
  Action action = ParseAction(arguments.value("--action", "synchronize"));
  // One HotSync at a time, until this one ends: the handheld first, so that its files are
  // checked while nothing else changes them, then the user's folder.
  const std::string shownHandheld = TerminalText(handheldFolder);
  RunLock handheldLock =
      HoldRunLock(handheldFolder, "another HotSync is running with the handheld " + shownHandheld);
  std::unique_ptr<palm::Handheld> handheld = OpenCheckedHandheld(handheldFolder);
  palm::HandheldUser owner;
  std::string why;
  if (!palm::LoadHandheldUser(handheldFolder, &owner, &why))
    FailUsage("the handheld cannot be synchronized: " + TerminalText(why));
  std::string user =
      ChooseHotSyncUser(handheldFolder, owner, givenUser, arguments.flag("--switch-user"));

  std::string dataFolder;
  std::vector<Registration> registrations = OpenDataFolder(&dataFolder);
  std::stable_sort(
      registrations.begin(), registrations.end(),
      [](const Registration &a, const Registration &b) { return a.priority < b.priority; });
  if (registrations.empty())
    FailUsage("no conduits registered in the data folder " + TerminalText(dataFolder) +
              ": register one with hotsync conduits register, or give --data DIR of the data "
              "folder that has them");
  for (const Registration &registration : registrations) {
    if (!registration.remoteDb.empty() && !handheld->HasDatabase(registration.remoteDb))
      FailUsage("the handheld " + shownHandheld + " holds no " +
                TerminalText(registration.remoteDb) + ".pdb, the database of the conduit " +
                registration.creator + "; make one with hotsync handheld init " + shownHandheld);
  }
  std::string userFolder = dataFolder + kPathSeparator + user + kPathSeparator;
  if (!MakeFolder(userFolder, why))
    FailUsage("cannot make the user's folder " + why);
  RunLock userLock =
      HoldRunLock(userFolder, "another HotSync is running for " + TerminalText(user));
  bool rememberFavorites = false;
  std::string favorites = ChooseFavoritesFolder(
      user, userFolder, givenFavorites, arguments.flag("--favorites-moved"), rememberFavorites);

  // Without --action every conduit runs the action kept for the user; one for the next HotSync
  // only is forgotten as it is taken (not by a dry run).
  const bool keptAction = !arguments.has("--action");
  std::string actionsFile = dataFolder + kPathSeparator + kSyncActionsFileName;
  SyncActionTable actions;
  if (keptAction && !LoadSyncActions(actionsFile, actions, why))
    FailUsage(why);

  RunPlaces places{userFolder, arguments.flag("--dry-run"), arguments.flag("--verbose")};
  RunReport report{KeptRunHeading(user, CurrentTime())};
  std::printf("HotSync of %s%s\n", TerminalText(user).c_str(),
              places.dryRun ? " (dry run: on copies; nothing real changes)" : "");
  std::printf("  handheld     %s\n  Favorites    %s\n  data folder  %s\n", shownHandheld.c_str(),
              TerminalText(favorites).c_str(), TerminalText(dataFolder).c_str());
  DryRunCopies copies;
  if (places.dryRun) {
    // The conduits work on copies of everything they could change.
    copies.make(handheldFolder, userFolder, favorites);
    handheld = OpenCheckedHandheld(copies.handheld);
    places.userFolder = copies.userFolder;
    favorites = copies.favorites;
  } else {
    // Every check passed: the handheld now belongs to the user, whose Favorites folder this is.
    if (owner.name != user && !palm::SaveHandheldUser(handheldFolder, user, &owner, &why))
      FailUsage("the handheld cannot take its user: " + TerminalText(why));
    if (rememberFavorites && !SaveRememberedFavorites(userFolder, favorites))
      FailUsage("cannot remember the Favorites folder in " + TerminalText(userFolder) +
                kRememberedFavoritesFileName);
  }
  BackupBeforeFirstCall backup(handheldFolder, userFolder, !places.dryRun);
  FavoritesRedirection redirection;
  if (!redirection.redirect(favorites))
    FailUsage("cannot point the Favorites lookup at " + TerminalText(favorites));

  bool failed = false;
  for (const Registration &registration : registrations) {
    if (keptAction) {
      ConduitActions &kept = actions[{user, registration.creator}];
      action = ActionOfValue(ActionForNextHotSync(kept));
      if (kept.next && !places.dryRun) {
        kept.next.reset();
        if (!SaveSyncActions(actionsFile, actions))
          std::fprintf(stderr,
                       "%s: %s cannot be written: the next HotSync runs this action again\n",
                       registration.creator.c_str(), TerminalText(actionsFile).c_str());
      }
    }
    if (action.doNothing) {
      report.tell(stdout,
                  registration.creator + " " + TerminalText(registration.name) + ": do nothing\n");
      continue;
    }
    palm::ResetSyncManager();
    palm::SetSyncTracing(!EnvironmentValue(kSyncTraceVariable).empty());
    palm::AttachHandheld(handheld.get());
    failed |= RunConduit(registration, action, places, backup, report) != 0;
    WriteSyncTrace();
  }
  palm::ResetSyncManager();
  // A run whose log cannot be kept is done all the same; only its record is missing.
  if (!places.dryRun && !KeepRun(userFolder, report.kept, why))
    std::fprintf(stderr, "hotsync: the HotSync log is not kept: %s\n", why.c_str());
  return failed ? kExitFailed : kExitOk;
}

} // namespace

void AddSyncCommand(CommandTree &tree) {
  CLI::App &sync = tree.addCommand(tree.root(), "sync", kDescription, Sync);
  sync.footer(kFooter);
  sync.add_option("--handheld", "the handheld: one NAME.pdb file per database\n"
                                "(see hotsync handheld)")
      ->type_name("DIR")
      ->required();
  sync.add_option("--favorites", "the user's Favorites folder, remembered at the first\n"
                                 "HotSync (before it, natively $WEBTRAY_FAVORITES, else\n"
                                 "~/Favorites; on Windows the user's own)")
      ->type_name("DIR");
  sync.add_option("--user", "the HotSync user, needed only for a handheld that has\n"
                            "none yet; the conduit's folder is DATA/NAME/FOLDER/")
      ->type_name("NAME");
  sync.add_flag("--switch-user")
      ->description("sync a handheld of another user as --user: the\n"
                    "handheld becomes that user's");
  sync.add_flag("--favorites-moved")
      ->description("the user's Favorites folder moved to --favorites:\n"
                    "remember the new one");
  sync.add_flag("--dry-run")
      ->description("run the conduits on copies of the handheld, the user's\n"
                    "folder and the Favorites folder, and tell what a HotSync\n"
                    "would change; nothing real changes");
  sync.add_flag("-v,--verbose")->description("name every bookmark and category changed");
  sync.add_option("--action", "synchronize, handheld-overwrites-desktop,\n"
                              "desktop-overwrites-handheld or do-nothing; or the\n"
                              "number 0 to 3 of a sync type, or 6 for do-nothing")
      ->type_name("ACTION");
}
