// Reading the handheld: the header write-back, the comparison of records, the deletions of a
// desktop-overwrites-handheld run, what a failed desktop change leaves for the next run, record
// id 0, and a snapshot met by another handheld.
#include "conduit/handheld/handheld_reader.h"

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/file_util.h"

namespace {

std::string StoredHeader(HotSyncRig &rig) {
  palm::Database main;
  std::string why;
  EXPECT_EQ(rig.handheld().LoadDatabase(kMainDatabaseName, &main, &why), palm::kOk) << why;
  EXPECT_EQ(main.records[0].uniqueId, kHeaderRecordId);
  return main.records[0].data;
}

// Two HotSyncs in a row succeed and leave both sides as given: what the first one did, the
// second one keeps (a failed desktop change, say, is neither carried out nor taken for a
// deletion, then or later).
void ExpectTwoRunsKeep(HotSyncRig &rig, const FolderLiteral &favorites,
                       const HandheldLiteral &handheld) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(favorites));
    EXPECT_TRUE(HandheldMatches(handheld, rig.Handheld()));
  }
}

TEST(SyncWithPalm, WritesTheHeaderBackWithItsResetWordCleared) {
  struct Case {
    const char *what;
    uint32_t syncType;
    uint16_t flags;
    bool writtenBack;
  };
  const Case cases[] = {
      {.what = "synchronise", .syncType = kSyncTypeSynchronize, .flags = 0, .writtenBack = true},
      {.what = "desktop overwrites handheld",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .flags = 0,
       .writtenBack = true},
      {.what = "handheld overwrites desktop",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .flags = 0,
       .writtenBack = false},
      {.what = "web category not set",
       .syncType = kSyncTypeSynchronize,
       .flags = 0x0400,
       .writtenBack = true},
      {.what = "web category not set, handheld overwrites",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .flags = 0x0400,
       .writtenBack = false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HotSyncRig rig;
    HandheldLiteral handheld = BaselineHandheld();
    handheld.flags = c.flags;
    rig.WriteSides(BaselineFavorites(), handheld);
    const std::string before = HeaderRecordBytes(2, c.flags, kDefaultListRecordId);
    ASSERT_EQ(StoredHeader(rig), before);

    rig.Sync(c.syncType);
    std::string expected = before;
    if (c.writtenBack)
      expected[9] = expected[10] = '\0';
    EXPECT_EQ(StoredHeader(rig), expected);
  }
}

TEST(SyncWithPalm, ShortHeaderIsWrittenBackAs47Bytes) {
  HotSyncRig rig;
  rig.WriteSides(BaselineFavorites(), BaselineHandheld());
  palm::Database main;
  std::string why;
  ASSERT_EQ(rig.handheld().LoadDatabase(kMainDatabaseName, &main, &why), palm::kOk);
  // A 20-byte header has no category list id: 0, which is not the list's id 2.
  main.records[0].data.resize(20);
  main.records[1].uniqueId = 0x00ABCD;
  ASSERT_EQ(rig.handheld().StoreDatabase(main, &why), palm::kOk);

  rig.Sync(kSyncTypeSynchronize);
  std::string expected = HeaderRecordBytes(2, 0, 0);
  expected[9] = expected[10] = '\0';
  EXPECT_EQ(StoredHeader(rig), expected);
}

TEST(RecordDiffers, NameAndUrlIgnoreLetterCaseTheOtherTextsDoNot) {
  Bookmark bookmark("News", "http://Example/", "three", "four", nullptr);
  struct Case {
    BookmarkTexts record;
    bool differs;
  };
  const Case cases[] = {
      {{"News", "http://Example/", "three", "four", ""}, false},
      {{"NEWS", "HTTP://EXAMPLE/", "three", "four", ""}, false},
      {{"Newz", "http://Example/", "three", "four", ""}, true},
      {{"News", "http://Example/x", "three", "four", ""}, true},
      {{"News", "http://Example/", "Three", "four", ""}, true},
      {{"News", "http://Example/", "three", "FOUR", ""}, true},
      {{"News", "http://Example/", "three", "four", "five"}, true},
      {{"News", "http://Example/", "three", "four\x9d", ""}, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RecordDiffers(bookmark, c.record), c.differs)
        << c.record.name << " " << c.record.url << " " << c.record.text3 << " " << c.record.text4
        << " " << c.record.text5;
  Bookmark absent("News", nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(RecordDiffers(absent, {"news", "", "", "", ""}));
  EXPECT_TRUE(RecordDiffers(absent, {"news", "u", "", "", ""}));
}

// Every listed database goes, whether or not the desktop has its category; the log still names
// each category read.
TEST(SyncWithPalm, DesktopOverwritesHandheldDeletesEveryListedDatabase) {
  HotSyncRig rig;
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories.push_back({"Handheld only", "WebTrayHONLYDB", {{1, "A", "http://a/"}}});
  rig.WriteSides(BaselineFavorites(), handheld);

  ASSERT_EQ(rig.Sync(kSyncTypeDesktopOverwritesHandheld), 0);
  std::string log = rig.ConduitLogText();
  for (const CategoryDbLiteral &category : handheld.categories) {
    EXPECT_NE(log.find("Reading category " + category.name + "\r\n"), std::string::npos);
    EXPECT_FALSE(rig.handheld().HasDatabase(category.dbName)) << category.dbName;
  }
}

// A handheld rename of a category whose folder cannot be renamed (a folder of the new name is
// there) leaves the category under its old name, so that neither this nor the next HotSync
// takes the old folder for a new category and the handheld's one for a deleted one.
TEST(SyncWithPalm, FailedFolderRenameKeepsTheCategory) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  HandheldLiteral renamed = BaselineHandheld();
  renamed.categories[0].name = "Daily";
  WriteHandheld(rig.handheld(), renamed);
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders.push_back({.name = "Daily", .otherFiles = {"notes.txt"}});
  rig.WriteSides(favorites, renamed);

  ExpectTwoRunsKeep(rig, favorites, renamed);
}

// A handheld change of a bookmark whose shortcut cannot be rewritten (it is read-only) keeps the
// bookmark as it was: the next HotSync sees the shortcut unchanged and tries again, and the
// handheld's record is never taken for one that the desktop deleted.
TEST(SyncWithPalm, FailedShortcutChangeIsTriedAgainNextTime) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  HandheldLiteral changed = BaselineHandheld();
  changed.categories[0].records[0].url = "http://bbc.example/news";
  WriteHandheld(rig.handheld(), changed);
  const std::string shortcut =
      rig.favorites() + kPathSeparator + "News" + kPathSeparator + "BBC.url";
  ASSERT_TRUE(SetReadOnly(shortcut.c_str(), true));

  ExpectTwoRunsKeep(rig, BaselineFavorites(), changed);

  ASSERT_TRUE(SetReadOnly(shortcut.c_str(), false));
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  FolderLiteral expected = BaselineFavorites();
  expected.folders[0].shortcuts[0].url = "http://bbc.example/news";
  EXPECT_EQ(rig.Favorites(), SortedFolder(expected));
  EXPECT_TRUE(HandheldMatches(changed, rig.Handheld()));
}

// A shortcut whose new name cannot be written (longer than a file name may be) is put back
// after its deletion, with the same effect as above.
TEST(SyncWithPalm, ShortcutThatCannotBeWrittenAnewIsPutBack) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  HandheldLiteral changed = BaselineHandheld();
  changed.categories[0].records[0].name.assign(300, 'n');
  WriteHandheld(rig.handheld(), changed);

  ExpectTwoRunsKeep(rig, BaselineFavorites(), changed);
}

