// hotsync conduits: registering, listing and removing conduits through the Conduit Manager's
// own operations, as an installer would, and configuring one for a user through its own
// settings windows, as HotSync Manager's "Custom" dialog does.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/config_records.h"
#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/conduit_library.h"
#include "hotsync/sync_actions.h"
#include "hotsync/user_favorites.h"
#include "palm/condmgr.h"
#include "palm/host_environment.h"
#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/favorites_redirection.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

// The one creator for which Register insists on both a remote database and a local file.
constexpr const char *kWebTrayCreator = "WTRY";

constexpr const char *kDescription =
    "The Conduit Manager's registrations, and a conduit's own settings for a user.";

// The signatures of the two configuration exports.
using CfgConduitFunction = int32_t HOTSYNC_CALL (*)(int32_t kind, ConfigurationRecord *record,
                                                    const uint32_t *recordSize);
using ConfigureConduitFunction = int32_t HOTSYNC_CALL (*)(PreferenceRecord *record);

// The name a library shows by default: its file name without folder and extension.
std::string DefaultName(const std::string &library) {
  // Both separators are searched on every platform, so a Windows path is cut natively too. Without
  // a separator the whole text is the name.
  size_t slash = library.find_last_of("/\\");
  std::string name = slash == std::string::npos ? library : library.substr(slash + 1);
  size_t dot = name.rfind('.');
  // Only the last extension goes: "web.tray.dll" gives "web.tray". A name whose only dot comes
  // first, such as ".dll", stays whole instead of becoming empty.
  if (dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

// The message of a Conduit Manager result for creator.
std::string DescribeResult(int32_t result, const std::string &creator) {
  // Every message ends with the number, so a result without words of its own in the switch can
  // still be told from the others.
  std::string code = " (" + std::to_string(result) + ")";
  switch (result) {
  case kCondMgrErrAlreadyRegistered:
    return creator + " is registered already; remove it first" + code;
  case kCondMgrErrNotFound:
    return creator + " is not registered" + code;
  case kCondMgrErrNotInstalled:
    return "the registrations file of the data folder cannot be read" + code;
  case kCondMgrErrBadCreator:
    return "\"" + creator + "\" is not a creator of four characters" + code;
  case kCondMgrErrUnableToWrite:
  case kCondMgrErrUnableToDelete:
    return "the registrations file cannot be written" + code;
  default:
    return "the Conduit Manager answered" + code;
  }
}

// For failures the Conduit Manager reports, as opposed to a wrong command line, which goes through
// FailUsage. It never returns, so callers need no return after it.
[[noreturn]] void FailManager(const char *what, int32_t result, const std::string &creator) {
  throw CommandError{kExitFailed, std::string(what) + ": " + DescribeResult(result, creator)};
}

// A text setting, checked before anything changes.
std::string CheckedText(const std::string &text, const char *what) {
  // The length is counted in bytes of the stored text; exactly 2047 still passes.
  if (!IsStorableText(text) || text.size() > 2047)
    FailUsage(std::string(what) + ": a text of at most 2047 characters without control characters");
  return text;
}

// The option's text as the registrations keep it, in the conduit's character set: read as a
// path is (a folder or file name then reaches the one the disk names), or fallback.
std::string CheckedOption(const Arguments &arguments, const char *option,
                          const std::string &fallback) {
  // The fallback needs no PathArgument: Register passes either an empty text or one derived from a
  // text that CheckedText has accepted already.
  if (!arguments.has(option))
    return CheckedText(fallback, option);
  return CheckedText(PathArgument(arguments.value(option), option), option);
}

// Works in three stages: check the words of the line, open the data folder and check the library
// file, then create the registration and fill it field by field. A refusal in the first two stages
// leaves the registrations as they were, and a failure in the third takes the new registration
// away again.
int Register(const Arguments &arguments) {
  const std::string &creator = arguments.positional[0];
  if (!IsValidCreator(creator))
    FailUsage("\"" + creator + "\" is not a creator of four printable characters");
  std::string library = CheckedText(arguments.positional[1], "LIBRARY");
  if (library.empty())
    FailUsage("LIBRARY is empty");
  // The defaults build on each other, so this order matters: LIBRARY gives the name, and the name
  // gives the folder and the title. "C:\Conduits\Tray.dll" without options yields "Tray" for all
  // three, while --name "My Tray" alone changes all three to "My Tray".
  std::string name = CheckedOption(arguments, "--name", DefaultName(library));
  std::string folder = CheckedOption(arguments, "--folder", name);
  // A name may hold characters that a folder may not. As the folder defaults to the name, this
  // also catches such a name, and the message therefore points to --folder.
  if (!IsPlainFileName(folder))
    FailUsage("the folder \"" + TerminalText(folder) +
              "\" is not a plain file name; give --folder NAME");
  std::string title = CheckedOption(arguments, "--title", name);
  std::string remoteDb = CheckedOption(arguments, "--remote-db", "");
  std::string localFile = CheckedOption(arguments, "--local-file", "");
  // Checked only when given, because an absent option leaves localFile empty and that is allowed
  // for conduits other than WTRY.
  if (arguments.has("--local-file") && !IsPlainFileName(localFile))
    FailUsage("--local-file: \"" + TerminalText(localFile) + "\" is not a plain file name");
  // ParseInteger stores into a long long; the INT32 bounds passed to it are what make the casts to
  // int32_t further down lossless.
  long long priority = 2, type = 0;
  if (!ParseInteger(arguments.value("--priority", "2"), INT32_MIN, INT32_MAX, priority))
    FailUsage("--priority takes a whole number");
  if (!ParseInteger(arguments.value("--type", "0"), INT32_MIN, INT32_MAX, type))
    FailUsage("--type takes a whole number");

  // The registrations it returns are not needed here: RegisterCreator itself answers when the
  // creator is taken already.
  OpenDataFolder(nullptr, DataFolderUse::Write);
  // A registration that the next HotSync cannot run is refused now, not then.
  std::string path = ResolveConduitLibrary(library);
  // With an error code the test does not throw: a path that cannot be examined counts as no file
  // and gets the same message as a missing one.
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathFromAnsi(path), error))
    FailUsage("no conduit library " + TerminalText(path) +
              " (LIBRARY is a file in HotSync Manager's folder " +
              TerminalText(FolderOfPath(path)) + " or a path)");
  // Testing for empty texts covers an option left out as well as one given with nothing in it.
  if (creator == kWebTrayCreator && (remoteDb.empty() || localFile.empty()))
    FailUsage("the Web Tray conduit (WTRY) needs --remote-db WebTrayDBMain and --local-file "
              "WebTray.txt: without them it has no handheld database and no snapshot file");
  const char *id = creator.c_str();
  // A creator registered already fails here, before the code that removes a half-made
  // registration. Moving this call into the chain below would make a duplicate "register" delete
  // the existing registration.
  if (int32_t result = RegisterCreator(id, static_cast<int32_t>(type)))
    FailManager("conduits register", result, creator);
  // From here on each setter runs only while result is 0, so the first failure skips the rest and
  // its code is the one reported. A new setting belongs in this chain, before the check that
  // undoes the registration.
  int32_t result = SetConduitPriority(id, static_cast<int32_t>(priority));
  if (result == 0)
    result = SetConduitLibrary(id, library.c_str());
  if (result == 0)
    result = SetConduitName(id, name.c_str());
  // Set only when given; otherwise the field stays as RegisterCreator left it. The same holds for
  // the local file below.
  if (result == 0 && arguments.has("--remote-db"))
    result = SetConduitRemoteDb(id, remoteDb.c_str());
  if (result == 0)
    result = SetConduitFolder(id, folder.c_str());
  if (result == 0)
    result = SetConduitTitle(id, title.c_str());
  if (result == 0 && arguments.has("--local-file"))
    result = SetConduitLocalFile(id, localFile.c_str());
  if (result != 0) {
    // Half a registration would run the conduit with settings nobody chose.
    RemoveCreator(id);
    FailManager("conduits register", result, creator);
  }
  std::printf("registered %s (%s)\n", id, TerminalText(library).c_str());
  return kExitOk;
}

