// A host stopped at every point of a realistic HotSync in each mode, as a kill would stop it: in
// place of each file operation of the Favorites side, of the conduit's own files and of the
// store. Natively only: each stopped run is a child process of its own.
#include <gtest/gtest.h>

#include "tests/run/fault_points.h"

namespace {

// The points whose stopped run loses something or leaves what breaks the next HotSync now, by
// loop as RunPoints prints them (none today): the test's output names each one's operation and
// what it lost.
const std::map<std::string, std::string> kKnownFailures = {};

} // namespace

#if !defined(_WIN32)
TEST(CrashPoints, AHostStoppedAtAnyPointLosesNothing) {
  RunPoints({Fault::Stop}, kKnownFailures);
}
#endif