// A database may hold two records of one unique id: the second meets the bookmark as the first
// one changed it, and is merged against its new texts, even when it holds the ones the bookmark
// had before.
TEST(SyncWithPalm, SecondRecordOfAnIdMeetsTheChangeOfTheFirst) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  HandheldLiteral handheld = BaselineHandheld();
  std::vector<RecordLiteral> &records = handheld.categories[0].records;
  records.insert(records.begin(), {1, "BBC", "http://bbc.example/news"});
  WriteHandheld(rig.handheld(), handheld);

  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_EQ(rig.Favorites(), SortedFolder(BaselineFavorites()));
}

// A record of id 0 is no bookmark's, though a bookmark not yet on the handheld carries that id:
// it must not take the place of one new on the desktop.
TEST(SyncWithPalm, RecordOfIdZeroMatchesNoBookmark) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders[0].shortcuts.push_back({"Reuters", "http://reuters.example/"});
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories[0].records.push_back({3, "Other", "http://other.example/", "notes"});
  rig.WriteSides(favorites, handheld);
  palm::Database news;
  std::string why;
  ASSERT_EQ(rig.handheld().LoadDatabase("WebTrayNEWSSDB", &news, &why), palm::kOk) << why;
  news.records.back().uniqueId = 0;
  ASSERT_EQ(rig.handheld().StoreDatabase(news, &why), palm::kOk) << why;

  FolderLiteral expectedFavorites = favorites;
  expectedFavorites.folders[0].shortcuts.push_back({"Other", "http://other.example/"});
  HandheldLiteral expectedHandheld = handheld;
  expectedHandheld.categories[0].records.back().id = 0; // as stored
  expectedHandheld.categories[0].records.push_back({0, "Reuters", "http://reuters.example/"});
  ExpectTwoRunsKeep(rig, expectedFavorites, expectedHandheld);
}

