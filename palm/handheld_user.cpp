// The handheld's user file: "name NAME" and "id N" lines.
#include "palm/handheld_user.h"

#include "palm/device_random.h"
#include "palm/store_files.h"
#include "platform/last_error.h"

namespace palm {
namespace {

// Reads and writes the two-line user file of a handheld's folder. Saving draws an id, writes the
// name line and the id line to a ".new" file and renames that over the old file. Loading takes the
// lines back in the same order and fills the user's fields only once both have passed.
constexpr const char *kNamePrefix = "name ";
constexpr const char *kIdPrefix = "id ";

std::string UserFile(const std::string &folder) {
  return folder + "/" + kHandheldUserFileName;
}

// The line's text after prefix, or false.
bool TakeLine(const std::string &bytes, size_t &at, const std::string &prefix, std::string *text) {
  size_t end = bytes.find('\n', at);
  // A line without its line feed is refused, so a file that stops inside a line does not load.
  if (end == std::string::npos || bytes.compare(at, prefix.size(), prefix) != 0)
    return false;
  // With "id 42\r\n" at 0, end is 6 and stop is 5, which leaves "42" after the three-character
  // prefix.
  size_t stop = end > at && bytes[end - 1] == '\r' ? end - 1 : end;
  *text = bytes.substr(at + prefix.size(), stop - at - prefix.size());
  at = end + 1;
  return true;
}

} // namespace

bool LoadHandheldUser(const std::string &folder, HandheldUser *user, std::string *why) {
  std::string file = UserFile(folder);
  *user = HandheldUser();
  if (!IsFile(file))
    return true;
  std::string bytes, name, id;
  if (!ReadFileBytes(file, &bytes)) {
    *why = file + ": cannot be read: " + LastErrorText();
    return false;
  }
  size_t at = 0;
  bool sound = TakeLine(bytes, at, kNamePrefix, &name) && TakeLine(bytes, at, kIdPrefix, &id) &&
               !name.empty() && !id.empty() && id.size() <= 10 &&
               id.find_first_not_of("0123456789") == std::string::npos;
  // The tests above leave one to ten digits, so stoull cannot throw here; 4294967295 passes and
  // 4294967296 is refused.
  if (!sound || std::stoull(id) > UINT32_MAX) {
    *why = file + ": not a HotSync user file";
    return false;
  }
  user->name = name;
  user->id = static_cast<uint32_t>(std::stoull(id));
  return true;
}

bool SaveHandheldUser(const std::string &folder, const std::string &name, HandheldUser *user,
                      std::string *why) {
  HandheldUser drawn{name, NewHandheldUserId()};
  std::string file = UserFile(folder);
  std::string fresh = file + ".new";
  std::string bytes = kNamePrefix + name + "\r\n" + kIdPrefix + std::to_string(drawn.id) + "\r\n";
  if (!WriteFileDurably(fresh, bytes) || !RenameOver(fresh, file) || !FlushFolder(folder)) {
    *why = file + ": cannot be written: " + LastErrorText();
    // Comes after *why is built, because removing the file could replace the error that
    // LastErrorText reports.
    RemoveFile(fresh);
    return false;
  }
  *user = drawn;
  return true;
}

} // namespace palm
