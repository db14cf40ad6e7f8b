// What tests do to the folder stores' file operations: count them, and make the k-th one fail
// or end the process right after it, so that a loop over every k shows what a full disk, a file
// in the way or a crash at each point leaves behind.
//
// The counted operations are the ones that change the disk: writing a file (also cutting it
// back), forcing a file or the folder to the disk, renaming and removing. Reads are not counted.
#pragma once

#include <cstdint>

#include "palm/palm_api.h"

namespace palm {

enum class StoreFault {
  Fail,       // the operation fails; a write leaves the first half of its bytes, as a full disk may
  FailOnward, // that one and every later one fail, as on a disk that stays full
  Stop,       // the operation is done and the process ends at once, as if killed (_exit)
};

// The exit code of a process that a Stop ended.
constexpr int kStoppedExitCode = 86;

// The number of counted operations since the last reset.
PALM_API uint32_t StoreOperationCount();

// The k-th counted operation after the last reset (1 is the first) meets `fault`.
PALM_API void InjectStoreFault(uint32_t k, StoreFault fault);

// Counts from 0 again and forgets the injected fault.
PALM_API void ResetStoreFaults();

} // namespace palm
