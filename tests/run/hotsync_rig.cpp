// The in-process HotSync rig.
#include "tests/run/hotsync_rig.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "conduit/run/open_conduit.h"
#include "palm/sync_manager_control.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "tests/support/file_util.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kSnapshotFileName = "WebTray.txt";

// Empties the folder but keeps the folder itself. Only its direct entries gain owner permissions;
// anything deeper keeps its own. A failed permission change is ignored, whereas a failed removal
// throws and so stops the test.
void EmptyFolder(const std::string &folder) {
  for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
    std::error_code error;
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(entry.path());
  }
}

#if defined(_WIN32)
// The prefix's own Favorites folder, only in a prefix that the test runner made for this run.
std::string PrefixFavoritesFolder() {
  const char *prefix = std::getenv("WINEPREFIX");
  // Emptying a real user's Favorites folder would destroy it, so a prefix path without this marker
  // is refused before the folder is even looked up.
  if (prefix == nullptr || std::string(prefix).find("webtray-wine.") == std::string::npos)
    throw std::runtime_error("run under scripts/wine-run.sh: the Favorites folder gets emptied");
  char folder[kMaxPath] = {};
  if (!GetFavoritesFolder(folder))
    throw std::runtime_error("the prefix has no Favorites folder");
  return folder;
}
#endif

} // namespace

const SyncMode kSyncModes[3] = {
    {"synchronize", kSyncTypeSynchronize},
    {"handheld overwrites desktop", kSyncTypeHandheldOverwritesDesktop},
    {"desktop overwrites handheld", kSyncTypeDesktopOverwritesHandheld},
};

std::vector<std::string> Warnings(const HotSyncRig &rig) {
  std::vector<std::string> texts;
  for (const palm::LogEntry &entry : rig.log) {
    if (entry.activity == kActivityWarning)
      texts.push_back(entry.text);
  }
  return texts;
}

palm::LogEntry Entry(const std::string &text, int32_t activity) {
  return {text, activity, 0};
}

// handheldFolder_ must stay declared before handheld_: members are initialised in declaration
// order, and a Files store takes the folder's path here.
HotSyncRig::HotSyncRig(HandheldStore store)
    : handheld_(store == HandheldStore::Files ? palm::MakeFolderHandheld(handheldFolder_.path())
                                              : palm::MakeMemoryHandheld()) {
#if defined(_WIN32)
  favorites_ = PrefixFavoritesFolder();
  EmptyFolder(favorites_);
#else
  favorites_ = root_ / "Favorites";
  fs::create_directory(favorites_);
  SetFavoritesLookup(favorites_);
#endif
  std::string pathName = conduitFolder();
  // copy adds no terminator. The fields start zeroed and at most size - 1 bytes are copied, so a
  // longer path is cut and still ends in NUL.
  pathName.copy(properties.pathName, sizeof properties.pathName - 1);
  std::string(kSnapshotFileName)
      .copy(properties.localFileName, sizeof properties.localFileName - 1);
  properties.remoteDbName = kMainDatabaseName;
}

HotSyncRig::~HotSyncRig() {
  palm::ResetSyncManager();
  palm::ResetHotSyncLog();
#if defined(_WIN32)
  EmptyFolder(favorites_);
#endif
}

void HotSyncRig::SetFavoritesLookup(const std::string &folder) {
#if defined(_WIN32)
  (void)folder;
  throw std::runtime_error("the Favorites lookup cannot be moved under wine");
#else
  // The variable belongs to the whole process and is overwritten here, so each new rig's
  // constructor replaces a lookup that an earlier test moved.
  setenv(kFavoritesEnvironmentVariable, folder.c_str(), 1);
#endif
}

int32_t HotSyncRig::Sync(uint32_t syncType, const std::function<void()> &prepare) {
  // Resetting comes before prepare, or the failures and version it sets would be wiped.
  palm::ResetSyncManager();
  palm::SetSyncTracing(true);
  palm::ResetHotSyncLog();
  palm::AttachHandheld(handheld_.get());
  if (prepare)
    prepare();
  properties.syncType = syncType;
  // OpenConduit refuses a null caller with -1, so it gets the address of a local.
  int caller = 0;
  int32_t result = OpenConduit(&caller, properties);
  log = palm::HotSyncLogEntries();
  trace = palm::SyncTraceLines();
  // Must be read before the next call closes those databases, or a conduit that leaves one open
  // would go unnoticed.
  leftOpen = palm::OpenDatabaseHandles();
  palm::CloseOpenDatabases();
  palm::AttachHandheld(nullptr);
  return result;
}

void HotSyncRig::WriteSides(const FolderLiteral &favorites, const HandheldLiteral &handheld) {
  // The conduit folder is left alone, so a snapshot from an earlier run remains the base for the
  // next one.
  EmptyFolder(favorites_);
  WriteFavorites(favorites_, favorites);
  WriteHandheld(*handheld_, handheld);
}

std::string HotSyncRig::ConduitLogText() const {
  return ReadWholeFile(conduit_ / "log.txt");
}

std::vector<std::string> HotSyncRig::ConduitFiles() const {
  std::vector<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(conduit_.path())) {
    std::string name = entry.path().filename().string();
    if (name != "log.txt")
      names.push_back(name);
  }
  // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

int32_t SyncBaseline(HotSyncRig &rig) {
  rig.WriteSides(BaselineFavorites(), BaselineHandheld());
  return rig.Sync(kSyncTypeSynchronize);
}
