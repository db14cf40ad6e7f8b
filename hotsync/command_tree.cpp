// Parsing the hotsync command line with CLI11, and turning its complaints into one line each
// that says what was wrong, what was perhaps meant and where the help is.
#include "hotsync/command_tree.h"

#include <algorithm>
#include <cstdio>

#include "cli/nearest_word.h"
#include "hotsync/command_line.h"
#include "platform/terminal_text.h"

namespace {

// Every command shares these: options of the groups above it may follow it, a word it does not
// know is ours to report (with a suggestion), and at most one command follows a group.
void ShareSettings(CLI::App &app) {
  app.allow_extras();
  app.fallthrough();
  app.require_subcommand(0, 1);
}

// "hotsync handheld add": the command's words as a user types them.
std::string PathOf(const CLI::App &app) {
  std::string path = app.get_name();
  for (const CLI::App *parent = app.get_parent(); parent; parent = parent->get_parent())
    path = parent->get_name() + " " + path;
  return path;
}

// The long option names of app and of the groups above it, whose options may follow it.
std::vector<std::string> OptionNames(const CLI::App &app) {
  std::vector<std::string> names;
  for (const CLI::App *at = &app; at; at = at->get_parent()) {
    for (const CLI::Option *option : at->get_options()) {
      for (const std::string &name : option->get_lnames())
        names.push_back("--" + name);
    }
  }
  return names;
}

std::vector<std::string> CommandNames(const CLI::App &app) {
  std::vector<std::string> names;
  for (const CLI::App *command : app.get_subcommands([](const CLI::App *) { return true; }))
    names.push_back(command->get_name());
  return names;
}

// The command the line went deepest into.
const CLI::App &DeepestCommand(const CLI::App &root) {
  const CLI::App *app = &root;
  while (!app->get_subcommands().empty())
    app = app->get_subcommands().front();
  return *app;
}

[[noreturn]] void FailWithHelp(const CLI::App &app, const std::string &message) {
  FailUsage(message + "; see " + PathOf(app) + " --help");
}

// The first word that the line gave app or a group above it and that none of them took: an
// unknown option or command, with the nearest known one, or an argument too many.
void FailOnUnknownWords(const CLI::App &app, bool runs) {
  for (const CLI::App *at = &app; at; at = at->get_parent()) {
    // CLI11 keeps the "--" that ends the options among the words it did not take.
    std::vector<std::string> extras = at->remaining();
    std::erase(extras, "--");
    if (extras.empty())
      continue;
    const std::string &word = extras.front();
    if (word.size() > 1 && word[0] == '-')
      FailWithHelp(app, "unknown option \"" + word + "\"" + DidYouMean(word, OptionNames(app)));
    if (!runs)
      FailWithHelp(app, "unknown command \"" + word + "\"" + DidYouMean(word, CommandNames(app)));
    FailWithHelp(app, "unexpected argument \"" + word + "\"");
  }
}

// A usage error from what CLI11 refused, in the words of this program.
[[noreturn]] void FailParse(const CLI::App &root, const CLI::ParseError &error, bool runs) {
  const CLI::App &app = DeepestCommand(root);
  // A mistyped option is what makes the one it was meant for missing ("--hanheld").
  if (error.get_name() == "RequiredError")
    FailOnUnknownWords(app, runs);
  std::string what = error.what();
  if (error.get_name() == "ArgumentMismatch") {
    std::string option = what.substr(0, what.find(':'));
    if (what.find("missing") != std::string::npos)
      FailWithHelp(app, option + " needs a value");
    FailWithHelp(app, option + " is given more than once");
  }
  if (error.get_name() == "RequiredError")
    FailWithHelp(app, "missing " + what.substr(0, what.find(" is required")));
  FailWithHelp(app, what);
}

// The value as the command takes it: a path (an option of type DIR or FILE, a positional DIR,
// FILE or LIBRARY) in the form the system passes paths around; a HotSync user (--user), which
// the handheld keeps and the data folder is named by, in the handheld's character set; any other
// value as it is (the commands that store texts on the handheld convert them).
std::string ArgumentValue(const CLI::Option &option, const std::string &value) {
  static const char *const kPathNames[] = {"DIR", "FILE", "LIBRARY"};
  const bool positional = option.get_positional();
  const std::string &kind = positional ? option.get_name() : option.get_type_name();
  const std::string name = positional ? kind : "--" + option.get_lnames().front();
  for (const char *path : kPathNames) {
    if (kind == path)
      return PathArgument(value, name);
  }
  if (name == "--user") {
    std::string user, why;
    if (!HandheldText(value, user, why))
      FailUsage(name + ": " + why);
    return user;
  }
  return value;
}

} // namespace

CommandTree::CommandTree(const std::string &name, const std::string &description,
                         const std::string &versionText)
    : root_(description, name) {
  ShareSettings(root_);
  root_.set_version_flag("--version", versionText, "Print the version and exit");
}

CLI::App &CommandTree::addGroup(CLI::App &parent, const std::string &name,
                                const std::string &description) {
  CLI::App &group = *parent.add_subcommand(name, description);
  ShareSettings(group);
  return group;
}

CLI::App &CommandTree::addCommand(CLI::App &parent, const std::string &name,
                                  const std::string &description, CommandRun run) {
  CLI::App &command = *parent.add_subcommand(name, description);
  ShareSettings(command);
  runs_[&command] = std::move(run);
  return command;
}

std::optional<ChosenCommand> CommandTree::parse(const std::vector<std::string> &words) {
  // CLI11 takes the words last first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    root_.parse(reversed);
  } catch (const CLI::CallForHelp &) {
    std::fputs(root_.help().c_str(), stdout);
    return std::nullopt;
  } catch (const CLI::CallForVersion &) {
    std::printf("%s\n", root_.version().c_str());
    return std::nullopt;
  } catch (const CLI::ParseError &error) {
    FailParse(root_, error, runs_.count(&DeepestCommand(root_)) != 0);
  }

  const CLI::App &app = DeepestCommand(root_);
  FailOnUnknownWords(app, runs_.count(&app) != 0);
  auto run = runs_.find(&app);
  if (run != runs_.end())
    return ChosenCommand{run->second, ArgumentsOf(app)};
  std::vector<std::string> names = CommandNames(app);
  std::string list;
  for (size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  if (&app == &root_)
    FailWithHelp(app, "no command; give " + list);
  FailWithHelp(app, app.get_name() + " needs " + list);
}

Arguments ArgumentsOf(const CLI::App &app) {
  Arguments arguments;
  for (const CLI::Option *option : app.get_options()) {
    if (option->count() == 0)
      continue;
    if (option->get_positional()) {
      for (const std::string &value : option->results())
        arguments.positional.push_back(ArgumentValue(*option, value));
      continue;
    }
    std::string name = "--" + option->get_lnames().front();
    if (option->get_expected_max() == 0)
      arguments.flags.insert(name);
    else
      arguments.options[name] = ArgumentValue(*option, option->results().front());
  }
  return arguments;
}
