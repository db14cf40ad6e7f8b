// What every hotsync command shares: its arguments, its errors and its exit codes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "palm/host/registrations.h" // IsPlainFileName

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

// A command's words split into options and positional arguments. "--help" anywhere sets
// help; "--" ends the options.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options; // by name, with its leading "--"
  bool help = false;

  bool has(const std::string &option) const { return options.count(option) != 0; }
  // The option's value, or fallback when it is not given.
  std::string value(const std::string &option, const std::string &fallback = "") const;
};

// Splits words; every option takes one value and must be one of allowed. Throws a usage
// error for an unknown option, a repeated one or one without its value.
Arguments ParseArguments(const std::vector<std::string> &words,
                         const std::set<std::string> &allowed);

// Throws a usage error unless the count of positional arguments lies within [least, most].
void RequirePositional(const Arguments &arguments, size_t least, size_t most, const char *usage);

// A whole number within [least, most]: decimal, optionally signed, or hexadecimal after "0x".
bool ParseInteger(const std::string &text, long long least, long long most, long long &number);

// The commands, each given the words after its own name.
int RunConduitsCommand(const std::vector<std::string> &words);
int RunSyncCommand(const std::vector<std::string> &words);
int RunHandheldCommand(const std::vector<std::string> &words);

// Makes the data folder when it is missing (a HotSync Manager that runs is installed) and
// reads its registrations, in their order; throws a usage error when the folder cannot be had
// or its registrations file cannot be read.
std::vector<Registration> OpenDataFolder(std::string *dataFolder = nullptr);
