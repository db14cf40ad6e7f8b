// The exports through which HotSync Manager lists the conduit: its name, its version and the
// few items of information it asks for.
#pragma once

#include <cstdint>

#include "api/sync_manager.h" // HOTSYNC_CALL

// The name HotSync shows for the conduit, also the text of the end-of-run log entry.
constexpr const char *kConduitDisplayName = "Web Tray";
constexpr uint32_t kConduitVersion = 0x0101;
// What request 1 of GetConduitInfo answers (HotSync's own meaning).
constexpr uint32_t kConduitMfcVersion = 0x500;

extern "C" {
// Sets the first size bytes of name to zero and copies at most size - 1 characters of the
// conduit name into them, so the result ends in a NUL. A size of 0 writes nothing. 0.
int32_t HOTSYNC_CALL GetConduitName(char *name, uint16_t size);

// 0x0101.
uint32_t HOTSYNC_CALL GetConduitVersion();

// Answers request into output, whose size *size gives (read, never written): 0 the display
// name, for an input ConduitInfoRequest of format 1 and size 80; 1 the value 0x500; 2 the
// default sync action, synchronise (0); both of these need a size of 4. A bad call writes
// nothing and answers HotSync's code, checked in this order: no output 0x1071, no size 0x1077,
// request 0 without input 0x1074 or with another input 0x1075, request 1 or 2 with a size
// other than 4 0x1073, any other request 0x1070.
int32_t HOTSYNC_CALL GetConduitInfo(int32_t request, const void *input, void *output,
                                    const uint32_t *size);
}
