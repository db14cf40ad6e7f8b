// What the stand-in handheld draws at random, as a device does: where a new database's record
// unique ids start, and the id of a user given to the handheld.
#pragma once

#include <cstdint>

#include "palm/palm_api.h"

namespace palm {

// Where the record unique ids of a database created now start: drawn afresh for each new
// database, so that a database made again (a handheld initialised anew) gives its records other
// ids than before, and so can be told from the old one. Within [kFirstDrawnSeed,
// kLastDrawnSeed]: never 0, with room for many records before the ids wrap.
PALM_API uint32_t NewUniqueIdSeed();
constexpr uint32_t kFirstDrawnSeed = 0x001000;
constexpr uint32_t kLastDrawnSeed = 0xEFFFFF;

// The id of a HotSync user given to the handheld now: never 0.
PALM_API uint32_t NewHandheldUserId();

} // namespace palm
