// The data folder of the stand-in HotSync Manager, from the environment.
#include "palm/host_environment.h"

#include "platform/path.h"

namespace {
// Works out the data folder from environment variables, the first usable one winning, and cuts
// paths down to their folder. Nothing is created or checked on disk here.
constexpr const char *kDataFolderName = "webtray-hotsync";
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
  // A relative value is passed over and HOME is used instead.
  if (!dataHome.empty() && dataHome[0] == '/')
    return dataHome + kPathSeparator + kDataFolderName;
  std::string home = EnvironmentValue("HOME");
  // Without this an empty HOME would give "/.local/share/webtray-hotsync", at the root.
  if (home.empty())
    return {};
  return home + "/.local/share/" + kDataFolderName;
#endif
}

std::string FolderOfPath(const std::string &path) {
  size_t separator = path.find_last_of(kPathSeparator);
  // The + 1 keeps the separator, so a file name can be appended directly.
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