// The snapshot belongs to the handheld whose category list record it was taken against. Both
// sides are kept as files: the handheld's .pdb files, the snapshot and the Favorites folder.
// A fresh handheld whose list record has another id is met as a first HotSync: every desktop
// bookmark goes to it, and nothing leaves the desktop.
TEST(SyncWithPalm, FreshHandheldWithAnotherListRecordIdKeepsTheDesktop) {
  HotSyncRig rig(HandheldStore::Files);
  ASSERT_EQ(SyncBaseline(rig), 0);
  const HandheldLiteral fresh = {.rootName = "Bookmarks", .listRecordId = 3};
  WriteHandheld(rig.handheld(), fresh);

  HandheldLiteral expected = fresh;
  expected.categories = {
      {"News", "", {{0, "BBC", "http://bbc.example/"}, {0, "CNN", "http://cnn.example/"}}},
      {"unfiled", "", {{0, "Home", "http://home.example/"}}}};
  ExpectTwoRunsKeep(rig, BaselineFavorites(), expected);
}

// What the check cannot see: a fresh handheld whose list record has the id of the one the
// snapshot was taken against reads as that handheld with every category deleted, and the
// HotSync deletes their folders from the desktop (the shortcuts of the Favorites folder itself
// stay, as for any unfiled category deleted on the handheld). Only the list record's id ties a
// snapshot to a handheld; a handheld that gives a new list record a new id is told apart.
TEST(SyncWithPalm, FreshHandheldWithTheSameListRecordIdCannotBeToldApart) {
  HotSyncRig rig(HandheldStore::Files);
  ASSERT_EQ(SyncBaseline(rig), 0);
  const HandheldLiteral fresh = {.rootName = "Bookmarks", .listRecordId = kDefaultListRecordId};
  WriteHandheld(rig.handheld(), fresh);

  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders.clear();
  EXPECT_EQ(rig.Favorites(), SortedFolder(favorites));
  EXPECT_TRUE(HandheldMatches(fresh, rig.Handheld()));
}

// A database is created without being forced to the disk, so a loss of power may leave a
// listed one as an empty file: it is no database, and is made anew from the desktop.
TEST(SyncWithPalm, ListedDatabaseLeftEmptyByALossOfPowerIsMadeAnew) {
  HotSyncRig rig(HandheldStore::Files);
  ASSERT_EQ(SyncBaseline(rig), 0);
  WriteWholeFile(rig.handheldFolder() + "/WebTrayNEWSSDB.pdb", "");
  HandheldLiteral expected = BaselineHandheld();
  ASSERT_EQ(expected.categories[0].dbName, "WebTrayNEWSSDB");
  for (auto &record : expected.categories[0].records)
    record.id = 0; // as stored anew
  ExpectTwoRunsKeep(rig, BaselineFavorites(), expected);
}

// An excluded category is marked on the handheld but its database is not read.
TEST(SyncWithPalm, ExcludedCategoryIsNotRead) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders[0].synchronize = 0;
  rig.WriteSides(favorites, BaselineHandheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  for (const std::string &line : rig.trace)
    EXPECT_EQ(line.find("SyncOpenDatabase name=\"WebTrayNEWSSDB\""), std::string::npos) << line;
  EXPECT_TRUE(HandheldMatches(BaselineHandheld(), rig.Handheld()));
}

} // namespace
