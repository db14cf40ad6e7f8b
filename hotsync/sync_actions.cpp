// The actions file: a heading line, then one line a user and conduit with the standing and the
// next action ("-" for none), the fields separated by tabs (no name holds one).
#include "hotsync/sync_actions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/environment.h"
#include "platform/last_error.h"
#include "platform/terminal_text.h"

namespace {

// LoadSyncActions compares this whole line, so changing the text makes it reject every file saved
// with the old one.
constexpr const char *kHeading = "# webtray-hotsync sync actions 1";

// Empty fields are kept, so "a\t\tb" gives three and a line without a tab gives one; the loader's
// test for exactly four fields relies on that.
std::vector<std::string> SplitTabs(const std::string &line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

bool ParseAction(const std::string &text, std::optional<int32_t> &action) {
  if (text == "-") {
    action.reset();
    return true;
  }
  char *end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // An empty text needs its own test, since strtol stops at its terminator just as after a
  // complete number; "6x" fails because end stops at the x.
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
    return false;
  action = static_cast<int32_t>(value);
  return true;
}

std::string FormatAction(const std::optional<int32_t> &action) {
  return action ? std::to_string(*action) : "-";
}

} // namespace

bool LoadSyncActions(const std::string &file, SyncActionTable &table, std::string &error) {
  table.clear();
  std::error_code missing;
  if (!std::filesystem::exists(PathFromAnsi(file), missing))
    return true;
  std::ifstream in(PathFromAnsi(file), std::ios::binary);
  std::string line;
  // An empty file fails getline without setting bad, so it passes here and is turned down by the
  // heading test below.
  if (!in || (!std::getline(in, line) && in.bad())) {
    error = TerminalText(file) + ": cannot be read: " + LastErrorText();
    return false;
  }
  // The stream is binary, so a CRLF line still carries its "\r" here.
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line != kHeading) {
    error = TerminalText(file) + ": not a sync actions file";
    return false;
  }
  for (unsigned number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty())
      continue;
    std::vector<std::string> fields = SplitTabs(line);
    ConduitActions actions;
    if (fields.size() != 4 || !IsPlainFileName(fields[0]) || !IsValidCreator(fields[1]) ||
        !ParseAction(fields[2], actions.standing) || !ParseAction(fields[3], actions.next)) {
      error = TerminalText(file) + ":" + std::to_string(number) + ": not a sync actions line";
      // Lines already read are dropped, so a failed load leaves no partial table.
      table.clear();
      return false;
    }
    // A later line for the same user and creator replaces the earlier one.
    table[{fields[0], fields[1]}] = actions;
  }
  // The loop ends alike at the end of the file and on a read error; only bad() tells them apart.
  if (in.bad()) {
    error = TerminalText(file) + ": cannot be read: " + LastErrorText();
    table.clear();
    return false;
  }
  return true;
}

bool SaveSyncActions(const std::string &file, const SyncActionTable &table, std::string *why) {
  std::ostringstream text;
  text << kHeading << "\n";
  for (const auto &[key, actions] : table) {
    // Sync's lookup with operator[] adds empty entries; skipping them loses nothing, as an absent
    // pair loads as no choice.
    if (actions.standing || actions.next)
      text << key.first << "\t" << key.second << "\t" << FormatAction(actions.standing) << "\t"
           << FormatAction(actions.next) << "\n";
  }
  if (ReplaceFileContents(file, text.str(), why))
    return true;
  if (why)
    *why = TerminalText(*why);
  return false;
}

// Any kind other than permanent sets only next: with standing 2, a temporary 3 runs once, then 2
// applies again.
void KeepChosenAction(ConduitActions &actions, int32_t action, int32_t preferenceKind) {
  if (preferenceKind == kPreferenceKindPermanent) {
    actions.standing = action;
    actions.next.reset();
    return;
  }
  actions.next = action;
}

// Presence decides, not value: a next of 0 wins over a standing 2. Nothing is cleared here; Sync
// resets next and saves the table before running the conduit.
int32_t ActionForNextHotSync(const ConduitActions &actions) {
  if (actions.next)
    return *actions.next;
  return actions.standing.value_or(0);
}

std::string SyncActionName(int32_t action) {
  switch (action) {
  case 0:
  case 1:
    return "synchronize";
  case 2:
    return "handheld-overwrites-desktop";
  case 3:
    return "desktop-overwrites-handheld";
  case kSyncActionDoNothingValue:
    return "do-nothing";
  default:
    return "sync type " + std::to_string(action);
  }
}
