// The hotsync command line as a tree of commands parsed by CLI11: groups ("conduits",
// "handheld") hold commands, a command declares its positional arguments and options with
// CLI11's own calls and runs with what the line gave it.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hotsync/command_line.h"

// What a command runs once the whole line is parsed; its result is the exit code.
using CommandRun = std::function<int(const Arguments &)>;

// The command a line names, with the arguments it was given.
struct ChosenCommand {
  CommandRun run;
  Arguments arguments;
};

class CommandTree {
public:
  // The program `name` with -h/--help at every level and --version printing versionText.
  CommandTree(const std::string &name, const std::string &description,
              const std::string &versionText);

  CLI::App &root() { return root_; }

  // A group of commands under parent; given alone it is a usage error that names its commands.
  CLI::App &addGroup(CLI::App &parent, const std::string &name, const std::string &description);

  // A command under parent. Declare its positional arguments ("DIR") and options ("--user",
  // flags too) on the returned app with CLI11's add_option and add_flag, without variables:
  // Arguments carries them by name, the positional ones in the order they were declared.
  CLI::App &addCommand(CLI::App &parent, const std::string &name, const std::string &description,
                       CommandRun run);

  // Parses words (without the program's name). Nothing when the line asked for help or the
  // version, which are printed on stdout; throws a usage error (exit code 2) for a line that
  // names no command, an unknown command or option (with the nearest name, when one is close),
  // a missing or surplus argument.
  std::optional<ChosenCommand> parse(const std::vector<std::string> &words);

private:
  CLI::App root_;
  std::map<const CLI::App *, CommandRun> runs_;
};

// The words the line gave an app: its positional arguments, values and flags.
Arguments ArgumentsOf(const CLI::App &app);
