// The data folder of the stand-in HotSync Manager, from the environment.
#include "palm/host_environment.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/path.h"

namespace {
constexpr const char *kDataFolderName = "webtray-hotsync";
}

std::string EnvironmentValue(const char *name) {
#if defined(_WIN32)
  // The Win32 environment, which every module of the process shares whatever its runtime.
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
#else
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
#endif
}

bool SetEnvironmentValue(const char *name, const std::string &value) {
#if defined(_WIN32)
  // Both the Win32 environment and the runtime's copy, which getenv reads.
  if (!SetEnvironmentVariableA(name, value.c_str()))
    return false;
  return _putenv((std::string(name) + "=" + value).c_str()) == 0;
#else
  return setenv(name, value.c_str(), 1) == 0;
#endif
}

std::string HotSyncDataFolder() {
  std::string named = EnvironmentValue(kHotSyncDataVariable);
  if (!named.empty())
    return named;
#if defined(_WIN32)
  std::string appData = EnvironmentValue("APPDATA");
  if (appData.empty())
    return {};
  return appData + kPathSeparator + kDataFolderName;
#else
  std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome[0] == '/')
    return dataHome + kPathSeparator + kDataFolderName;
  std::string home = EnvironmentValue("HOME");
  if (home.empty())
    return {};
  return home + "/.local/share/" + kDataFolderName;
#endif
}

std::string FolderOfPath(const std::string &path) {
  size_t separator = path.find_last_of(kPathSeparator);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
