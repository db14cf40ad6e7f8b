// The HotSync log as the conduit writes to it: the user's view of what a run did.
//
// On Windows imported from HSLOG20.dll by ordinal 52 (HSLOG20.def); elsewhere from the
// stand-in shared library of palm/.
#pragma once

#include <cstdint>

#include "api/sync_manager.h"

// Activity codes the conduit passes.
constexpr int32_t kActivityStart = 19;       // the run has started; empty text
constexpr int32_t kActivityEnd = 20;         // the run has ended; the conduit's name
constexpr int32_t kActivityWarning = 22;     // a warning or error for the user
constexpr int32_t kActivityReadFailed = 8;   // reading from the handheld failed; empty text
constexpr int32_t kActivityWriteFailed = 11; // writing the header back failed; empty text
constexpr int32_t kActivityText = -1;        // a plain text line

extern "C" {
// Ordinal 52. Adds an entry (text, may be empty; activity; flag, always 0). Result not used.
int32_t HOTSYNC_CALL HotSyncLogAdd(const char *text, int32_t activity, int32_t flag);
}
