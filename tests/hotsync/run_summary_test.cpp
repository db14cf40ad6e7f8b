// The summary of a HotSync against what the run did to each side. Every row states both sides
// as the HotSync after the baseline's finds them; both sides are read before and after each of
// two HotSyncs (the row's, and the next, which offers again what the first could not carry),
// and the changes that the summary reads from the conduit's log must be the ones seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hotsync/run_summary.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/baseline_sides.h"
#include "tests/support/side_changes.h"

namespace {

// The summary's changes of one side as a reading of the side sees them: a renamed bookmark is
// its old name lost and its new one gained.
SeenChanges Told(const SideChanges &side) {
  SeenChanges told;
  told.categoriesGained.insert(side.categoriesAdded.begin(), side.categoriesAdded.end());
  told.categoriesLost.insert(side.categoriesRemoved.begin(), side.categoriesRemoved.end());
  told.categoriesRenamed.insert(side.categoriesRenamed.begin(), side.categoriesRenamed.end());
  told.bookmarksGained.insert(side.bookmarksAdded.begin(), side.bookmarksAdded.end());
  told.bookmarksLost.insert(side.bookmarksRemoved.begin(), side.bookmarksRemoved.end());
  told.bookmarksChanged.insert(side.bookmarksChanged.begin(), side.bookmarksChanged.end());
  for (const std::string &rename : side.bookmarksRenamed) {
    size_t arrow = rename.find(" -> ");
    std::string old = rename.substr(0, arrow);
    told.bookmarksLost.insert(old);
    told.bookmarksGained.insert(old.substr(0, old.find('/') + 1) + rename.substr(arrow + 4));
  }
  return told;
}

struct Row {
  const char *what;
  FolderLiteral favorites;
  HandheldLiteral handheld;
  // Shortcuts (paths below the Favorites folder) made read-only before the row's HotSync.
  std::vector<std::string> readOnly = {};
  // The HotSync log entries of what the conduit leaves where it is by its design, which the
  // summary counts at every HotSync.
  size_t notSynchronized = 0;
};

// A name longer than any file name may be; its log entries are cut.
const std::string kLongName = std::string(280, 'x');

std::vector<Row> Rows() {
  return {
      // What the run cannot carry for a reason of the item's own is not counted.
      {.what = "bookmark deleted on the handheld whose shortcut is read-only",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records.clear(); }),
       .readOnly = {"Home.url"}},
      {.what = "bookmark changed on the handheld whose shortcut is read-only",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records[0].url = "http://home.example/new"; }),
       .readOnly = {"Home.url"}},
      {.what = "bookmark new on the handheld whose name no file name can hold",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         Unfiled(h).records.push_back({2, kLongName, "http://long/"});
       })},
      {.what = "bookmark new on the handheld with a line break in its URL",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         News(h).records.push_back({5, "Broken", "http://b/\r\n[Other]"});
         News(h).records.push_back({6, "Reuters", "http://reuters.example/"});
       })},
      {.what = "category new on the handheld whose name no folder name can hold",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         h.categories.push_back({kLongName, "WebTrayLONGGDB", {{1, "In", "http://in/"}}});
       })},
      {.what = "bookmark new on the desktop too long for the handheld",
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.push_back({"Huge", "http://huge.example/" + std::string(21000, 'h')});
         News(f).shortcuts.push_back({"Small", "http://small.example/"});
       }),
       .handheld = Palm()},
      // What the conduit does not read: a folder inside a category folder (one entry for all it
      // holds) and a shortcut without a URL.
      {.what = "folder inside a category folder and a shortcut without a URL",
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.push_back({"Undated", std::nullopt});
         News(f).folders.push_back({.name = "Projects",
                                    .shortcuts = {{"Plan", "http://plan.example/"}},
                                    .folders = {{.name = "Old"}}});
       }),
       .handheld = Palm(),
       .notSynchronized = 2},
      // What the run carries, each side's own way.
      {.what = "bookmark changed on the desktop",
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = "http://bbc.example/desk"; }),
       .handheld = Palm()},
      {.what = "bookmark changed and one renamed on the handheld",
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         News(h).records[0].url = "http://bbc.example/palm";
         News(h).records[1].name = "CNN World";
       })},
      {.what = "bookmark moved to another folder on the desktop",
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.pop_back();
         f.shortcuts.push_back({"CNN", "http://cnn.example/"});
       }),
       .handheld = Palm()},
      // Changes that meet: what each side gains is told, the second bookmark of a conflict too.
      {.what = "bookmark changed on both sides",
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = "http://bbc.example/desk"; }),
       .handheld = Palm([](auto &h) { News(h).records[0].url = "http://bbc.example/palm"; })},
      {.what = "bookmark changed on the handheld and deleted on the desktop",
       .favorites = Desktop([](auto &f) { News(f).shortcuts.erase(News(f).shortcuts.begin()); }),
       .handheld = Palm([](auto &h) { News(h).records[0].url = "http://bbc.example/palm"; })},
      {.what = "folder renamed on the desktop and otherwise on the handheld",
       .favorites = Desktop([](auto &f) { News(f).name = "Headlines"; }),
       .handheld = Palm([](auto &h) { News(h).name = "World"; })},
      {.what = "category deleted on the handheld with a bookmark added to its folder",
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.push_back({"Reuters", "http://reuters.example/"});
       }),
       .handheld = Palm([](auto &h) { h.categories.erase(h.categories.begin()); })},
      {.what = "folder deleted on the desktop with a bookmark added to its category",
       .favorites = Desktop([](auto &f) { f.folders.clear(); }),
       .handheld = Palm([](auto &h) {
         News(h).records.push_back({3, "Reuters", "http://reuters.example/"});
       })},
      {.what = "category renamed on the handheld and one added on the desktop",
       .favorites = Desktop([](auto &f) {
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .handheld = Palm([](auto &h) { News(h).name = "Daily"; })},
  };
}

