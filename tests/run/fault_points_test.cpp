// A failure at every point of a realistic HotSync in each mode: the k-th file operation (of the
// Favorites side, the conduit's own files or the store) failing as on a full disk or a refused
// file, once or from then on, or the k-th Sync Manager call answering the store's error.
#include <gtest/gtest.h>

#include "tests/run/fault_points.h"

namespace {

// The points whose failing run loses something or leaves what breaks the next HotSync now, by
// loop as RunPoints prints them (none today): the test's output names each one's operation and
// what it lost. Windows counts its file operations otherwise (a profile write is one operation
// there), so a point that fails under wine needs a line of its own under _WIN32.
const std::map<std::string, std::string> kKnownFailures = {};

} // namespace

TEST(FaultPoints, AFailureAtAnyPointLosesNothing) {
  RunPoints({Fault::Fail, Fault::FailRefused, Fault::FailOnward}, kKnownFailures);
}
