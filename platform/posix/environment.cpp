// The environment natively: getenv and setenv, the values in UTF-8 there and in the ANSI code
// page here, as Windows gives them (native_names.h).
#include "platform/environment.h"

#include <cstdlib>

#include "platform/posix/native_names.h"

std::string EnvironmentValue(const char *name) {
  const char *value = std::getenv(name);
  return value ? AnsiFromNativeText(value) : std::string();
}

bool SetEnvironmentValue(const char *name, const std::string &value) {
  return setenv(name, NativeText(value).c_str(), 1) == 0;
}
