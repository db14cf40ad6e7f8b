// The sync driver: the start of a run, the failure table of a whole HotSync, the snapshot left
// behind, and the log's first lines.
#include "conduit/run/open_conduit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "palm/errors.h"
#include "palm/sync_manager_control.h"
#include "conduit/state/shortcut_stamps.h"
#include "platform/file_faults.h"
#include "platform/path.h"
#include "tests/run/bookmark_items.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::SyncOp;

constexpr int32_t kInjected = 0x4199;
constexpr int32_t kFailure = 0x4001;
const palm::LogEntry kStart = Entry("", kActivityStart);
const palm::LogEntry kEnd = Entry("Web Tray", kActivityEnd);
const palm::LogEntry kCommunication =
    Entry("Communication with Palm device failed", kActivityWarning);
const palm::LogEntry kCritical =
    Entry("** WARNING **\nAn error occured during critical phase. The Web Tray database might be "
          "corrupt.\nPlease fix the problem and perform another HotSync with Desktop overwrites "
          "handheld option.",
          kActivityWarning);

// The baseline handheld with one change, written over the store.
std::function<void(HotSyncRig &)> HandheldWith(std::function<void(HandheldLiteral &)> change) {
  return [change](HotSyncRig &rig) {
    HandheldLiteral handheld = BaselineHandheld();
    change(handheld);
    WriteHandheld(rig.handheld(), handheld);
  };
}

std::function<void()> Inject(SyncOp op, uint32_t k) {
  return [op, k] { palm::InjectFailureAtCall(op, k, kInjected); };
}

// Changes the bytes of record index of the stored database dbName.
void ChangeStoredRecord(HotSyncRig &rig, const std::string &dbName, size_t index,
                        const std::function<void(std::string &)> &change) {
  palm::Database database;
  std::string why;
  ASSERT_EQ(rig.handheld().LoadDatabase(dbName, &database, &why), palm::kOk) << why;
  ASSERT_LT(index, database.records.size());
  change(database.records[index].data);
  ASSERT_EQ(rig.handheld().StoreDatabase(database, &why), palm::kOk) << why;
}

void LengthenHeaderRecord(HotSyncRig &rig) {
  ChangeStoredRecord(rig, kMainDatabaseName, 0, [](std::string &header) { header += 'x'; });
}

// The category list cut before the pair of unfiled: read as it stands, it would have the
// HotSync delete the shortcuts of the Favorites folder itself.
void CutCategoryList(HotSyncRig &rig) {
  ChangeStoredRecord(rig, kMainDatabaseName, 1,
                     [](std::string &list) { list.resize(list.find("unfiled")); });
}

// News renamed and its first bookmark changed on the handheld, then the record of Home (in the
// category read after News) cut inside its URL: the rename and the change must wait until
// every record has been read, and so never happen.
void CutBookmarkRecordAfterChanges(HotSyncRig &rig) {
  HandheldWith([](HandheldLiteral &h) {
    h.categories[0].name = "Headlines";
    h.categories[0].records[0].url = "http://bbc.example/news";
  })(rig);
  ChangeStoredRecord(rig, "WebTrayUNFILDB", 0,
                     [](std::string &record) { record = std::string("Home\0http://ho", 14); });
}

struct FailureRow {
  const char *what;
  uint32_t syncType;
  std::function<void(HotSyncRig &)> arrange = {}; // changes a side after the first HotSync
  std::function<void()> inject = {};              // failures injected for the run
  int32_t result;
  std::vector<palm::LogEntry> entries; // the HotSync log after the start entry
  bool favoritesCleared = false;       // else the Favorites folder is as it was before the run
  // In the conduit folder, "log.txt" aside; none: the last snapshot, which a failed synchronise
  // run leaves as it was, and its category files alone after an overwrite run.
  std::optional<std::vector<std::string>> filesLeft = {};
};

// The last snapshot's files, as the first HotSync leaves them.
const std::vector<std::string> kSnapshotFiles = {"WebTray.txt", "WebTrayNEWSSDB.txt",
                                                 "WebTrayUNFILDB.txt"};

