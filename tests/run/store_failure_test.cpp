// A whole HotSync in each mode over a handheld kept as files, with every file operation of the
// store (the one switch of platform/file_faults.h counts it among the run's others) failing in
// turn, failing from then on (a full disk), or the host ending right after it (natively): whatever the store answered 0 to is kept, every bookmark the run was to keep is
// still on one side or the other, the next HotSync brings both sides in step with nothing lost,
// and one more changes nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

#include "palm/sync_manager_control.h"
#include "platform/file_faults.h"
#include "tests/run/bookmark_items.h"
#include "tests/run/hotsync_rig.h"
#include "tests/run/stopped_run.h"
#include "tests/support/file_util.h"

namespace {

// The baseline after its first HotSync, changed on both sides: on the desktop "Reuters" new and
// "CNN" deleted in "News", and a new folder "Sport"; on the handheld "Mail" new in "unfiled"
// with texts of its own, and a new category "Music".
FolderLiteral ChangedFavorites() {
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders[0].shortcuts = {{"BBC", "http://bbc.example/"},
                                    {"Reuters", "http://reuters.example/"}};
  favorites.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
  return favorites;
}

HandheldLiteral ChangedHandheld() {
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories[1].records.push_back({2, "Mail", "http://mail.example/", "3", "4", "5"});
  handheld.categories.push_back(
      {"Music", "WebTrayMUSICDB", {{1, "Radio", "http://radio.example/", "r3", "", "r5"}}});
  return handheld;
}

struct Sides {
  FolderLiteral favorites;
  HandheldLiteral handheld;
};

Sides SidesOf(const HotSyncRig &rig) {
  return {rig.Favorites(), rig.Handheld()};
}

// The snapshot files that the baseline's first HotSync leaves: name and bytes. Made by a rig of
// its own, while no other rig is there.
using SnapshotFiles = std::vector<std::pair<std::string, std::string>>;

SnapshotFiles BaselineSnapshot() {
  SnapshotFiles files;
  HotSyncRig rig;
  EXPECT_EQ(SyncBaseline(rig), 0);
  for (const std::string &name : rig.ConduitFiles())
    files.push_back({name, ReadWholeFile(rig.conduitFolder() + name)});
  return files;
}

// A rig whose sides are the changed baseline, with the baseline's snapshot.
void Arrange(HotSyncRig &rig, const SnapshotFiles &snapshot) {
  rig.WriteSides(ChangedFavorites(), ChangedHandheld());
  for (const auto &[name, bytes] : snapshot)
    WriteWholeFile(rig.conduitFolder() + name, bytes);
}

// Runs the HotSync with its k-th file operation meeting `fault` (0: none) with the disk's own
// I/O error; its result.
int32_t SyncWithFault(HotSyncRig &rig, uint32_t syncType, uint32_t k, FileFault fault) {
  int32_t result = rig.Sync(syncType, [&] {
    ResetFileFaults();
    if (k != 0)
      InjectFileFault(k, fault, EIO);
  });
  ResetFileFaults();
  return result;
}

// Whatever the failed or stopped run left: every bookmark of the run's own result is on the
// desktop or in a category the handheld lists.
void ExpectEveryBookmarkOnOneSide(const Sides &reference, const Sides &left) {
  std::multiset<Item> desktop = DesktopItems(left.favorites);
  std::multiset<Item> handheld = HandheldItems(left.handheld);
  for (const Item &item : DesktopItems(reference.favorites))
    EXPECT_TRUE(desktop.count(item) || handheld.count(item)) << "lost: " << Shown(item);
}

// After a HotSync that succeeded: both sides hold the same bookmarks, each once; all that the run
// was to keep is there, handheld texts included; nothing is there that neither side held.
void ExpectInStepAndNothingLost(const Sides &reference, const Sides &after) {
  std::multiset<Item> desktop = DesktopItems(after.favorites);
  EXPECT_EQ(desktop, HandheldItems(after.handheld));
  std::multiset<Item> held = DesktopItems(ChangedFavorites());
  held.merge(HandheldItems(ChangedHandheld()));
  std::multimap<Item, Texts> records = HandheldRecords(after.handheld);
  for (const Item &item : desktop) {
    EXPECT_EQ(desktop.count(item), 1u) << "twice: " << Shown(item);
    EXPECT_TRUE(held.count(item)) << "from nowhere: " << Shown(item);
  }
  for (const auto &[item, texts] : HandheldRecords(reference.handheld)) {
    EXPECT_TRUE(desktop.count(item)) << "lost: " << Shown(item);
    auto found = records.find(item);
    if (found != records.end()) {
      EXPECT_EQ(found->second, texts) << "texts of " << Shown(item);
    }
  }
}

// The next HotSync in the same mode succeeds and loses nothing, and a synchronize after it finds
// nothing to do.
void ExpectRecovery(HotSyncRig &rig, uint32_t syncType, const Sides &reference) {
  ASSERT_EQ(rig.Sync(syncType), 0) << "the HotSync after the fault";
  EXPECT_TRUE(palm::SyncProblems().empty());
  Sides recovered = SidesOf(rig);
  ExpectInStepAndNothingLost(reference, recovered);
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0) << "the HotSync after that";
  EXPECT_EQ(rig.Favorites(), recovered.favorites);
  EXPECT_EQ(rig.Handheld(), recovered.handheld);
}

