// A failure at every point of a realistic HotSync in each mode: the k-th store operation, Sync
// Manager call or file operation failing (the store's error, a full disk, a refused file), once
// or from then on.
#include <gtest/gtest.h>

#include "tests/run/fault_points.h"

namespace {

// The points whose failing run loses something or leaves what breaks the next HotSync now;
// the test's output names each one's operation and what it lost. Windows counts other file
// operations (a profile write is one there), so wine has a list of its own over the spread of
// ks it runs.
const std::map<std::string, std::string> kKnownFailures = {
#if defined(_WIN32)
    {"synchronize: file fail", "21 26 31 36 41 46"},
    {"synchronize: store fail", "29 36 43 50 57 64 71"},
    {"synchronize: call fail", "231 254"},
    {"synchronize: file refused", "21 26 31 36 41 46"},
    {"synchronize: file fail-onward", "1 6 11 16 21 26 31 36 41 46"},
    {"synchronize: store fail-onward", "29 36 43 50 57 64 71"},
    {"desktop overwrites handheld: store fail", "22 43 64 85 106 127 148 169 190 211 232"},
    {"desktop overwrites handheld: call fail", "21 41 61 81 101 121 161 181 221"},
    {"desktop overwrites handheld: store fail-onward", "22 43 64 85 106 127 148 169 190 211 232"},
#else
    {"synchronize: file fail", "19-51 53-57"},
    {"synchronize: store fail", "26-27 33-61 67-71 77"},
    {"synchronize: call fail",
     "7 123 152 181 203 207 221-222 224 226-227 229-257 259-263 265 267-268"},
    {"synchronize: file refused", "19-51 53-57"},
    {"synchronize: file fail-onward", "1-57"},
    {"synchronize: store fail-onward", "26-77"},
    {"handheld overwrites desktop: file fail",
     "199-235/2 238-288/2 291-341/2 344-394/2 397-447/2 450-500/2 503-553/2 556"},
    {"handheld overwrites desktop: file refused",
     "199-235/2 238-288/2 291-341/2 344-394/2 397-447/2 450-500/2 503-553/2 556"},
    {"handheld overwrites desktop: file fail-onward",
     "199-235/2 238-288/2 291-341/2 344-394/2 397-447/2 450-500/2 503-553/2 556"},
    {"desktop overwrites handheld: store fail",
     "15-45 51-77 83-111 117-121 127-155 161-189 195-223 229-250 256"},
    {"desktop overwrites handheld: call fail",
     "7 16-46 48-74 76-104 106-110 112-140 142-170 172-200 202-223 225-226"},
    {"desktop overwrites handheld: store fail-onward", "8-256"},
#endif
};

} // namespace

TEST(FaultPoints, AFailureAtAnyPointLosesNothing) {
  RunPoints({Fault::Fail, Fault::FailRefused, Fault::FailOnward}, kKnownFailures);
}
