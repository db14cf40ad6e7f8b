// OpenConduit and the sync driver: the start of a run, its three flows, saving the snapshot,
// the normal end and the failure clean-up.
#include "conduit/run/open_conduit.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/base/random_numbers.h"
#include "conduit/desktop/desktop_clear.h"
#include "conduit/desktop/desktop_reconcile.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/favorites_reader.h"
#include "conduit/handheld/change_applier.h"
#include "conduit/handheld/handheld_reader.h"
#include "conduit/handheld/palm_database.h"
#include "conduit/state/bookmark_tree.h"
#include "conduit/state/shortcut_stamps.h"
#include "conduit/state/snapshot.h"
#include "conduit/state/text_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/shell_folders.h"

namespace {

constexpr const char *kConduitName = "Web Tray";
constexpr const char *kFreshTreeName = "Bookmarks";
constexpr size_t kWorkingDirectorySize = 1024;

// What sets the three flows apart.
struct Flow {
  bool loadSnapshot;            // synchronise: start from the last synchronised state
  bool readFavorites;           // else the Favorites folder is cleared, once the handheld is read
  bool skipHeaderWrite;         // handheld overwrites desktop
  bool deleteCategoryDatabases; // desktop overwrites handheld
  const char *makeChangesWarning;
};

constexpr const char *kCriticalPhaseWarning =
    "** WARNING **\nAn error occured during critical phase. The Web Tray database might be "
    "corrupt.\nPlease fix the problem and perform another HotSync with Desktop overwrites "
    "handheld option.";

constexpr const char *kDesktopNotWholeWarning =
    "Desktop overwrites handheld not done: bookmarks of the Favorites folder cannot be read. "
    "The handheld is left as it was.";

constexpr Flow kSynchronize = {true, true, false, false, kCriticalPhaseWarning};
constexpr Flow kHandheldOverwritesDesktop = {
    false, false, true, false,
    "** WARNING **\nAn error occured in Handheld overwrites desktop mode. Please retry."};
constexpr Flow kDesktopOverwritesHandheld = {false, true, false, true, kCriticalPhaseWarning};

const Flow *FlowOfSyncType(uint32_t syncType) {
  switch (syncType) {
  case kSyncTypeSynchronize:
  case kSyncTypeSynchronizeToo:
    return &kSynchronize;
  case kSyncTypeHandheldOverwritesDesktop:
    return &kHandheldOverwritesDesktop;
  case kSyncTypeDesktopOverwritesHandheld:
    return &kDesktopOverwritesHandheld;
  default:
    return nullptr;
  }
}

// The run-time library's textual form of a local time, as the Windows run-time library
// writes it on every build: "Tue Dec 01 09:05:03 2026\n", 24 characters and a newline.
std::string FormatStartTime(std::time_t now) {
  static const char *const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm *local = std::localtime(&now);
  if (local == nullptr)
    return "\n";
  char text[32];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d\n", kWeekdays[local->tm_wday % 7],
                kMonths[local->tm_mon % 12], local->tm_mday, local->tm_hour, local->tm_min,
                local->tm_sec, local->tm_year + 1900);
  return text;
}

// Checks that the Favorites folder can be entered, leaving the working directory as it was.
bool CanEnterFolder(const char *folder) {
  char remembered[kWorkingDirectorySize];
  if (!GetWorkingDirectory(remembered, sizeof remembered))
    return PathExists(folder); // without a way back, the folder is not entered
  if (!ChangeWorkingDirectory(folder))
    return false;
  ChangeWorkingDirectory(remembered);
  return true;
}

// Finds the Favorites folder and sets FavoritesPath to it with a separator appended; 0, or
// 0x4001 with the HotSync log message.
int32_t FindFavoritesFolder() {
  char folder[kMaxPath] = {};
  if (!GetFavoritesFolder(folder)) {
    AddHotSyncLogEntry(kActivityWarning, "Favorites folder can't be determined\n");
    return kConduitFailure;
  }
  FavoritesPath = folder;
  if (!CanEnterFolder(folder)) {
    AddHotSyncLogEntry(kActivityWarning, "Favorites folder=%s is invalid\n", folder);
    return kConduitFailure;
  }
  FavoritesPath += kPathSeparator;
  ConduitLog.write("Favorites folder=%s\n", FavoritesPath.c_str());
  return 0;
}

