// The one clock of the conduit and of the stand-in Palm desktop, with the test seam that fixes
// it.
#include "platform/clock.h"

#include <cstdlib>

namespace {

constexpr const char *kFixedTimeVariable = "WEBTRAY_FIXED_TIME";

// The fixed time that value spells, or -1 when it spells none: anything but 1 to 12 decimal
// digits leaves the system's clock in charge.
std::time_t ParseFixedTime(const char *value) {
  if (value == nullptr || *value == '\0')
    return -1;
  long long seconds = 0;
  int digits = 0;
  for (const char *c = value; *c != '\0'; ++c, ++digits) {
    if (*c < '0' || *c > '9' || digits == 12)
      return -1;
    seconds = seconds * 10 + (*c - '0');
  }
  return static_cast<std::time_t>(seconds);
}

} // namespace

std::time_t CurrentTime() {
  std::time_t fixed = ParseFixedTime(std::getenv(kFixedTimeVariable));
  if (fixed >= 0)
    return fixed;
  return std::time(nullptr);
}

bool ClockIsFixed() {
  return ParseFixedTime(std::getenv(kFixedTimeVariable)) >= 0;
}
