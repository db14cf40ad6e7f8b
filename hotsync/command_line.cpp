// The arguments of a command, and the checks that several commands share.
#include "hotsync/command_line.h"

#include <cctype>
#include <filesystem>

#include "palm/host_environment.h"
#include "platform/ansi_path.h"
#include "platform/fold_case.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

// Holds the argument checks and the error path that commands share. FailUsage throws a
// CommandError, so the checks that call it return only when their input passed, and callers have
// no result to test. ParseInteger works differently: it returns false and leaves the wording of
// the error to its caller.
void FailUsage(const std::string &message) {
  throw CommandError{kExitUsage, message};
}

// An option given with an empty value yields that empty value, not fallback.
std::string Arguments::value(const std::string &option, const std::string &fallback) const {
  auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

void RequireUserName(const std::string &user, const char *option) {
  if (!IsPlainFileName(user) || user.size() > 63)
    FailUsage(std::string(option) + ": \"" + TerminalText(user) +
              "\" is not a plain name of at most 63 characters");
}

std::string PathArgument(const std::string &word, const std::string &what) {
  std::string ansi;
  if (!AnsiPathFromArgument(word, ansi))
    FailUsage(what + ": \"" + word + "\" holds a character that Windows-1252, the character set " +
              "of the conduit's names, has no place for");
  return ansi;
}

bool ParseInteger(const std::string &text, long long least, long long most, long long &number) {
  bool negative = !text.empty() && text[0] == '-';
  bool hex = text.size() > 2 && text.compare(0, 2, "0x") == 0;
  size_t start = negative ? 1 : hex ? 2 : 0;
  // Refuses "" and "-", which hold no digits. Eleven characters are enough for -2147483648 and
  // keep value far below the limit of long long, so the loop cannot overflow.
  if (start == text.size() || text.size() > 11)
    return false;
  long long value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    // In "0x1F" the digits 1 and 15 give 1 * 16 + 15 = 31. A bare "0x" does not count as hex, so
    // its x is refused.
    int digit = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(text[i]))
                    ? LowerCase(text[i]) - 'a' + 10
                    : -1;
    if (digit < 0)
      return false;
    value = value * (hex ? 16 : 10) + digit;
  }
  if (negative)
    value = -value;
  if (value < least || value > most)
    return false;
  number = value;
  return true;
}

std::vector<Registration> OpenDataFolder(std::string *dataFolder, DataFolderUse use) {
  std::string folder = HotSyncDataFolder();
  if (folder.empty())
    FailUsage("no data folder: set " + std::string(kHotSyncDataVariable) + " or use --data DIR");
  // Set before the folder is checked, so a reading caller learns the path even when nothing is
  // there.
  if (dataFolder)
    *dataFolder = folder;
  std::vector<Registration> registrations;
  std::error_code error;
  // With the error_code argument this does not throw; a folder that cannot be examined is handled
  // as missing.
  if (!std::filesystem::is_directory(PathFromAnsi(folder), error)) {
    if (use == DataFolderUse::Read)
      return registrations;
    std::filesystem::create_directories(PathFromAnsi(folder), error);
    if (error)
      FailUsage("cannot make the data folder " + TerminalText(folder) + ": " + error.message());
  }
  std::string why;
  if (!LoadRegistrations(folder + kPathSeparator + kRegistrationsFileName, registrations, why))
    FailUsage(TerminalText(why));
  return registrations;
}
