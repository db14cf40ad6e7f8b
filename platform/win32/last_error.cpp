// The last error's text on Windows: GetLastError through FormatMessageA, in the system's
// language, without the period and line break that end the system's messages.
#include "platform/last_error.h"

#include <windows.h>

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