// Every way a HotSync can fail after it has started: the result, the HotSync log, the snapshot
// files left behind (a synchronise run keeps the last snapshot as the next one's base, an
// overwrite run removes it at its start), and the Favorites folder, which only a
// failure after the handheld has been read in a handheld-overwrites-desktop run may have cleared.
// A failure that lies in what the sides hold (nothing injected) comes again in the next HotSync,
// which changes nothing on either side.
TEST(OpenConduit, FailuresEndTheRunWithTheirCodeAndMessage) {
  const uint32_t sync = kSyncTypeSynchronize;
  const uint32_t hod = kSyncTypeHandheldOverwritesDesktop;
  const uint32_t doh = kSyncTypeDesktopOverwritesHandheld;
  const palm::LogEntry readFailed = Entry("", kActivityReadFailed);
  const palm::LogEntry openFailed = Entry("Open DB failed", kActivityText);
  const palm::LogEntry listDamaged = Entry("Database WebTrayDBMain is damaged", kActivityWarning);
  const std::vector<FailureRow> rows = {
      {.what = "main database cannot be opened",
       .syncType = sync,
       .inject = Inject(SyncOp::OpenDatabase, 1),
       .result = kInjected,
       .entries = {openFailed, kCommunication}},
      {.what = "header cannot be read",
       .syncType = sync,
       .inject = Inject(SyncOp::ReadRecordByIndex, 1),
       .result = kInjected,
       .entries = {readFailed, kCommunication}},
      {.what = "header larger than 47 bytes",
       .syncType = sync,
       .arrange = LengthenHeaderRecord,
       .result = kFailure,
       .entries = {readFailed, kCommunication}},
      {.what = "version 1",
       .syncType = sync,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.version = 1; }),
       .result = kFailure,
       .entries = {Entry("Trying to synchronize a version of Web Tray prior to 2.0",
                         kActivityWarning),
                   kCommunication}},
      {.what = "version 3",
       .syncType = sync,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.version = 3; }),
       .result = kFailure,
       .entries = {Entry("Unknown database version. Possibly corrupt.", kActivityWarning),
                   kCommunication}},
      {.what = "header write-back fails",
       .syncType = sync,
       .inject = Inject(SyncOp::WriteRecord, 1),
       .result = kInjected,
       .entries = {Entry("", kActivityWriteFailed), kCommunication}},
      {.what = "web category not set",
       .syncType = sync,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.flags = 0x0400; }),
       .result = kFailure,
       .entries = {Entry("Web category not set on the device", kActivityWarning), kCommunication}},
      {.what = "category list cannot be read",
       .syncType = sync,
       .inject = Inject(SyncOp::ReadRecordById, 1),
       .result = kInjected,
       .entries = {readFailed, kCommunication}},
      {.what = "category list larger than 20480 bytes",
       .syncType = sync,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.rootName = std::string(20480, 'r'); }),
       .result = kFailure,
       .entries = {readFailed, kCommunication}},
      {.what = "category database cannot be opened",
       .syncType = sync,
       .inject = Inject(SyncOp::OpenDatabase, 2),
       .result = kInjected,
       .entries = {openFailed, kCommunication}},
      {.what = "record count cannot be had",
       .syncType = sync,
       .inject = Inject(SyncOp::GetRecordCount, 1),
       .result = kInjected,
       .entries = {readFailed, kCommunication}},
      {.what = "bookmark record cannot be read",
       .syncType = sync,
       .inject = Inject(SyncOp::ReadRecordByIndex, 2),
       .result = kInjected,
       .entries = {readFailed, kCommunication}},
      {.what = "category list cut short",
       .syncType = sync,
       .arrange = CutCategoryList,
       .result = kFailure,
       .entries = {listDamaged, kCommunication}},
      {.what = "bookmark record cut short after a rename and a change",
       .syncType = sync,
       .arrange = CutBookmarkRecordAfterChanges,
       .result = kFailure,
       .entries = {Entry("Database WebTrayUNFILDB is damaged", kActivityWarning), kCommunication}},
      {.what = "handheld overwrites desktop, category list cut short",
       .syncType = hod,
       .arrange = CutCategoryList,
       .result = kFailure,
       .entries = {listDamaged, kCommunication}},
      {.what = "desktop overwrites handheld, category list cut short",
       .syncType = doh,
       .arrange = CutCategoryList,
       .result = kFailure,
       .entries = {listDamaged, kCommunication}},
      {.what = "bookmark record larger than 20480 bytes",
       .syncType = sync,
       .arrange = HandheldWith(
           [](HandheldLiteral &h) { h.categories[0].records[0].url.assign(20480, 'u'); }),
       .result = kFailure,
       .entries = {readFailed, kCommunication}},
      {.what = "handheld overwrites desktop, version 1",
       .syncType = hod,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.version = 1; }),
       .result = kFailure,
       .entries = {Entry("Trying to synchronize a version of Web Tray prior to 2.0",
                         kActivityWarning),
                   kCommunication}},
      {.what = "handheld overwrites desktop, web category not set",
       .syncType = hod,
       .arrange = HandheldWith([](HandheldLiteral &h) { h.flags = 0x0400; }),
       .result = kFailure,
       .entries = {Entry("Web category not set on the device", kActivityWarning), kCommunication}},
      {.what = "handheld overwrites desktop, category list cannot be read",
       .syncType = hod,
       .inject = Inject(SyncOp::ReadRecordById, 1),
       .result = kInjected,
       .entries = {readFailed, kCommunication}},
      {.what = "changes fail: a category cannot be created",
       .syncType = sync,
       .arrange =
           [](HotSyncRig &rig) {
             WriteFavorites(
                 rig.favorites(),
                 {.folders = {{.name = "Sport", .shortcuts = {{"ESPN", "http://espn/"}}}}});
           },
       .inject = [] { palm::InjectFailure(SyncOp::CreateDatabase, kInjected); },
       .result = kFailure,
       .entries = {kCritical}},
      // The bookmarks are back on the desktop by then: only the list's open fails.
      {.what = "handheld overwrites desktop, changes fail",
       .syncType = hod,
       .inject = Inject(SyncOp::OpenDatabase, 4),
       .result = -1,
       .entries = {Entry(
           "** WARNING **\nAn error occured in Handheld overwrites desktop mode. Please retry.",
           kActivityWarning)}},
      {.what = "desktop overwrites handheld, changes fail",
       .syncType = doh,
       .inject = [] { palm::InjectFailure(SyncOp::CreateDatabase, kInjected); },
       .result = kFailure,
       .entries = {kCritical}},
      // The last snapshot stays as it was, and stays the base. (A run that changes nothing
      // writes no snapshot file: it holds what the last one does.)
      {.what = "snapshot cannot be written",
       .syncType = sync,
       .arrange =
           [](HotSyncRig &rig) {
             WriteFavorites(rig.favorites(), {.shortcuts = {{"Added", "http://added/"}}});
             std::filesystem::create_directory(rig.conduitFolder() + "WebTray.txt%new.txt");
           },
       .result = 0,
       .entries = {Entry("Unable to write synchronization data on disk", kActivityWarning), kEnd},
       .favoritesCleared = false,
       .filesLeft = std::vector<std::string>{"WebTray.txt", "WebTray.txt%new.txt",
                                             "WebTrayNEWSSDB.txt", "WebTrayUNFILDB.txt"}},
      // Merged as a first HotSync, the run would bring back what either side deleted since.
      {.what = "snapshot cannot be read",
       .syncType = sync,
       .arrange =
           [](HotSyncRig &rig) {
             std::filesystem::remove(rig.conduitFolder() + "WebTrayNEWSSDB.txt");
             std::filesystem::create_directory(rig.conduitFolder() + "WebTrayNEWSSDB.txt");
           },
       .result = kFailure,
       .entries = {Entry("Unable to read synchronization data on disk", kActivityWarning)}},
  };
  for (const FailureRow &row : rows) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    if (row.arrange)
      row.arrange(rig);
    const FolderLiteral favoritesBefore = rig.Favorites();

    EXPECT_EQ(rig.Sync(row.syncType, row.inject), row.result);
    std::vector<palm::LogEntry> expected = {kStart};
    expected.insert(expected.end(), row.entries.begin(), row.entries.end());
    EXPECT_EQ(rig.log, expected);
    std::vector<std::string> filesLeft = kSnapshotFiles;
    if (row.syncType != sync)
      filesLeft.erase(filesLeft.begin());
    EXPECT_EQ(rig.ConduitFiles(), row.filesLeft.value_or(filesLeft));
    EXPECT_EQ(rig.Favorites(), row.favoritesCleared ? FolderLiteral{} : favoritesBefore);
    EXPECT_TRUE(rig.leftOpen.empty());
    EXPECT_EQ(rig.trace.back().rfind("SyncUnregisterConduit", 0), 0u) << rig.trace.back();
    if (row.inject)
      continue;

    const FolderLiteral favoritesAfter = rig.Favorites();
    const HandheldLiteral handheldAfter = rig.Handheld();
    EXPECT_EQ(rig.Sync(row.syncType), row.result) << "next HotSync";
    EXPECT_EQ(rig.log, expected) << "next HotSync";
    EXPECT_EQ(rig.Favorites(), favoritesAfter) << "next HotSync";
    EXPECT_EQ(rig.Handheld(), handheldAfter) << "next HotSync";
  }
}

