// The handheld's random draws: from the system's randomness, or, while a test fixes the clock,
// from a sequence that the fixed time starts, so that two runs of one input write the same
// bytes on every build.
#include "palm/device_random.h"

#include <random>

#include "platform/clock.h"

namespace palm {
namespace {

// The process's one sequence of draws. std::mt19937's values are the same on every standard
// library; only its own output is used, never a distribution's.
std::mt19937 &Draws() {
  static std::mt19937 draws(ClockIsFixed() ? static_cast<uint32_t>(CurrentTime())
                                           : std::random_device{}());
  return draws;
}

} // namespace

uint32_t NewUniqueIdSeed() {
  return kFirstDrawnSeed + Draws()() % (kLastDrawnSeed - kFirstDrawnSeed + 1);
}

uint32_t NewHandheldUserId() {
  uint32_t id = Draws()();
  return id == 0 ? 1 : id;
}

} // namespace palm
