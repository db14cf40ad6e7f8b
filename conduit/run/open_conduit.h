// The conduit's entry point: one whole HotSync between the handheld and the Favorites folder.
#pragma once

#include <cstdint>

#include "api/sync_properties.h"

extern "C" {
// Runs one HotSync of the sync type in properties. caller is HotSync's own pointer, only tested
// for null. 0 for a completed run (also for a sync type that asks for none); -1 for a null
// caller or a Sync Manager older than 2.2; 0x4001 when the Favorites folder cannot be used or
// read or memory runs out; otherwise the code of the registration, of the handheld read or of
// the applied changes. Every failure adds its message to the HotSync log.
int32_t HOTSYNC_CALL OpenConduit(void *caller, SyncProperties &properties);
}
