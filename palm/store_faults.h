// How a test reaches the count of the folder stores' file operations. The store writes through
// the platform's durable files, which count each operation that changes the disk and meet the
// tests' faults (platform/file_faults.h). The core library (palmcore) is a shared library that
// links its own copy of the platform, as every program of the tree links its own, so its count
// is apart from the test's until the test joins it to its switch; from then on the store's
// operations and the test's own (the conduit's, the Favorites side's) count in one switch, in
// the one order in which they happen, and InjectFileFault drives them all.
#pragma once

#include "palm/palm_api.h"

struct FileFaultSwitch;

namespace palm {

// From now on the store counts its file operations in `shared` (a test's
// CurrentFileFaultSwitch()), or in the core library's own switch again when it is null.
PALM_API void CountStoreFileOperationsIn(FileFaultSwitch *shared);

} // namespace palm
