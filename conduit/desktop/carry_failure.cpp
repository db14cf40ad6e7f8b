// The HotSync log entries of the items a run could not carry, and the probe of the Favorites
// folder that tells an item's failure from the folder's.
#include "conduit/desktop/carry_failure.h"

#include <string>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

// Not a shortcut, so that a probe file left by a run that was stopped is never read as a
// bookmark; the next probe writes over it and deletes it.
constexpr const char *kProbeFileName = "Web Tray probe.tmp";

const char *Shown(const char *text) {
  return text ? text : "";
}

} // namespace

void ReportNotCarried(const char *failure, const char *reason, const char *categoryName,
                      const char *bookmarkName) {
  // Both texts are the conduit's own and short: the entry is never cut.
  ConduitLog.write("NotCarried\n%s\n%s\n", failure, reason);
  if (bookmarkName == nullptr) {
    AddHotSyncLogEntry(kActivityWarning, "Category not %s (%s): %s", failure, reason,
                       Shown(categoryName));
    return;
  }
  AddHotSyncLogEntry(kActivityWarning, "Bookmark not %s (%s): %s, %s", failure, reason,
                     Shown(categoryName), bookmarkName);
}

bool FavoritesFolderIsWritable() {
  std::string probe = FavoritesPath + kProbeFileName;
  if (!WriteProfileString("Probe", "Written", "1", probe.c_str()))
    return false;
  DeleteFilePath(probe.c_str());
  return true;
}

const char *DeleteFailureReason(const std::string &path) {
  if (IsReadOnly(path.c_str()))
    return "its shortcut is read-only";
  return "its shortcut is in use";
}
