// hotsync: the stand-in HotSync Manager. Keeps the Conduit Manager's registrations, runs a
// HotSync of one user through the registered conduits, and prepares handhelds kept as .pdb
// files the way the handheld application changes them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "palm/host/command_line.h"
#include "palm/host/host_environment.h"

namespace {

// The program's entry: main gathers the words, Run takes off a leading --data and passes the rest
// to the conduits, sync or handheld command. The data folder travels through the environment
// rather than as an argument, so it must be set before a command starts. Errors come back as
// exceptions, which main turns into one line on stderr and an exit code.
constexpr const char *kUsage =
    "usage: hotsync [--data DIR] COMMAND ...\n"
    "\n"
    "The stand-in HotSync Manager.\n"
    "\n"
    "Commands:\n"
    "  conduits register|list|remove ...   the Conduit Manager's registrations\n"
    "  sync --handheld DIR ...              one HotSync of one user through every registered "
    "conduit\n"
    "  handheld init|list|add|remove|rename-category|edit DIR ...\n"
    "                                       change a handheld as its Web Tray application would\n"
    "Every command has --help.\n"
    "\n"
    "Options:\n"
    "  --data DIR   the data folder: registrations (conduits.txt) and each user's folders;\n"
    "               made when missing. Default: $WEBTRAY_HOTSYNC_DATA, else on Windows\n"
    "               %APPDATA%\\webtray-hotsync, elsewhere $XDG_DATA_HOME/webtray-hotsync or\n"
    "               ~/.local/share/webtray-hotsync. --data sets WEBTRAY_HOTSYNC_DATA for the\n"
    "               Conduit Manager library and the conduits it runs.\n"
    "\n"
    "Exit status: 0 done; 1 a conduit failed or the Conduit Manager refused (its code is\n"
    "printed); 2 a bad argument, a missing folder or an unreadable file, and nothing changed.\n";

int Run(std::vector<std::string> words) {
  // Looked for in first place only; a --data after the command's name stays among the words that
  // the command receives.
  if (words.size() >= 2 && words[0] == "--data") {
    if (words[1].empty())
      FailUsage("--data needs a folder");
    if (!SetEnvironmentValue(kHotSyncDataVariable, words[1]))
      FailUsage("cannot set " + std::string(kHotSyncDataVariable));
    // Removes the option and its value, so "--data D sync" goes on with "sync" as the command.
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty())
    FailUsage("no command; see hotsync --help");
  std::string command = words[0];
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (command == "--help" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (command == "conduits")
    return RunConduitsCommand(rest);
  if (command == "sync")
    return RunSyncCommand(rest);
  if (command == "handheld")
    return RunHandheldCommand(rest);
  // Reached when --data stands alone, as the test at the top wants two words.
  if (command == "--data")
    FailUsage("--data needs a folder");
  // FailUsage does not return, so no exit code is needed after it.
  FailUsage("unknown command \"" + command + "\"; see hotsync --help");
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    int code = Run(words);
    std::fflush(stdout);
    return code;
  } catch (const CommandError &error) {
    // Sends buffered output ahead of the error line, which keeps the two in order when both
    // streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "hotsync: %s\n", error.message.c_str());
    return error.exitCode;
  } catch (const std::exception &error) {
    // Exceptions other than CommandError, such as a failed allocation, carry no exit code of their
    // own and end with kExitFailed.
    std::fflush(stdout);
    std::fprintf(stderr, "hotsync: %s\n", error.what());
    return kExitFailed;
  }
}