TEST(RunSummary, CountsWhatEachSideGainedLostAndChanged) {
  for (const Row &row : Rows()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(row.favorites, row.handheld);
    for (const std::string &path : row.readOnly)
      ASSERT_TRUE(SetReadOnly((rig.favorites() + kPathSeparator + path).c_str(), true));
    for (const char *run : {"the row's HotSync", "the HotSync after it"}) {
      SCOPED_TRACE(run);
      const FolderLiteral desktopBefore = rig.Favorites();
      const HandheldLiteral handheldBefore = rig.Handheld();
      ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
      RunChanges changes;
      ASSERT_TRUE(ReadRunChanges(rig.conduitFolder() + "log.txt", changes));
      EXPECT_EQ(Told(changes.desktop), SeenOnDesktop(desktopBefore, rig.Favorites()));
      EXPECT_EQ(Told(changes.handheld), SeenOnHandheld(handheldBefore, rig.Handheld()));
      const std::string count = "\n  not synchronized: " + std::to_string(row.notSynchronized) +
                                " (each told in the HotSync log above)\n";
      EXPECT_EQ(RunChangesText(changes, rig.log, false).find(count) != std::string::npos,
                row.notSynchronized != 0)
          << RunChangesText(changes, rig.log, false);
    }
    for (const std::string &path : row.readOnly)
      SetReadOnly((rig.favorites() + kPathSeparator + path).c_str(), false);
  }
}

// Twins on the handheld (one name, one URL) share one shortcut, which is counted once; two
// bookmarks of one name with other URLs get a shortcut each, and count twice.
TEST(RunSummary, CountsTheShortcutsWrittenNotTheBookmarksOffered) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(Desktop(), Palm([](auto &h) {
                   News(h).records.push_back({3, "Twin", "http://twin.example/"});
                   News(h).records.push_back({4, "Twin", "http://twin.example/"});
                   News(h).records.push_back({5, "Other", "http://one.example/"});
                   News(h).records.push_back({6, "Other", "http://two.example/"});
                 }));
  FolderLiteral before = rig.Favorites();
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  RunChanges changes;
  ASSERT_TRUE(ReadRunChanges(rig.conduitFolder() + "log.txt", changes));
  FolderLiteral after = rig.Favorites();
  EXPECT_EQ(News(after).shortcuts.size(), News(before).shortcuts.size() + 3);
  EXPECT_EQ(changes.desktop.bookmarksAdded,
            (std::vector<std::string>{"News/Twin", "News/Other", "News/Other"}));
}

} // namespace
