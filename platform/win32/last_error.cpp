// The last error on Windows, and its text: GetLastError through FormatMessageA, in the system's
// language, without the period and line break that end the system's messages.
#include "platform/last_error.h"

#include <windows.h>

#include <cerrno>

std::string LastErrorText() {
  DWORD error = GetLastError();
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty())
    return "error " + std::to_string(error);
  return message;
}

void SetLastErrorCode(int error) {
  errno = error;
  switch (error) {
  case ENOSPC:
    SetLastError(ERROR_DISK_FULL);
    return;
  case EACCES:
    SetLastError(ERROR_ACCESS_DENIED);
    return;
  case EMFILE:
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return;
  default:
    SetLastError(ERROR_IO_DEVICE);
    return;
  }
}

KeptLastError::KeptLastError() : errno_(errno), systemError_(GetLastError()) {}

KeptLastError::~KeptLastError() {
  errno = errno_;
  SetLastError(systemError_);
}
