// hotsync conduits: registering, listing and removing conduits through the Conduit Manager's
// own operations, as an installer would.
#include <cstdio>
#include <string>
#include <vector>

#include "palm/host/command_line.h"
#include "palm/host/conduit_manager.h"
#include "palm/host/host_environment.h"
#include "palm/host/registrations.h"
#include "platform/path.h"

namespace {

// Turns the words after "conduits" into calls on the Conduit Manager. RunConduitsCommand picks the
// action, parses its options and hands over to Register, List or Remove, which check their
// arguments before they open the data folder. A bad argument leaves through FailUsage with exit
// code 2, and a refusal by the Conduit Manager through FailManager with exit code 1. Both throw,
// so the code after them may rely on the check having passed.
constexpr const char *kUsage =
    "usage: hotsync [--data DIR] conduits register CREATOR LIBRARY [options]\n"
    "       hotsync [--data DIR] conduits list\n"
    "       hotsync [--data DIR] conduits remove CREATOR\n"
    "\n"
    "register: registers the conduit of CREATOR (four characters, e.g. WTRY). LIBRARY is a\n"
    "file name in HotSync Manager's folder (the folder of this program) or a path. Natively a\n"
    "registered \"X.dll\" loads \"X.so\" from the same place.\n"
    "  --remote-db NAME    the handheld's main database (remoteDbName)\n"
    "  --local-file NAME   the conduit's main file in its folder (localFileName)\n"
    "  --name TEXT         the name shown (default: LIBRARY without folder and extension)\n"
    "  --folder NAME       the conduit's folder in each user's folder (default: the name)\n"
    "  --title TEXT        the title (default: the name)\n"
    "  --priority N        the order among conduits, lowest first (default 2)\n"
    "  --type N            the registration's type (default 0)\n"
    "list: every registration with its settings.\n"
    "remove: removes the registration of CREATOR.\n";

// The name a library shows by default: its file name without folder and extension.
std::string DefaultName(const std::string &library) {
  // Both kinds of slash count on every platform, so "C:\Sync\X.dll" gives "X" natively too.
  size_t slash = library.find_last_of("/\\");
  std::string name = slash == std::string::npos ? library : library.substr(slash + 1);
  size_t dot = name.rfind('.');
  // Only the last extension goes: "X.1.dll" becomes "X.1". A dot in first place is kept, since
  // cutting there would leave an empty name for ".dll".
  if (dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

// The message of a Conduit Manager result for creator.
std::string DescribeResult(int32_t result, const std::string &creator) {
  // Ends each message below, so the number can be looked up even where the text is general.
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

// Takes the code from the failed call and throws, so callers need no return after it. The exit
// code is kExitFailed, because the arguments were sound and it was the manager that refused.
[[noreturn]] void FailManager(const char *what, int32_t result, const std::string &creator) {
  throw CommandError{kExitFailed, std::string(what) + ": " + DescribeResult(result, creator)};
}

// A text setting, checked before anything changes.
std::string CheckedText(const std::string &text, const char *what) {
  // The length is counted in bytes, not characters: 2047 bytes pass and 2048 are refused, so text
  // with multi-byte UTF-8 characters reaches the limit sooner.
  if (!IsStorableText(text) || text.size() > 2047)
    FailUsage(std::string(what) + ": a text of at most 2047 characters without control characters");
  return text;
}

// The fallback goes through the same check as a given value, and an error is labelled with the
// option's name even when the text came from the fallback.
std::string CheckedOption(const Arguments &arguments, const char *option,
                          const std::string &fallback) {
  return CheckedText(arguments.value(option, fallback), option);
}

// Works in two halves. Up to OpenDataFolder it only checks, so a usage error found there has
// created no folder and no registration. After that it registers the creator first and then
// applies the settings one by one. A new setting needs its check in the first half and its call in
// the second.
int Register(const Arguments &arguments) {
  RequirePositional(arguments, 2, 2, "conduits register CREATOR LIBRARY [options]");
  const std::string &creator = arguments.positional[0];
  if (!IsValidCreator(creator))
    FailUsage("\"" + creator + "\" is not a creator of four printable characters");
  std::string library = CheckedText(arguments.positional[1], "LIBRARY");
  if (library.empty())
    FailUsage("LIBRARY is empty");
  // The defaults build on each other, so the name has to be settled before folder and title.
  // LIBRARY "lib/X.dll" alone gives "X" for all three; with --name Web all three become "Web".
  std::string name = CheckedOption(arguments, "--name", DefaultName(library));
  std::string folder = CheckedOption(arguments, "--folder", name);
  // Needed for the default as well: a text that is fine as a shown name need not be a plain file
  // name.
  if (!IsPlainFileName(folder))
    FailUsage("the folder \"" + folder + "\" is not a plain file name; give --folder NAME");
  std::string title = CheckedOption(arguments, "--title", name);
  std::string remoteDb = CheckedOption(arguments, "--remote-db", "");
  std::string localFile = CheckedOption(arguments, "--local-file", "");
  // Tested only when given, since the fallback is empty and is never handed to the manager.
  if (arguments.has("--local-file") && !IsPlainFileName(localFile))
    FailUsage("--local-file: \"" + localFile + "\" is not a plain file name");
  // Read as long long but held to the 32-bit range, so the casts below lose nothing; a priority of
  // 3000000000 is refused here.
  long long priority = 2, type = 0;
  if (!ParseInteger(arguments.value("--priority", "2"), INT32_MIN, INT32_MAX, priority))
    FailUsage("--priority takes a whole number");
  if (!ParseInteger(arguments.value("--type", "0"), INT32_MIN, INT32_MAX, type))
    FailUsage("--type takes a whole number");

  // Called for its effect: it makes the folder if needed and throws when the registrations cannot
  // be read. The list it returns is not needed here.
  OpenDataFolder();
  const char *id = creator.c_str();
  // A failure here must not reach the RemoveCreator below: when the creator is registered already,
  // that would delete the existing registration.
  if (int32_t result = RegisterCreator(id, static_cast<int32_t>(type)))
    FailManager("conduits register", result, creator);
  // From here the first result other than zero stops the chain, because each later call runs only
  // while result is still 0.
  int32_t result = SetConduitPriority(id, static_cast<int32_t>(priority));
  if (result == 0)
    result = SetConduitLibrary(id, library.c_str());
  if (result == 0)
    result = SetConduitName(id, name.c_str());
  // Without the option the call is skipped, so the registration keeps whatever RegisterCreator
  // gave it; an option given with an empty value is still passed on.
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
    // Reports the setting that failed; the result of the removal is not looked at.
    FailManager("conduits register", result, creator);
  }
  std::printf("registered %s (%s)\n", id, library.c_str());
  return kExitOk;
}

int List(const Arguments &arguments) {
  RequirePositional(arguments, 0, 0, "conduits list");
  // The rows come out in the order OpenDataFolder returns them; nothing is sorted here.
  std::vector<Registration> registrations = OpenDataFolder();
  if (registrations.empty())
    std::printf("no conduits registered\n");
  for (const Registration &r : registrations) {
    std::printf("%s %s\n", r.creator.c_str(), r.name.c_str());
    std::printf("  library     %s\n", r.library.c_str());
    std::printf("  remote-db   %s\n", r.remoteDb.c_str());
    std::printf("  local-file  %s\n", r.localFile.c_str());
    std::printf("  folder      %s\n", r.folder.c_str());
    std::printf("  title       %s\n", r.title.c_str());
    std::printf("  priority    %d\n", static_cast<int>(r.priority));
    std::printf("  type        %d\n", static_cast<int>(r.type));
  }
  return kExitOk;
}

int Remove(const Arguments &arguments) {
  RequirePositional(arguments, 1, 1, "conduits remove CREATOR");
  const std::string &creator = arguments.positional[0];
  if (!IsValidCreator(creator))
    FailUsage("\"" + creator + "\" is not a creator of four printable characters");
  OpenDataFolder();
  // An unknown creator is not looked up beforehand: the manager's own result tells it, and
  // DescribeResult turns kCondMgrErrNotFound into "is not registered".
  if (int32_t result = RemoveCreator(creator.c_str()))
    FailManager("conduits remove", result, creator);
  std::printf("removed %s\n", creator.c_str());
  return kExitOk;
}

} // namespace

// Expects the words after "conduits", with the action in first place; options before the action
// are not understood, apart from --help.
int RunConduitsCommand(const std::vector<std::string> &words) {
  if (words.empty())
    FailUsage("conduits needs register, list or remove; see hotsync conduits --help");
  std::string action = words[0];
  if (action == "--help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  // Done before the options are parsed, so a mistyped action is reported itself and not through an
  // option it seems not to allow.
  if (action != "register" && action != "list" && action != "remove")
    FailUsage("unknown conduits command \"" + action + "\"; see hotsync conduits --help");
  std::vector<std::string> rest(words.begin() + 1, words.end());
  // Stays empty for list and remove, which makes every option except --help a usage error there.
  std::set<std::string> options;
  if (action == "register")
    options = {"--remote-db", "--local-file", "--name", "--folder",
               "--title",     "--priority",   "--type"};
  Arguments arguments = ParseArguments(rest, options);
  // Comes before the dispatch, so "register --help" prints the usage and does not fail for want of
  // CREATOR and LIBRARY.
  if (arguments.help) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (action == "register")
    return Register(arguments);
  if (action == "list")
    return List(arguments);
  // Only remove is left, since other actions were refused above; a new action needs its own branch
  // before this line.
  return Remove(arguments);
}
