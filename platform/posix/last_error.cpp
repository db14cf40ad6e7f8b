// The last error on POSIX: errno, told through strerror.
#include "platform/last_error.h"

#include <cerrno>
#include <cstring>

std::string LastErrorText() {
  return std::strerror(errno);
}

void SetLastErrorCode(int error) {
  errno = error;
}

KeptLastError::KeptLastError() : errno_(errno), systemError_(0) {}

KeptLastError::~KeptLastError() {
  errno = errno_;
}
