// The record HotSync Manager hands to OpenConduit, and the entry point's signature, shared by
// the conduit library and the host that loads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/sync_manager.h"

// Sync types.
constexpr uint32_t kSyncTypeSynchronize = 0;
constexpr uint32_t kSyncTypeSynchronizeToo = 1;
constexpr uint32_t kSyncTypeHandheldOverwritesDesktop = 2;
constexpr uint32_t kSyncTypeDesktopOverwritesHandheld = 3;

// The conduit reads only these fields; the 64-bit build keeps their order with a pointer-sized
// remoteDbName.
struct SyncProperties {
  uint32_t syncType;       // 0 or 1 synchronise, 2 and 3 the overwrites, others: nothing
  char pathName[256];      // the user's folder for this conduit, ending in a separator
  char localFileName[256]; // the main snapshot file inside pathName
  char notRead[256];
  const char *remoteDbName; // the handheld's main database
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(SyncProperties, syncType) == 0);
static_assert(offsetof(SyncProperties, pathName) == 4);
static_assert(offsetof(SyncProperties, localFileName) == 260);
static_assert(offsetof(SyncProperties, remoteDbName) == 772);
#endif

// OpenConduit(caller, properties): one whole HotSync of one user. caller is HotSync's own
// pointer, only tested for null.
using OpenConduitFunction = int32_t HOTSYNC_CALL (*)(void *caller, SyncProperties &properties);