// A failed read ends the command. Configure saves the whole table back, so going on with a partly
// read one would drop the actions that were not read.
SyncActionTable LoadActionTable(const std::string &file) {
  SyncActionTable table;
  std::string error;
  if (!LoadSyncActions(file, table, error))
    FailUsage(error);
  return table;
}

int List(const Arguments &arguments) {
  std::string dataFolder;
  std::vector<Registration> registrations = OpenDataFolder(&dataFolder);
  // The actions of the user --user names, else of the data folder's one user, if it has one.
  std::vector<std::string> users = HotSyncUsersOf(dataFolder);
  // The condition is the whole "or" expression. With no user or several, and no --user, the name
  // stays empty and the registrations are listed all the same.
  std::string user = arguments.has("--user") || users.size() == 1
                         ? ChooseKnownUser(dataFolder, arguments)
                         : std::string();
  SyncActionTable actions = LoadActionTable(dataFolder + kPathSeparator + kSyncActionsFileName);
  if (registrations.empty())
    std::printf("no conduits registered\n");
  for (const Registration &r : registrations) {
    std::printf("%s %s\n", r.creator.c_str(), TerminalText(r.name).c_str());
    std::printf("  library     %s\n", TerminalText(r.library).c_str());
    std::printf("  remote-db   %s\n", TerminalText(r.remoteDb).c_str());
    std::printf("  local-file  %s\n", TerminalText(r.localFile).c_str());
    std::printf("  folder      %s\n", TerminalText(r.folder).c_str());
    std::printf("  title       %s\n", TerminalText(r.title).c_str());
    std::printf("  priority    %d\n", static_cast<int>(r.priority));
    std::printf("  type        %d\n", static_cast<int>(r.type));
    // The table is keyed by user and creator together. find is used rather than [], which would
    // add an empty entry for each conduit without a chosen action.
    auto kept = actions.find({user, r.creator});
    if (kept == actions.end())
      continue;
    // The two actions are independent optionals: a conduit may show either line, both or neither.
    if (kept->second.standing)
      std::printf("  standing    %s\n", SyncActionName(*kept->second.standing).c_str());
    if (kept->second.next)
      std::printf("  next        %s (the next HotSync only)\n",
                  SyncActionName(*kept->second.next).c_str());
  }
  return kExitOk;
}

