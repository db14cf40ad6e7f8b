// The conduit's own files when a run is stopped or meets another: a HotSync stopped at any of
// its file operations, or a snapshot cut by hand at any line, never costs the next HotSync a
// bookmark new on one side nor a record's texts 3 to 5; category databases whose names differ
// only in letter case keep their bookmarks; and a second run on a folder whose log is open
// goes on without its log, as on Windows.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "conduit/state/text_file.h"
#include "platform/file_faults.h"
#include "platform/path.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/file_util.h"

namespace {

// The baseline after a first HotSync, changed on both sides: "Reuters" new in the desktop's
// "News", "Sky" new in the handheld's "unfiled".
FolderLiteral ChangedFavorites() {
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders[0].shortcuts.push_back({"Reuters", "http://reuters.example/"});
  return favorites;
}

HandheldLiteral ChangedHandheld() {
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories[1].records.push_back({7, "Sky", "http://sky.example/", "3", "4", "5"});
  return handheld;
}

// Both changes carried to the other side, and every record kept with its id and texts.
FolderLiteral MergedFavorites() {
  FolderLiteral favorites = ChangedFavorites();
  favorites.shortcuts.push_back({"Sky", "http://sky.example/"});
  return SortedFolder(favorites);
}

HandheldLiteral MergedHandheld() {
  HandheldLiteral handheld = ChangedHandheld();
  handheld.categories[0].records.push_back({0, "Reuters", "http://reuters.example/"});
  return handheld;
}

// Syncs both sides from whatever the conduit folder holds, then once more: both sides end
// merged, and the second HotSync changes nothing.
void ExpectMergedAndSettled(HotSyncRig &rig) {
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_EQ(rig.Favorites(), MergedFavorites());
  EXPECT_TRUE(HandheldMatches(MergedHandheld(), rig.Handheld()));
  const HandheldLiteral handheld = rig.Handheld();
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_EQ(rig.Favorites(), MergedFavorites());
  EXPECT_EQ(rig.Handheld(), handheld);
}

} // namespace

// Every file of the first HotSync's snapshot, cut after each of its lines and in the middle of
// each, or missing: the next HotSync takes it for no snapshot and merges.
TEST(SnapshotCrash, HandCutSnapshotLosesNothing) {
  std::vector<std::pair<std::string, std::string>> files; // name, bytes
  {
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    for (const std::string &name : rig.ConduitFiles())
      files.push_back({name, ReadWholeFile(rig.conduitFolder() + name)});
  }
  ASSERT_EQ(files.size(), 3u);
  for (const auto &[name, bytes] : files) {
    std::vector<size_t> cuts = {std::string::npos}; // missing
    for (size_t start = 0; start < bytes.size();) {
      size_t end = bytes.find('\n', start) + 1;
      cuts.push_back(start);
      cuts.push_back(start + (end - start) / 2);
      start = end;
    }
    for (size_t cut : cuts) {
      SCOPED_TRACE(name +
                   (cut == std::string::npos ? " missing" : " cut at " + std::to_string(cut)));
      HotSyncRig rig;
      ASSERT_EQ(SyncBaseline(rig), 0);
      ASSERT_EQ(ReadWholeFile(rig.conduitFolder() + name), bytes);
      if (cut == std::string::npos)
        std::filesystem::remove(rig.conduitFolder() + name);
      else
        WriteWholeFile(rig.conduitFolder() + name, bytes.substr(0, cut));
      rig.WriteSides(ChangedFavorites(), ChangedHandheld());
      ExpectMergedAndSettled(rig);
    }
  }
}

// A HotSync whose files stop at its k-th file operation, for every k, as when the process is
// killed there: the log, the deletion of the old snapshot, the save of the new one and the
// changes of the Favorites folder all end at that operation, while the handheld (kept in memory
// here) is changed as the run goes on. The next HotSync loses nothing.
TEST(SnapshotCrash, HotSyncStoppedAtAnyStepLosesNothing) {
  uint32_t steps = 0;
  {
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(ChangedFavorites(), ChangedHandheld());
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize, [] { ResetFileFaults(); }), 0);
    steps = FileOperationCount();
  }
  ASSERT_GT(steps, 20u);
  for (uint32_t k = 1; k <= steps; ++k) {
    SCOPED_TRACE("stopped at step " + std::to_string(k));
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(ChangedFavorites(), ChangedHandheld());
    rig.Sync(kSyncTypeSynchronize, [k] {
      ResetFileFaults();
      InjectFileFault(k, FileFault::FailOnward, ENOSPC);
    });
    ResetFileFaults();
    ExpectMergedAndSettled(rig);
  }
}

// Windows takes category files whose names differ only in letter case for one: the second
// category stays out of the snapshot and is matched again by its name at every HotSync, and
// neither loses a bookmark or a record's texts.
TEST(SnapshotCrash, DatabaseNamesThatDifferInCaseKeepTheirBookmarks) {
  HotSyncRig rig;
  HandheldLiteral handheld = {
      .categories = {{"Alpha", "news", {{1, "a", "http://a/", "a3", "a4", "a5"}}},
                     {"Beta", "NEWS", {{1, "b", "http://b/", "b3", "b4", "b5"}}}}};
  WriteHandheld(rig.handheld(), handheld);
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  FolderLiteral favorites = {.folders = {{.name = "Alpha", .shortcuts = {{"a", "http://a/"}}},
                                         {.name = "Beta", .shortcuts = {{"b", "http://b/"}}}}};
  ASSERT_EQ(rig.Favorites(), favorites);

  favorites.folders[0].shortcuts.push_back({"a2", "http://a2/"});
  favorites.folders[1].shortcuts.push_back({"b2", "http://b2/"});
  WriteFavorites(rig.favorites() + kPathSeparator + "Alpha", {.shortcuts = {{"a2", "http://a2/"}}});
  WriteFavorites(rig.favorites() + kPathSeparator + "Beta", {.shortcuts = {{"b2", "http://b2/"}}});
  handheld.categories.push_back({"unfiled", ""}); // made for the Favorites folder's own
  handheld.categories[0].records.push_back({0, "a2", "http://a2/"});
  handheld.categories[1].records.push_back({0, "b2", "http://b2/"});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(favorites));
    EXPECT_TRUE(HandheldMatches(handheld, rig.Handheld()));
  }
}

// A run that finds the folder's log open elsewhere cannot open it, and goes on without it as
// the conduit does on Windows; the open log is left as it is.
TEST(SnapshotCrash, RunBesideAnOpenLogGoesOnWithoutIt) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  TextFile log;
  ASSERT_TRUE(log.open((rig.conduitFolder() + kConduitLogFileName).c_str(),
                       TextFile::Mode::WriteExclusive));
  ASSERT_TRUE(log.write("another run\n"));
  rig.WriteSides(ChangedFavorites(), ChangedHandheld());
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_EQ(rig.Favorites(), MergedFavorites());
  log.close();
  EXPECT_EQ(rig.ConduitLogText(), "another run\r\n");
}
