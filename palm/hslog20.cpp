// HSLOG20: the HotSync log operation under the name (and, on Windows, the ordinal of
// api/HSLOG20.def) that the conduit imports; it hands over to palmcore.
#include "api/hotsync_log.h"
#include "palm/hotsync_log_control.h"

#if defined(_WIN32)
#define HSLOG20_EXPORT
#else
#define HSLOG20_EXPORT __attribute__((visibility("default")))
#endif

extern "C" HSLOG20_EXPORT int32_t HOTSYNC_CALL HotSyncLogAdd(const char *text, int32_t activity,
                                                             int32_t flag) {
  return palm::AddLogEntry(text, activity, flag);
}