// The creator as the records carry it: the first character in the most significant byte.
uint32_t CreatorValue(const std::string &creator) {
  uint32_t value = 0;
  // "WTRY" grows from 0x57 to 0x5754, 0x575452 and finally 0x57545259. The unsigned char matters:
  // a signed character above 0x7F would be extended with one bits and overwrite the characters
  // before it.
  for (unsigned char c : creator)
    value = value << 8 | c;
  return value;
}

// Calls the library's CfgConduit for user with the current action; its result, and on OK the
// chosen action and preference kind.
int32_t RunCfgConduit(CfgConduitFunction cfgConduit, const std::string &creator,
                      const std::string &user, int32_t current, int32_t &chosen, int32_t &kind) {
  ConfigurationRecord record;
  // Clears every field, so the library finds zeros in those not set below, and the chosen action
  // and kind are defined even if it writes neither.
  std::memset(&record, 0, sizeof record);
  record.formatVersion = kRecordFormatVersion;
  record.creator = CreatorValue(creator);
  std::memcpy(record.userName, user.c_str(), user.size() + 1);
  record.currentAction = current;
  const uint32_t size = sizeof record;
  int32_t result = cfgConduit(0, &record, &size);
  // Copied out whatever the result is; Configure uses them only when the result is 0.
  chosen = record.chosenAction;
  kind = record.preferenceKind;
  return result;
}

// Unlike CfgConduit, this export is given neither creator nor user, and one field serves both
// ways: syncAction carries the current action in and the chosen one out.
int32_t RunConfigureConduit(ConfigureConduitFunction configureConduit, int32_t current,
                            int32_t &chosen, int32_t &kind) {
  PreferenceRecord record;
  std::memset(&record, 0, sizeof record);
  record.syncAction = current;
  int32_t result = configureConduit(&record);
  chosen = record.syncAction;
  kind = record.preferenceKind;
  return result;
}