// The index (from 1) of the first file operation of a HotSync of syncType whose name holds
// part; 0 when there is none. Counted in a rig of its own over the same sides.
uint32_t FileOperationOf(const std::string &part, uint32_t syncType, const FolderLiteral &favorites,
                         const HandheldLiteral &handheld) {
  HotSyncRig rig;
  EXPECT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(favorites, handheld);
  rig.Sync(syncType, [] { ResetFileFaults(true); });
  std::vector<std::string> names = FileOperationNames();
  ResetFileFaults();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(part) != std::string::npos)
      return static_cast<uint32_t>(i + 1);
  }
  return 0;
}

// A Favorites folder that nothing can be written to from some point on (a full disk, a folder
// made read-only, which natively only a refused operation shows to root) fails the run, as a
// failure of one shortcut does not: the HotSync log says what failed before the mode's
// warning. Nothing is lost, and once the folder takes writes again the next HotSync carries
// what the failed one could not.
TEST(OpenConduit, AFavoritesFolderThatTakesNoWritesEndsTheRunAfterSayingSo) {
  const palm::LogEntry retry =
      Entry("** WARNING **\nAn error occured in Handheld overwrites desktop mode. Please retry.",
            kActivityWarning);
  HandheldLiteral withMail = BaselineHandheld();
  withMail.categories[1].records.push_back({2, "Mail", "http://mail.example/"});
  HandheldLiteral withSport = BaselineHandheld();
  withSport.categories.push_back(
      {"Sport", "WebTraySPORTDB", {{1, "ESPN", "http://espn.example/"}}});
  HandheldLiteral withoutCnn = BaselineHandheld();
  withoutCnn.categories[0].records.pop_back();
  struct Row {
    const char *what;
    uint32_t syncType;
    HandheldLiteral handheld;
    std::string firstFailing; // part of the name of the first file operation that fails
    int32_t result;
    palm::LogEntry entry;
    palm::LogEntry warning;
  };
  const Row rows[] = {
      {.what = "bookmark new on the handheld",
       .syncType = kSyncTypeSynchronize,
       .handheld = withMail,
       .firstFailing = "Mail.url",
       .result = -1,
       .entry =
           Entry("Bookmark not written to the desktop (the Favorites folder cannot be written to): "
                 "unfiled, Mail",
                 kActivityWarning),
       .warning = kCritical},
      {.what = "category new on the handheld",
       .syncType = kSyncTypeSynchronize,
       .handheld = withSport,
       .firstFailing = "Sport",
       .result = 0x4001,
       .entry = Entry(
           "Category not made on the desktop (the Favorites folder cannot be written to): Sport",
           kActivityWarning),
       .warning = kCritical},
      {.what = "bookmark deleted on the handheld",
       .syncType = kSyncTypeSynchronize,
       .handheld = withoutCnn,
       .firstFailing = "CNN.url",
       .result = -1,
       .entry =
           Entry("Bookmark not deleted on the desktop (the Favorites folder cannot be written to): "
                 "News, CNN",
                 kActivityWarning),
       .warning = kCritical},
      // The shortcuts that hold what the handheld does stay untouched: Mail's is the first
      // written.
      {.what = "handheld overwrites desktop",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .handheld = withMail,
       .firstFailing = "Mail.url",
       .result = 0x4001,
       .entry =
           Entry("Bookmark not written to the desktop (the Favorites folder cannot be written to): "
                 "unfiled, Mail",
                 kActivityWarning),
       .warning = retry},
  };
  for (const Row &row : rows) {
    const uint32_t k =
        FileOperationOf(row.firstFailing, row.syncType, BaselineFavorites(), row.handheld);
    ASSERT_NE(k, 0u) << row.what;
    for (int error : {ENOSPC, EACCES}) {
      SCOPED_TRACE(std::string(row.what) + (error == ENOSPC ? ", disk full" : ", not writable"));
      HotSyncRig rig;
      ASSERT_EQ(SyncBaseline(rig), 0);
      WriteHandheld(rig.handheld(), row.handheld);
      const FolderLiteral favoritesBefore = rig.Favorites();
      EXPECT_EQ(rig.Sync(row.syncType,
                         [&] {
                           ResetFileFaults();
                           InjectFileFault(k, FileFault::FailOnward, error);
                         }),
                row.result);
      ResetFileFaults();
      EXPECT_EQ(rig.log, (std::vector<palm::LogEntry>{kStart, row.entry, row.warning}));
      EXPECT_EQ(rig.Favorites(), favoritesBefore);
      EXPECT_TRUE(HandheldMatches(row.handheld, rig.Handheld()));

      // The failed run left no snapshot, so this one merges as a first HotSync does: a
      // deletion that was not carried comes back, and nothing either side held is lost.
      ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
      const std::multiset<Item> desktop = DesktopItems(rig.Favorites());
      EXPECT_EQ(desktop, HandheldItems(rig.Handheld()));
      for (const Item &item : HandheldItems(row.handheld))
        EXPECT_TRUE(desktop.count(item)) << "lost: " << Shown(item);
      const HandheldLiteral handheld = rig.Handheld();
      EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
      EXPECT_EQ(rig.Handheld(), handheld) << "the HotSync after the recovery changed the handheld";
    }
  }
}