// Moves the folders without shortcuts that are excluded from synchronisation among root's
// subfolders, so that their categories are known as excluded even where the sync state did not
// know them: else the handheld's category of that name would be written into the folder, or
// deleted from the handheld by a desktop-overwrites-handheld run. One named "unfiled" stays
// apart, as the root's shortcuts make that category.
void NoteExcludedEmptyFolders(FavoritesFolder &root) {
  std::vector<std::unique_ptr<FavoritesFolder>> empty;
  for (auto &folder : root.emptySubfolders) {
    bool excluded = folder->synchronize == 0 && std::strcmp(folder->name(), kUnfiledCategory) != 0;
    (excluded ? root.subfolders : empty).push_back(std::move(folder));
  }
  root.emptySubfolders = std::move(empty);
}

// The last synchronised state, or a fresh tree when there is no whole snapshot; nullptr, with
// the HotSync log message, when a file of the snapshot is there but cannot be read: merged as a
// first HotSync, the run would bring back every bookmark deleted since the last one.
std::unique_ptr<BookmarkTree> LoadSnapshotOrFreshTree(const SyncProperties &properties,
                                                      const std::string &snapshotPath) {
  bool unreadable = false;
  std::unique_ptr<BookmarkTree> tree = LoadSnapshot(snapshotPath, properties.pathName, &unreadable);
  if (unreadable) {
    AddHotSyncLogEntry(kActivityWarning, "Unable to read synchronization data on disk");
    return nullptr;
  }
  if (tree == nullptr)
    return std::make_unique<BookmarkTree>(kFreshTreeName);
  return tree;
}

// Writes the tree as the new snapshot. A snapshot that cannot be written is reported and does
// not change the run's result; the last one stays whole, and the next HotSync merges against it
// what both sides hold now (every change of this run is on both sides: nothing is taken for a
// deletion or doubled).
void SaveSnapshot(BookmarkTree &tree, const SyncProperties &properties,
                  const std::string &snapshotPath) {
  bool saved = false;
  try {
    saved = tree.save(snapshotPath, properties.pathName) == 0;
  } catch (const std::bad_alloc &) {
    saved = false;
  }
  if (!saved)
    AddHotSyncLogEntry(kActivityWarning, "Unable to write synchronization data on disk");
}

// One flow, from the choice of the starting tree to the saved snapshot; 0 or the failing
// step's code, its HotSync log message added. Memory that runs out ends it as a failure.
int32_t RunFlow(const Flow &flow, SyncProperties &properties, const std::string &snapshotPath) {
  LeftInPlaceScope leftInPlace;
  std::unique_ptr<BookmarkTree> tree = flow.loadSnapshot
                                           ? LoadSnapshotOrFreshTree(properties, snapshotPath)
                                           : std::make_unique<BookmarkTree>(kFreshTreeName);
  if (tree == nullptr)
    return kConduitFailure;
  // An overwrite run that reads the Favorites folder starts from no snapshot, but the last one
  // still knows the URLs of the shortcuts that the stamps show unchanged: it is read for them
  // only, as it lies, before its main file goes, and goes once the folder is read.
  std::unique_ptr<BookmarkTree> lastSnapshot =
      !flow.loadSnapshot && flow.readFavorites
          ? LoadSnapshotAsItLies(snapshotPath, properties.pathName)
          : nullptr;
  // A synchronise run keeps the last snapshot until the new one is whole: a run that fails or
  // is stopped is followed by one that merges against it, which finds every change this one
  // made on both sides already. An overwrite run empties one side first, which the last
  // snapshot would then take for deletions: without its main file there is none, and a run that
  // ends before it saves one leaves the next HotSync to merge both sides as a first one does.
  // The category files stay, so that the save keeps those whose bytes do not change.
  if (!flow.loadSnapshot)
    DeleteTextFile(snapshotPath.c_str());

  {
    // The Favorites tree goes once the sync state holds what it shows, before the handheld's
    // records take their room.
    FavoritesFolder root(nullptr);
    if (flow.readFavorites) {
      // A shortcut that the listing shows as it was when its URL was last read is taken from the
      // last snapshot (a run without one reads every one). The stamps are written before
      // anything changes, as they hold only what the files held.
      const std::string stampsPath = std::string(properties.pathName) + kShortcutStampsFileName;
      ShortcutStamps stamps;
      stamps.load(stampsPath, FavoritesPath);
      KnownShortcuts known{&stamps, flow.loadSnapshot ? tree.get() : lastSnapshot.get()};
      if (GetFavorites(root, FavoritesPath.c_str(), FavoritesEntries::kTold, known) != 0) {
        AddHotSyncLogEntry(kActivityWarning, "Error reading favorites");
        return kConduitFailure;
      }
      lastSnapshot.reset();
      ConduitLog.write("GetFavorites done.\n");
      // One that cannot be written leaves the last: what it says of a file stays true.
      stamps.save(stampsPath, FavoritesPath);
      NoteExcludedEmptyFolders(root);
      // The handheld's databases are made anew from the desktop alone: the bookmarks of an
      // entry that cannot be read would be lost with them, texts 3 to 5 and all.
      if (flow.deleteCategoryDatabases &&
          (!root.unreadableFolders.empty() || !root.unreadableShortcuts.empty())) {
        AddHotSyncLogEntry(kActivityWarning, "%s", kDesktopNotWholeWarning);
        return kConduitFailure;
      }
    } else {
      NoteExcludedFolders(root);
    }
    SyncWithBrowser(*tree, root);
    ConduitLog.write("SyncWithBrowser done.\n");
  }

  int32_t result =
      SyncWithPalm(properties, tree, flow.skipHeaderWrite, flow.deleteCategoryDatabases);
  if (result != 0) {
    AddHotSyncLogEntry(kActivityWarning, "Communication with Palm device failed");
    return result;
  }
  // The desktop's bookmarks are thrown away only once the handheld's have been read: a
  // handheld that cannot be read leaves the Favorites folder as it was. The tree held only
  // "unfiled" and the excluded folders, with nothing in them, so the read has touched nothing
  // on the desktop.
  if (!flow.readFavorites) {
    DeleteFavorites(*tree);
    ConduitLog.write("DeleteFavorites done.\n");
  }

  result = MakeChanges(*tree, properties);
  if (result != 0) {
    AddHotSyncLogEntry(kActivityWarning, "%s", flow.makeChangesWarning);
    return result;
  }
  SaveSnapshot(*tree, properties, snapshotPath);
  return 0;
}