// Everything that can fail without the user, from finding the registration to loading the library,
// comes before the conduit's window opens, so that no choice is asked for in vain. The action
// table is changed and saved only after the conduit answers 0.
int Configure(const Arguments &arguments) {
  bool actionOnly = arguments.flag("--action-only");
  const std::string &creator = arguments.positional[0];
  if (!IsValidCreator(creator))
    FailUsage("\"" + creator + "\" is not a creator of four printable characters");
  std::string dataFolder;
  std::vector<Registration> registrations = OpenDataFolder(&dataFolder);
  // Points into registrations, and its name is still read after the conduit has run, so the vector
  // must not be changed in between.
  Registration *registration = FindRegistration(registrations, creator);
  if (registration == nullptr)
    throw CommandError{kExitFailed, "conduits configure: " + creator + " is not registered"};
  std::string actionsFile = dataFolder + kPathSeparator + kSyncActionsFileName;
  SyncActionTable table = LoadActionTable(actionsFile);
  std::string path = ResolveConduitLibrary(registration->library);
  // Must outlive the calls into the conduit: its destructor releases the library on every way out,
  // exceptions included, and the function pointers taken from it are of no use after that.
  ConduitLibrary library;
  std::string why;
  if (!library.load(path, why))
    throw CommandError{kExitFailed,
                       "conduits configure: cannot load " + TerminalText(path) + ": " + why};
  const char *entry = actionOnly ? "ConfigureConduit" : "CfgConduit";
  auto cfgConduit = library.entry<CfgConduitFunction>("CfgConduit");
  auto configureConduit = library.entry<ConfigureConduitFunction>("ConfigureConduit");
  // Both exports are looked up, but only the one this run will call has to exist. A library with
  // CfgConduit alone is refused only under --action-only.
  if (actionOnly ? configureConduit == nullptr : cfgConduit == nullptr)
    throw CommandError{kExitFailed,
                       "conduits configure: " + TerminalText(path) + " has no " + entry};
  std::string user = ChooseKnownUser(dataFolder, arguments);
  // The settings show the folder given, else the one the user's HotSyncs remembered (the
  // conduit's own lookup tells of a folder given that is not there).
  std::string favorites = arguments.value("--favorites");
  bool remembered = false;
  // A folder on the line wins over the remembered one. With --action-only the remembered folder is
  // not looked up, but a given one is still applied.
  if (!arguments.has("--favorites") && !actionOnly)
    favorites = KnownFavoritesFolder(user, dataFolder + kPathSeparator + user + kPathSeparator,
                                     remembered);
  FavoritesRedirection redirection;
  // Done before the conduit is called, as its own lookup happens during that call. An empty folder
  // skips the redirection and leaves that lookup as it is.
  if (!favorites.empty() && !redirection.redirect(favorites))
    FailUsage("cannot point the Favorites lookup at " + TerminalText(favorites));

  // Adds an empty entry when this user has none for the conduit. It is a reference into the table,
  // so what KeepChosenAction changes is what gets saved; a cancelled or failed run leaves before
  // the save, and the added entry is never written.
  ConduitActions &actions = table[{user, creator}];
  int32_t current = ActionForNextHotSync(actions);
  int32_t chosen = 0, kind = 0;
  int32_t result = actionOnly ? RunConfigureConduit(configureConduit, current, chosen, kind)
                              : RunCfgConduit(cfgConduit, creator, user, current, chosen, kind);
  const std::string name = TerminalText(registration->name);
  // Cancelling is an ordinary outcome with exit code 0, so it has to be told apart before the test
  // that treats every other nonzero result as a failure.
  if (result == -1) {
    std::printf("%s %s: cancelled; nothing changed\n", creator.c_str(), name.c_str());
    return kExitOk;
  }
  if (result != 0)
    throw CommandError{kExitFailed, "conduits configure: " + std::string(entry) + " answered " +
                                        std::to_string(result)};
  KeepChosenAction(actions, chosen, kind);
  // Writes the table as a whole, with the actions of other users and conduits as they were loaded.
  if (!SaveSyncActions(actionsFile, table, &why))
    throw CommandError{kExitFailed, "conduits configure: " + why};
  // Every kind other than the permanent one is reported as holding for the next HotSync only.
  if (kind == kPreferenceKindPermanent)
    std::printf("%s %s: %s for every HotSync of %s\n", creator.c_str(), name.c_str(),
                SyncActionName(chosen).c_str(), TerminalText(user).c_str());
  else
    std::printf("%s %s: %s for the next HotSync of %s only\n", creator.c_str(), name.c_str(),
                SyncActionName(chosen).c_str(), TerminalText(user).c_str());
  return kExitOk;
}

