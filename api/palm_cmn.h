// The two operations of PalmCmn.dll that the conduit's start-up calls: loading and releasing
// the conduit's language resource library. On Windows they are imported by ordinal (2 and 3,
// api/palmcmn.def); natively they come from the stand-in shared library of palm/.
#pragma once

#include <cstdint>

#include "api/sync_manager.h" // HOTSYNC_CALL

extern "C" {
// Ordinal 2: loads the resource library fileName for the module that asks (found beside it);
// notRead may be filled and is never read by the conduit. The library's module handle, or
// null when it cannot be loaded.
void *HOTSYNC_CALL PalmLoadResourceLibrary(const char *fileName, void *module, uint32_t *notRead);
// Ordinal 3: releases a library that ordinal 2 returned; module is the module that asked.
int32_t HOTSYNC_CALL PalmFreeResourceLibrary(void *library, void *module);
}
