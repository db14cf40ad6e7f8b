// hotsync: the stand-in HotSync Manager. Keeps the Conduit Manager's registrations, runs a
// HotSync of one user through the registered conduits, and prepares handhelds kept as .pdb
// files the way the handheld application changes them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "palm/host_environment.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/terminal_text.h"

namespace {

constexpr const char *kDescription =
    "The stand-in HotSync Manager: keeps the Conduit Manager's registrations, runs a HotSync of\n"
    "one user through every registered conduit, and changes a handheld kept as .pdb files as\n"
    "its Web Tray application would. Every command has -h/--help.";

constexpr const char *kFooter =
    "Exit status: 0 done; 1 a conduit failed or the Conduit Manager refused (its code is\n"
    "printed); 2 a bad argument, a missing folder or an unreadable file, and nothing changed.";

constexpr const char *kVersion = "hotsync 1.1 (stand-in HotSync Manager for the Web Tray conduit)";

int Run(const std::vector<std::string> &words) {
  CommandTree tree("hotsync", kDescription, kVersion);
  CLI::App &root = tree.root();
  root.footer(kFooter);
  CLI::Option *data =
      root.add_option("--data", "the data folder: registrations (conduits.txt) and each\n"
                                "user's folders; made when missing. Default:\n"
                                "$WEBTRAY_HOTSYNC_DATA, else on Windows\n"
                                "%APPDATA%\\webtray-hotsync, elsewhere\n"
                                "$XDG_DATA_HOME/webtray-hotsync or\n"
                                "~/.local/share/webtray-hotsync");
  data->type_name("DIR");
  AddConduitsCommands(tree);
  AddSyncCommand(tree);
  AddLogCommand(tree);
  AddHandheldCommands(tree);
  AddRestoreCommand(tree);
  AddBookmarkFileCommands(tree);

  std::optional<ChosenCommand> chosen = tree.parse(words);
  if (!chosen)
    return kExitOk;
  if (data->count() != 0) {
    // For the Conduit Manager library and the conduits the command runs, too.
    const std::string folder = PathArgument(data->results().front(), "--data");
    if (folder.empty())
      FailUsage("--data needs a folder");
    if (!SetEnvironmentValue(kHotSyncDataVariable, folder))
      FailUsage("cannot set " + std::string(kHotSyncDataVariable));
  }
  return chosen->run(chosen->arguments);
}

} // namespace

int main(int argc, char **argv) {
  UseTerminalLocale();
  // Lines end in "\n" alone on Windows too, as the native build writes them.
  WriteStandardStreamsAsBinary();
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    int code = Run(words);
    std::fflush(stdout);
    return code;
  } catch (const CommandError &error) {
    std::fflush(stdout);
    std::fprintf(stderr, "hotsync: %s\n", error.message.c_str());
    return error.exitCode;
  } catch (const std::exception &error) {
    std::fflush(stdout);
    std::fprintf(stderr, "hotsync: %s\n", error.what());
    return kExitFailed;
  }
}