// The part of a run between opening and closing the ConduitLog; startTime is the time the
// generator was seeded with.
int32_t RunLogged(SyncProperties &properties, std::time_t startTime) {
  ConduitLog.write("Web Tray synchronization started at %s\n", FormatStartTime(startTime).c_str());
  int32_t result = FindFavoritesFolder();
  if (result != 0)
    return result;
  const Flow *flow = FlowOfSyncType(properties.syncType);
  if (flow == nullptr)
    return 0;
  const std::string snapshotPath = std::string(properties.pathName) + properties.localFileName;
  return RunFlow(*flow, properties, snapshotPath);
}

// Unregisters on every way out of a registered run, the failure paths included, so that no
// run leaves its registration with the Sync Manager behind.
class Registration {
public:
  Registration() = default;
  Registration(const Registration &) = delete;
  Registration &operator=(const Registration &) = delete;
  ~Registration() {
    if (registered_)
      SyncUnregisterConduit(handle_);
  }

  int32_t acquire() {
    int32_t result = SyncRegisterConduit(&handle_);
    registered_ = result == 0;
    return result;
  }

private:
  uint32_t handle_ = 0;
  bool registered_ = false;
};

} // namespace

extern "C" int32_t HOTSYNC_CALL OpenConduit(void *caller, SyncProperties &properties) {
  if (caller == nullptr)
    return -1;
  Registration registration;
  int32_t result = registration.acquire();
  if (result != 0)
    return result;
  HotSyncLogAdd("", kActivityStart, 0);

  uint32_t major = 0;
  uint32_t minor = 0;
  SyncGetAPIVersion(&major, &minor);
  if (major < 2 || (major == 2 && minor < 2)) {
    AddHotSyncLogEntry(kActivityWarning, "You must use HotSync software 3.0 or above");
    return -1;
  }
  const std::time_t startTime = CurrentTime();
  SeedRandomNumbers(static_cast<uint32_t>(startTime));

  // HotSync's texts are read only within their fields, whether or not they end there.
  SyncProperties run = properties;
  run.pathName[sizeof run.pathName - 1] = '\0';
  run.localFileName[sizeof run.localFileName - 1] = '\0';
  try {
    ConduitLog.open(run.pathName);
    result = RunLogged(run, startTime);
  } catch (const std::bad_alloc &) {
    AddHotSyncLogEntry(kActivityWarning, "Out of memory");
    result = kConduitFailure;
  }
  ConduitLog.close();
  if (result != 0)
    return result;
  HotSyncLogAdd(kConduitName, kActivityEnd, 0);
  return 0;
}