TEST(OpenConduit, NullCallerIsRefusedBeforeAnything) {
  HotSyncRig rig;
  palm::ResetSyncManager();
  palm::SetSyncTracing(true);
  EXPECT_EQ(OpenConduit(nullptr, rig.properties), -1);
  EXPECT_TRUE(palm::SyncTraceLines().empty());
  EXPECT_TRUE(palm::HotSyncLogEntries().empty());
  EXPECT_FALSE(FileExists(rig.conduitFolder() + "log.txt"));
}

TEST(OpenConduit, RefusedRegistrationIsReturnedAtOnce) {
  HotSyncRig rig;
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize,
                     [] { palm::InjectFailure(SyncOp::RegisterConduit, kInjected); }),
            kInjected);
  EXPECT_TRUE(rig.log.empty());
  EXPECT_EQ(rig.trace.size(), 1u);
  EXPECT_FALSE(FileExists(rig.conduitFolder() + "log.txt"));
}

TEST(OpenConduit, SyncManagerOlderThan22IsRefused) {
  struct Case {
    uint32_t major, minor;
    bool accepted;
  };
  for (const Case &c : {Case{1, 9, false}, Case{2, 1, false}, Case{2, 2, true}, Case{3, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    HotSyncRig rig;
    WriteHandheld(rig.handheld(), BaselineHandheld());
    int32_t result =
        rig.Sync(kSyncTypeSynchronize, [&] { palm::SetSyncApiVersion(c.major, c.minor); });
    if (c.accepted) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(rig.log.back(), kEnd);
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rig.log, (std::vector{kStart, Entry("You must use HotSync software 3.0 or above",
                                                  kActivityWarning)}));
    EXPECT_FALSE(FileExists(rig.conduitFolder() + "log.txt"));
  }
}

// A sync type beyond the four opens the log and finds the Favorites folder, then ends: no
// snapshot file is read or touched and the handheld is not opened.
TEST(OpenConduit, SyncTypeFiveOnlyStartsAndEnds) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  std::string snapshot = ReadWholeFile(rig.conduitFolder() + "WebTray.txt");
  WriteWholeFile(rig.conduitFolder() + "notes.txt", "kept\r\n");
  WriteWholeFile(rig.conduitFolder() + "log.txt", "an older run\r\n");

  EXPECT_EQ(rig.Sync(5), 0);
  EXPECT_EQ(rig.log, (std::vector{kStart, kEnd}));
  for (const std::string &line : rig.trace)
    EXPECT_EQ(line.find("Database"), std::string::npos) << line;
  EXPECT_EQ(ReadWholeFile(rig.conduitFolder() + "WebTray.txt"), snapshot);
  EXPECT_EQ(ReadWholeFile(rig.conduitFolder() + "notes.txt"), "kept\r\n");
  std::regex expected("Web Tray synchronization started at "
                      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d "
                      "\\d{4}\r\n\r\nFavorites folder=(.*)\r\n");
  std::smatch match;
  std::string log = rig.ConduitLogText();
  ASSERT_TRUE(std::regex_match(log, match, expected)) << log;
  EXPECT_EQ(match[2], rig.favorites() + kPathSeparator);
}

