// The environment on Windows: the Win32 environment, which every module of the process shares
// whatever its run-time, kept in step with the run-time's copy that getenv reads.
#include "platform/environment.h"

#include <windows.h>

#include <cstdlib>

std::string EnvironmentValue(const char *name) {
  char small[1024];
  DWORD length = GetEnvironmentVariableA(name, small, sizeof small);
  if (length == 0)
    return {};
  if (length < sizeof small)
    return std::string(small, length);
  std::string value(length, '\0');
  length = GetEnvironmentVariableA(name, value.data(), length);
  value.resize(length);
  return value;
}

bool SetEnvironmentValue(const char *name, const std::string &value) {
  if (!SetEnvironmentVariableA(name, value.c_str()))
    return false;
  return _putenv((std::string(name) + "=" + value).c_str()) == 0;
}