// Does not look the creator up first: RemoveCreator's own result tells when it is not registered.
// The command itself leaves the file of chosen HotSync actions and the users' conduit folders
// alone.
int Remove(const Arguments &arguments) {
  const std::string &creator = arguments.positional[0];
  if (!IsValidCreator(creator))
    FailUsage("\"" + creator + "\" is not a creator of four printable characters");
  OpenDataFolder();
  if (int32_t result = RemoveCreator(creator.c_str()))
    FailManager("conduits remove", result, creator);
  std::printf("removed %s\n", creator.c_str());
  return kExitOk;
}

} // namespace

// Ties the functions above to the command line. The option names here must match, letter for
// letter, the strings those functions ask Arguments for.
void AddConduitsCommands(CommandTree &tree) {
  CLI::App &conduits = tree.addGroup(tree.root(), "conduits", kDescription);

  CLI::App &reg =
      tree.addCommand(conduits, "register", "Registers the conduit of CREATOR.", Register);
  reg.footer(
      "LIBRARY is a file name in HotSync Manager's folder (the folder of this program) or a\n"
      "path. Natively a registered \"X.dll\" loads \"X.so\" from the same place.");
  // The order of these two declarations is the order in Arguments: CREATOR becomes positional[0]
  // and LIBRARY positional[1]. Being required, they let Register index both without checking how
  // many there are.
  reg.add_option("CREATOR", "the conduit's creator, four characters (WTRY)")->required();
  reg.add_option("LIBRARY", "the conduit library")->required();
  reg.add_option("--remote-db", "the handheld's main database\n(remoteDbName); WTRY needs it")
      ->type_name("NAME");
  reg.add_option("--local-file", "the conduit's main file in its folder (localFileName);\n"
                                 "WTRY needs it")
      ->type_name("NAME");
  reg.add_option("--name", "the name shown (default: LIBRARY without\nfolder and extension)")
      ->type_name("TEXT");
  reg.add_option("--folder", "the conduit's folder in each user's folder\n(default: the name)")
      ->type_name("NAME");
  reg.add_option("--title", "the title (default: the name)")->type_name("TEXT");
  // The defaults named in this text and the next are only words for the help; the values
  // themselves are the fallbacks "2" and "0" in Register, so the two places have to change
  // together.
  reg.add_option("--priority", "the order among conduits, lowest first (default 2)")
      ->type_name("N");
  reg.add_option("--type", "the registration's type (default 0)")->type_name("N");

  CLI::App &list = tree.addCommand(
      conduits, "list", "Every registration, and the user's HotSync actions where chosen.", List);
  list.add_option("--user", "whose HotSync actions to show (default: the data\nfolder's only user)")
      ->type_name("NAME");

  CLI::App &remove =
      tree.addCommand(conduits, "remove", "Removes the registration of CREATOR.", Remove);
  remove.add_option("CREATOR", "the conduit's creator")->required();

  CLI::App &configure = tree.addCommand(
      conduits, "configure", "Opens the conduit's own settings for the user.", Configure);
  configure.footer(
      "Opens the conduit's settings (CfgConduit), or its HotSync action dialog alone\n"
      "(ConfigureConduit), and keeps the action chosen: a default becomes the standing action,\n"
      "any other choice holds for the next HotSync only. Natively the windows are drawn in the\n"
      "terminal.");
  // Required, since Configure reads positional[0] unchecked, as Remove does with its own CREATOR.
  configure.add_option("CREATOR", "the conduit's creator")->required();
  configure.add_option("--user", "the HotSync user (default: the data folder's only\nuser)")
      ->type_name("NAME");
  configure.add_option("--favorites", "the folder shown as the user's Favorites (default:\n"
                                      "the one remembered by the user's HotSyncs, else\n"
                                      "natively $WEBTRAY_FAVORITES or ~/Favorites)")
      ->type_name("DIR");
  // A flag takes no value; Configure reads it to choose between the two exports.
  configure.add_flag("--action-only")->description("the HotSync action dialog alone");
}