// The lines of "log.txt" after the start line and the Favorites folder, for one change in each
// mode. A handheld-overwrites-desktop run clears the Favorites folder only once the handheld
// has been read, and names only what it changes there: the shortcuts that hold what it would
// write stay, unnamed. Each deletion of either mode is named before it is made.
TEST(OpenConduit, ConduitLogHoldsEveryStepInOrder) {
  const std::string reading = "SyncWithPalm begin\r\nReading category News\r\n"
                              "Reading category unfiled\r\nSyncWithPalm end\r\n";
  const std::string desktop = "GetFavorites done.\r\nSyncWithBrowser done.\r\n";
  struct Case {
    uint32_t syncType;
    std::string lines;
  };
  const Case cases[] = {
      {kSyncTypeSynchronize, desktop + reading +
                                 "MakeChanges begin\r\nMakeChangesInSubcategory\r\nNews\r\n"
                                 "CreateRecordOnPalm\r\nReuters\r\n"},
      {kSyncTypeHandheldOverwritesDesktop,
       "SyncWithBrowser done.\r\n" + reading +
           "DeleteRecordOnPC\r\nNews\r\nReuters\r\nDeleteFavorites done.\r\n"
           "MakeChanges begin\r\n"},
      {kSyncTypeDesktopOverwritesHandheld,
       desktop + "SyncWithPalm begin\r\nReading category News\r\nDeleteCategoryOnPalm\r\nNews\r\n"
                 "Reading category unfiled\r\nDeleteCategoryOnPalm\r\nunfiled\r\n"
                 "SyncWithPalm end\r\n"
                 "MakeChanges begin\r\nCreateCategoryOnPalm\r\nNews\r\n"
                 "MakeChangesInSubcategory\r\nNews\r\n"
                 "CreateRecordOnPalm\r\nBBC\r\nCreateRecordOnPalm\r\nCNN\r\n"
                 "CreateRecordOnPalm\r\nReuters\r\nCreateCategoryOnPalm\r\nunfiled\r\n"
                 "MakeChangesInSubcategory\r\nunfiled\r\nCreateRecordOnPalm\r\nHome\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.syncType);
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    FolderLiteral favorites = BaselineFavorites();
    favorites.folders[0].shortcuts.push_back({"Reuters", "http://reuters.example/"});
    rig.WriteSides(favorites, BaselineHandheld());
    ASSERT_EQ(rig.Sync(c.syncType), 0);
    std::string log = rig.ConduitLogText();
    std::string head = "Favorites folder=" + rig.favorites() + kPathSeparator + "\r\n";
    size_t start = log.find(head);
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_EQ(log.substr(start + head.size()), c.lines);
  }
}

// A conduit folder that fills pathName to its last byte, with no NUL there: the text ends
// within its field, and the run works in that folder.
TEST(OpenConduit, ReadsPathNameOnlyWithinItsField) {
  HotSyncRig rig;
  TempDir parent;
  const size_t length = sizeof rig.properties.pathName - 1; // the folder and its separator
  std::string folder = parent.path() + kPathSeparator;
  folder += std::string(length - 1 - folder.size(), 'c');
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::string pathName = folder + kPathSeparator;
  ASSERT_EQ(pathName.size(), length);
  std::memcpy(rig.properties.pathName, pathName.data(), length);
  rig.properties.pathName[length] = 'X';
  WriteHandheld(rig.handheld(), BaselineHandheld());

  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_TRUE(FileExists(pathName + "log.txt"));
#if defined(_WIN32)
  // Windows moves no file whose path is longer than MAX_PATH, so the snapshot, written beside
  // its place, cannot be put there; the run says so.
  EXPECT_EQ(
      rig.log,
      (std::vector{kStart, Entry("Unable to write synchronization data on disk", kActivityWarning),
                   kEnd}));
#else
  EXPECT_TRUE(FileExists(pathName + "WebTray.txt"));
#endif
}

#if !defined(_WIN32)
TEST(OpenConduit, FavoritesFolderThatCannotBeFoundEndsTheRunEarly) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  const std::vector<std::string> files = rig.ConduitFiles();
  rig.SetFavoritesLookup(rig.favorites() + "/missing");
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), kFailure);
  EXPECT_EQ(rig.log, (std::vector{kStart, Entry("Favorites folder can't be determined\n",
                                                kActivityWarning)}));
  EXPECT_EQ(rig.ConduitFiles(), files);
}
#endif

} // namespace

