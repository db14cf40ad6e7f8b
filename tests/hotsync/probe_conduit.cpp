// A conduit that reports what HotSync handed it, for the host's tests: it writes the
// SyncProperties, the Favorites folder it finds and what it sees of the handheld's main
// database to "probe.txt" in its folder, adds two HotSync log entries, and returns the number
// in $WEBTRAY_PROBE_RESULT (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/hotsync_log.h"
#include "api/sync_properties.h"
#include "platform/path.h"
#include "platform/shell_folders.h"

extern "C"
#if defined(_WIN32)
    __declspec(dllexport)
#else
    __attribute__((visibility("default")))
#endif
        int32_t HOTSYNC_CALL OpenConduit(void *caller, SyncProperties &properties) {
  HotSyncLogAdd("probe started", kActivityText, 0);
  std::string report;
  report += "caller=" + std::string(caller ? "set" : "null") + "\n";
  report += "syncType=" + std::to_string(properties.syncType) + "\n";
  report += "pathName=" + std::string(properties.pathName) + "\n";
  report += "localFileName=" + std::string(properties.localFileName) + "\n";
  report +=
      "remoteDbName=" + std::string(properties.remoteDbName ? properties.remoteDbName : "(null)") +
      "\n";

  char favorites[kMaxPath] = "";
  report += "favorites=" + std::string(GetFavoritesFolder(favorites) ? favorites : "(none)") + "\n";

  uint32_t registration = 0;
  int32_t registered = SyncRegisterConduit(&registration);
  uint8_t handle = 0;
  int32_t opened = SyncOpenDatabase(properties.remoteDbName, 0, &handle, kSyncModeRead);
  uint16_t records = 0;
  if (opened == 0) {
    SyncGetDBRecordCount(handle, &records);
    SyncCloseDatabase(handle);
  }
  if (registered == 0)
    SyncUnregisterConduit(registration);
  report += "open=" + std::to_string(opened) + " records=" + std::to_string(records) + "\n";

  std::string path = std::string(properties.pathName) + "probe.txt";
  if (std::FILE *file = std::fopen(path.c_str(), "wb")) {
    std::fputs(report.c_str(), file);
    std::fclose(file);
  }
  const char *result = std::getenv("WEBTRAY_PROBE_RESULT");
  HotSyncLogAdd("probe\nended", kActivityWarning, 0);
  return result ? std::atoi(result) : 0;
}
