// The last error's text on POSIX: errno through strerror.
#include "platform/last_error.h"

#include <cerrno>
#include <cstring>

std::string LastErrorText() {
  return std::strerror(errno);
}
