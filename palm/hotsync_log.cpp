// The stand-in HotSync log: the entries in the order they were added.
#include "palm/hotsync_log_control.h"

#include "palm/errors.h"

namespace palm {
namespace {

std::vector<LogEntry> &Entries() {
  static std::vector<LogEntry> entries;
  return entries;
}

} // namespace

int32_t AddLogEntry(const char *text, int32_t activity, int32_t flag) {
  try {
    Entries().push_back({text == nullptr ? "" : text, activity, flag});
    return text == nullptr ? kErrBadArgument : kOk;
  } catch (...) {
    return kErrInternal;
  }
}

std::vector<LogEntry> HotSyncLogEntries() {
  return Entries();
}

void ResetHotSyncLog() {
  Entries().clear();
}

} // namespace palm
