// webtray-install: the installer on a terminal. The same HotSync check, the same two
// operations and texts, "Reinstall ?" asked on the terminal; exit 0 on success, 1 on a failure
// it reports, 2 on a bad argument.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/nearest_word.h"
#include "installer/installer.h"
#include "platform/console.h"
#include "platform/terminal_text.h"

namespace {

constexpr const char *kUsage =
    "usage: webtray-install install|uninstall [--yes]\n"
    "\n"
    "install: registers the Web Tray conduit (WTRY) with the Conduit Manager and copies\n"
    "  \"Web Tray.so\" from the working directory (or, without one there, from this program's\n"
    "  folder) into HotSync Manager's folder.\n"
    "uninstall: removes the registration and that copy (but for the library that installs\n"
    "  copy from, when it is run in HotSync Manager's folder).\n"
    "--yes: reinstall over an existing registration without asking. Without a terminal the\n"
    "  question is answered no.\n";

// Answers the question on the terminal; no without one, yes when told so.
bool AskOnTerminal(const std::string &text, bool yes) {
  std::printf("%s [y/N] ", text.c_str());
  if (yes || !StandardInputIsTerminal()) {
    std::printf("%s\n", yes ? "y" : "n (no terminal; --yes reinstalls)");
    std::fflush(stdout);
    return yes;
  }
  std::fflush(stdout);
  std::string answer;
  if (!std::getline(std::cin, answer))
    return false;
  return answer == "y" || answer == "Y" || answer == "yes";
}

InstallerPrompts TerminalPrompts(bool yes) {
  return {
      [](const InstallerMessage &message) {
        std::FILE *stream = message.failure ? stderr : stdout;
        // The installer's texts are Windows-1252, as its message boxes show them.
        std::fprintf(stream, "%s\n", TerminalText(message.text).c_str());
        if (!message.detail.empty())
          std::fprintf(stream, "%s\n", TerminalText(message.detail).c_str());
        std::fflush(stream);
      },
      [yes](const std::string &text) { return AskOnTerminal(text, yes); },
  };
}

int FailUsage(const std::string &why) {
  std::fprintf(stderr, "webtray-install: %s\n%s", why.c_str(), kUsage);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  UseTerminalLocale();
  std::string action;
  bool yes = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (word == "--yes") {
      yes = true;
      continue;
    }
    if (word.size() > 1 && word[0] == '-')
      return FailUsage("unknown option \"" + word + "\"" + DidYouMean(word, {"--yes", "--help"}));
    if (word != "install" && word != "uninstall")
      return FailUsage("unknown action \"" + word + "\"" +
                       DidYouMean(word, {"install", "uninstall"}));
    if (!action.empty())
      return FailUsage("unexpected argument \"" + word + "\"");
    action = word;
  }
  if (action.empty())
    return FailUsage("install or uninstall?");
  InstallerPrompts prompts = TerminalPrompts(yes);
  const ConduitManagerCalls *manager = CheckHotSyncInstalled(prompts);
  if (manager == nullptr)
    return 1;
  return RunChosenAction(*manager, action == "install" ? kActionInstall : kActionUninstall,
                         prompts);
}
