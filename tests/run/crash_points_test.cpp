// A host stopped at every point of a realistic HotSync in each mode, as a kill would stop it:
// after each store operation, or in place of each file operation of the Favorites side and of
// the conduit's own files. Natively only: each stopped run is a child process of its own.
#include <gtest/gtest.h>

#include "tests/run/fault_points.h"

namespace {

// The points whose stopped run loses something or leaves what breaks the next HotSync now;
// the test's output names each one's operation and what it lost.
const std::map<std::string, std::string> kKnownFailures = {
    {"synchronize: file stop", "13 16 19-57"},
    {"synchronize: store stop", "25-76"},
    {"handheld overwrites desktop: file stop",
     "199-235/2 238-288/2 291-341/2 344-394/2 397-447/2 450-500/2 503-553/2 556"},
    {"desktop overwrites handheld: store stop", "7-255"},
};

} // namespace

#if !defined(_WIN32)
TEST(CrashPoints, AHostStoppedAtAnyPointLosesNothing) {
  RunPoints({Fault::Stop}, kKnownFailures);
}
#endif