// A HotSync that finds both sides in step reads each category database once (open, count,
// close), one record a bookmark, and touches no database again: N + 3C + 8 calls for N
// bookmarks in C category databases (the main database's open, header read and write, list
// read and close, and the registration, version and unregistration).
TEST(OpenConduit, AHotSyncThatFindsBothSidesInStepMakesNPlus3CPlus8Calls) {
  struct Row {
    const char *what;
    FolderLiteral favorites;
  };
  const std::vector<Row> rows = {
      {"nothing but unfiled", {}},
      {"three folders and unfiled",
       {.shortcuts = {{"Home", "http://home.example/"}},
        .folders = {{.name = "News",
                     .shortcuts = {{"BBC", "http://bbc.example/"}, {"CNN", "http://cnn.example/"}}},
                    {.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}},
                    {.name = "Empty"}}}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    rig.WriteSides(row.favorites, HandheldLiteral{});
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    HandheldLiteral handheld = rig.Handheld();
    size_t bookmarks = 0;
    for (const CategoryDbLiteral &category : handheld.categories)
      bookmarks += category.records.size();
    EXPECT_EQ(rig.trace.size(), bookmarks + 3 * handheld.categories.size() + 8)
        << ::testing::PrintToString(rig.trace);
  }
}

namespace {

// The shortcuts (file names) that a run of syncType opened to read.
std::set<std::string> ShortcutsOpenedBy(HotSyncRig &rig, uint32_t syncType) {
  std::set<std::string> opened;
  EXPECT_EQ(rig.Sync(syncType, [] { ResetFileFaults(true); }), 0);
  for (const std::string &name : ReadOperationNames()) {
    if (name.starts_with("open ") && name.ends_with(".url"))
      opened.insert(std::filesystem::path(name.substr(5)).filename().string());
  }
  ResetFileFaults();
  return opened;
}

} // namespace

