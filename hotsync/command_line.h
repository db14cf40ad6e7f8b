// What every hotsync command shares: its arguments, its errors and its exit codes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "palm/registrations.h" // IsPlainFileName

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // a conduit failed, or the Conduit Manager refused the change
constexpr int kExitUsage = 2;  // a bad argument, a missing folder or an unreadable file

// A failure that ends the command: one line on stderr, the exit code, nothing changed.
struct CommandError {
  int exitCode;
  std::string message;
};

// Throws the usage error message (exit code 2).
[[noreturn]] void FailUsage(const std::string &message);

// What the line gave one command: its positional arguments in order, the values of its options
// and the flags it set, each by name with its leading "--".
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::set<std::string> flags;

  bool has(const std::string &option) const { return options.count(option) != 0; }
  bool flag(const std::string &name) const { return flags.count(name) != 0; }
  // The option's value, or fallback when it is not given.
  std::string value(const std::string &option, const std::string &fallback = "") const;
};

// Throws a usage error that names option unless user is a plain name of at most 63
// characters, as HotSync user names are.
void RequireUserName(const std::string &user, const char *option);

// The path that word, as the command line gave it, names, in the form the system passes paths
// around (ansi_path.h); a usage error that names the argument, what, when a part of it holds a
// character that Windows-1252 cannot, as no file of the system can then be reached through it.
std::string PathArgument(const std::string &word, const std::string &what);

// A whole number within [least, most]: decimal, optionally signed, or hexadecimal after "0x".
bool ParseInteger(const std::string &text, long long least, long long most, long long &number);

class CommandTree;
// Each adds its commands to the tree.
void AddConduitsCommands(CommandTree &tree);
void AddSyncCommand(CommandTree &tree);
void AddLogCommand(CommandTree &tree);
void AddHandheldCommands(CommandTree &tree);
void AddRestoreCommand(CommandTree &tree); // under handheld
// After AddHandheldCommands, whose group takes its export command.
void AddBookmarkFileCommands(CommandTree &tree);

// Whether a command that finds no data folder makes one: only a command that writes there does,
// for a data folder that exists is a HotSync Manager installed.
enum class DataFolderUse { Read, Write };

// Reads the data folder's registrations, in their order; a missing data folder holds none, and
// is made first for DataFolderUse::Write. Throws a usage error when the folder cannot be had or
// its registrations file cannot be read.
std::vector<Registration> OpenDataFolder(std::string *dataFolder = nullptr,
                                         DataFolderUse use = DataFolderUse::Read);
