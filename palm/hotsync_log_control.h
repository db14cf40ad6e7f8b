// The stand-in HotSync log: the entries the conduit added, in order, for the host to print and
// the tests to check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palm/palm_api.h"

namespace palm {

struct LogEntry {
  std::string text;
  int32_t activity = 0;
  int32_t flag = 0;

  bool operator==(const LogEntry &) const = default;
};

// Adds an entry; a null text is kept as an empty one. Returns kOk, or kErrBadArgument for a
// null text. The HSLOG20 shim exports it under the contract's ordinal.
PALM_API int32_t AddLogEntry(const char *text, int32_t activity, int32_t flag);

PALM_API std::vector<LogEntry> HotSyncLogEntries();
PALM_API void ResetHotSyncLog();

} // namespace palm