// Desktop overwrites handheld starts from no snapshot, yet takes the URLs of the shortcuts that
// the stamps show unchanged from the last one, as it lies; with a stopped save's commit list
// there, which only a synchronising run finishes, every shortcut is read. Either way the
// handheld is made from the desktop alone.
TEST(OpenConduit, DesktopOverwritesHandheldOpensNoShortcutTheStampsVouchFor) {
  for (bool stoppedSave : {false, true}) {
    SCOPED_TRACE(stoppedSave ? "a stopped save's commit list" : "a whole snapshot");
    HotSyncRig rig;
    rig.WriteSides(BaselineFavorites(), BaselineHandheld());
    std::this_thread::sleep_for(std::chrono::milliseconds(kStampWindowSeconds * 1000 + 200));
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    ASSERT_TRUE(ShortcutsOpenedBy(rig, kSyncTypeSynchronize).empty());
    // Made anew from the desktop: new ids and databases, texts 3 to 5 gone.
    HandheldLiteral handheld = rig.Handheld();
    for (CategoryDbLiteral &category : handheld.categories) {
      category.dbName.clear();
      for (RecordLiteral &record : category.records)
        record = {.name = record.name, .url = record.url};
    }
    const FolderLiteral favorites = rig.Favorites();
    if (stoppedSave)
      WriteWholeFile(rig.conduitFolder() + rig.properties.localFileName + "%commit.txt", "");
    const std::set<std::string> opened =
        ShortcutsOpenedBy(rig, kSyncTypeDesktopOverwritesHandheld);
    EXPECT_EQ(opened.empty(), !stoppedSave) << ::testing::PrintToString(opened);
    EXPECT_EQ(rig.Favorites(), favorites);
    EXPECT_TRUE(HandheldMatches(handheld, rig.Handheld()));
  }
}
