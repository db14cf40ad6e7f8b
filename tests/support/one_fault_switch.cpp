// One switch for the file operations of a test process, linked into every test binary. The
// stand-in desktop's core library holds a copy of the platform of its own, and with it a count
// of its own (platform/file_faults.h); it is joined to this binary's switch before any test
// runs, so that InjectFileFault, FileOperationCount and the names of the operations reach the
// store's operations as they reach the conduit's and the Favorites side's, in one order.
#include "palm/store_faults.h"
#include "platform/file_faults.h"

namespace {

struct StoreCountJoined {
  StoreCountJoined() { palm::CountStoreFileOperationsIn(&CurrentFileFaultSwitch()); }
};

const StoreCountJoined storeCountJoined;

} // namespace
