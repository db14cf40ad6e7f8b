// Spelling a time of the clock in UTC. An object of its own, so that only the programs that
// spell times (the stand-in's host) take the C run-time's UTC conversion along.
#include "platform/clock.h"

std::string UtcTimeText(std::time_t time, const char *format) {
  std::tm parts{};
#if defined(_WIN32)
  gmtime_s(&parts, &time);
#else
  gmtime_r(&time, &parts);
#endif
  char text[64];
  size_t length = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, length);
}