using Mode = SyncMode;
constexpr const SyncMode (&kModes)[3] = kSyncModes;

// The run without faults: its result, in *storeOperations the place (counting from 1) of each
// of its file operations that the store makes (those on its folder) among all the run's, and in
// *operations the number of all of them.
Sides ReferenceRun(uint32_t syncType, const SnapshotFiles &snapshot,
                   std::vector<uint32_t> *storeOperations, uint32_t *operations) {
  HotSyncRig rig(HandheldStore::Files);
  Arrange(rig, snapshot);
  EXPECT_EQ(rig.Sync(syncType, [] { ResetFileFaults(true); }), 0);
  std::vector<std::string> names = FileOperationNames();
  ResetFileFaults();
  EXPECT_TRUE(palm::SyncProblems().empty());
  storeOperations->clear();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].find(rig.handheldFolder()) != std::string::npos)
      storeOperations->push_back(uint32_t(i + 1));
  *operations = uint32_t(names.size());
  return SidesOf(rig);
}

TEST(StoreFailure, EveryFailingStoreOperationLosesNothing) {
  const SnapshotFiles snapshot = BaselineSnapshot();
  for (const Mode &mode : kModes) {
    std::vector<uint32_t> storeOperations;
    uint32_t operations = 0;
    const Sides reference = ReferenceRun(mode.syncType, snapshot, &storeOperations, &operations);
    ExpectInStepAndNothingLost(reference, reference);
    if (mode.syncType != kSyncTypeHandheldOverwritesDesktop) {
      EXPECT_GT(storeOperations.size(), 10u) << mode.name;
    }
    for (FileFault fault : {FileFault::Fail, FileFault::FailOnward}) {
      for (size_t i = 0; i < storeOperations.size(); ++i) {
        const uint32_t k = storeOperations[i];
        SCOPED_TRACE(std::string(mode.name) + ", store operation " + std::to_string(i + 1) +
                     " of " + std::to_string(storeOperations.size()) + " (file operation " +
                     std::to_string(k) + ")" +
                     (fault == FileFault::Fail ? " fails" : " and all after it fail"));
        HotSyncRig rig(HandheldStore::Files);
        Arrange(rig, snapshot);
        int32_t result = SyncWithFault(rig, mode.syncType, k, fault);
        std::vector<std::string> problems = palm::SyncProblems();
        Sides left = SidesOf(rig);
        ExpectEveryBookmarkOnOneSide(reference, left);
        // A run that says it did everything did.
        if (result == 0 && problems.empty()) {
          EXPECT_EQ(left.favorites, reference.favorites);
          EXPECT_EQ(HandheldRecords(left.handheld), HandheldRecords(reference.handheld));
        }
        ExpectRecovery(rig, mode.syncType, reference);
      }
    }
  }
}

#if !defined(_WIN32)
// The host killed right after each store operation: the HotSync runs in a child process that
// ends in place of the file operation that follows it (or at its end, after the last); the next
// HotSync finds what the files hold.
TEST(StoreFailure, AHostEndedAfterAnyStoreOperationLosesNothing) {
  const SnapshotFiles snapshot = BaselineSnapshot();
  for (const Mode &mode : kModes) {
    std::vector<uint32_t> storeOperations;
    uint32_t operations = 0;
    const Sides reference = ReferenceRun(mode.syncType, snapshot, &storeOperations, &operations);
    for (size_t i = 0; i < storeOperations.size(); ++i) {
      const uint32_t k = storeOperations[i];
      SCOPED_TRACE(std::string(mode.name) + ", ended after store operation " +
                   std::to_string(i + 1) + " of " + std::to_string(storeOperations.size()));
      HotSyncRig rig(HandheldStore::Files);
      Arrange(rig, snapshot);
      int exitCode = RunInChildProcess(
          [&] { SyncWithFault(rig, mode.syncType, k + 1, FileFault::Stop); });
      EXPECT_EQ(exitCode, k == operations ? 0 : kFileStoppedExitCode) << "stopped before its end";
      ExpectEveryBookmarkOnOneSide(reference, SidesOf(rig));
      ExpectRecovery(rig, mode.syncType, reference);
    }
  }
}
#endif

} // namespace
