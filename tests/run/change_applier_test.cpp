// Applying changes: the drawn database names, the create's retries and their bound, a failure
// part-way, the records and the list as the handheld gets them.
#include "conduit/handheld/change_applier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "conduit/base/conduit_log.h"
#include "conduit/base/random_numbers.h"
#include "conduit/handheld/records.h"
#include "palm/errors.h"
#include "palm/sync_manager_control.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/scoped_variable.h"

namespace {

using palm::SyncOp;

constexpr int32_t kInjected = 0x4199;

// The names of the create calls in the trace, in order.
std::vector<std::string> CreatedNames(const std::vector<std::string> &trace) {
  std::vector<std::string> names;
  std::regex create("SyncCreateDatabase name=\"([^\"]*)\".*");
  std::smatch match;
  for (const std::string &line : trace)
    if (std::regex_match(line, match, create))
      names.push_back(match[1]);
  return names;
}

FolderLiteral BaselineWithFolders(std::vector<std::string> names) {
  FolderLiteral favorites = BaselineFavorites();
  for (const std::string &name : names)
    favorites.folders.push_back({.name = name, .shortcuts = {{"Site", "http://" + name + "/"}}});
  return favorites;
}

TEST(CategoryNames, LettersRunFromAToY) {
  const std::pair<int, char> cases[] = {{0, 'A'},     {1310, 'A'},  {1311, 'B'}, {16383, 'M'},
                                        {31456, 'X'}, {31457, 'Y'}, {32767, 'Y'}};
  for (auto [r, letter] : cases)
    EXPECT_EQ(CategoryNameLetter(r), letter) << r;
}

// The Windows run-time library's sequence for a seed, whatever the build's own rand() gives.
TEST(CategoryNames, DrawnFromTheWindowsRunTimeLibrarySequence) {
  struct Case {
    uint32_t seed;
    int values[4];
  };
  const Case cases[] = {
      {0, {38, 7719, 21238, 2437}},
      {1, {41, 18467, 6334, 26500}},
      {32767, {8737, 10287, 8992, 21422}},
      {1766379400, {2564, 30694, 1587, 15073}},
      {4294967295u, {35, 29739, 3374, 11141}},
  };
  for (const Case &c : cases) {
    SeedRandomNumbers(c.seed);
    for (int expected : c.values)
      EXPECT_EQ(NextRandomNumber(), expected) << c.seed;
  }
  SeedRandomNumbers(1766379400);
  std::string letters;
  for (int i = 0; i < 5; ++i)
    letters += CategoryNameLetter(NextRandomNumber());
  EXPECT_EQ(letters, "BXBLB");
}

#if defined(_WIN32)
// The run-time library the Windows build links (msvcrt) gives the same values, long after the
// first few, whatever the seed.
TEST(CategoryNames, SequenceIsTheRunTimeLibrarysRand) {
  for (uint32_t seed : {0u, 1u, 12345u, 32767u, 32768u, 1766379400u, 4294967295u}) {
    SeedRandomNumbers(seed);
    std::srand(seed);
    for (int i = 0; i < 5000; ++i)
      ASSERT_EQ(NextRandomNumber(), std::rand()) << "seed " << seed << ", value " << i;
  }
}
#endif

// A run at a fixed start time seeds with it: the same names, and the same first line of
// log.txt, on every build.
TEST(CategoryNames, FixedStartTimeDrawsTheSameNamesAndStartLine) {
  ScopedVariable fixedTime("WEBTRAY_FIXED_TIME", "1766379400");
  ScopedVariable zone("TZ", "UTC");
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(BaselineWithFolders({"Sport", "Weather"}), rig.Handheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  EXPECT_EQ(CreatedNames(rig.trace),
            (std::vector<std::string>{"WebTrayBXBLBDB", "WebTrayAMJYRDB"}));
  EXPECT_EQ(rig.ConduitLogText().substr(0, 64),
            "Web Tray synchronization started at Mon Dec 22 04:56:40 2025\r\n\r\n");
}

TEST(CreateCategoryOnPalm, TakenNamesAreDrawnAgain) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(BaselineWithFolders({"Sport"}), rig.Handheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize,
                     [] {
                       palm::InjectFailureAtCall(SyncOp::CreateDatabase, 1, kSyncErrDatabaseExists);
                       palm::InjectFailureAtCall(SyncOp::CreateDatabase, 2, kSyncErrDatabaseExists);
                     }),
            0);
  std::vector<std::string> names = CreatedNames(rig.trace);
  ASSERT_EQ(names.size(), 3u);
  HandheldLiteral expected = BaselineHandheld();
  expected.categories.push_back({"Sport", names[2], {{0, "Site", "http://Sport/"}}});
  EXPECT_TRUE(HandheldMatches(expected, rig.Handheld()));
}

TEST(CreateCategoryOnPalm, GivesUpWhenEveryNameIsTaken) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(BaselineWithFolders({"Sport"}), rig.Handheld());
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize,
                     [] { palm::InjectFailure(SyncOp::CreateDatabase, kSyncErrDatabaseExists); }),
            0x4001);
  EXPECT_EQ(CreatedNames(rig.trace).size(), size_t(kCategoryNameDraws));
  EXPECT_TRUE(HandheldMatches(BaselineHandheld(), rig.Handheld()));
}

// Two runs started in the same second draw the same names, so the second one meets first
// every name the first one drew: those the handheld is known to hold are passed over without a
// create, however many there are, and the new category gets the next free one.
TEST(CreateCategoryOnPalm, PassesOverTheNamesOfAnEarlierRunInTheSameSecond) {
  ScopedVariable fixedTime("WEBTRAY_FIXED_TIME", "1766379400");
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  std::vector<std::string> folders;
  for (int i = 0; i < kCategoryNameDraws + 5; ++i)
    folders.push_back("Folder " + std::to_string(i));
  rig.WriteSides(BaselineWithFolders(folders), rig.Handheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  std::vector<std::string> first = CreatedNames(rig.trace);

  folders.push_back("Extra");
  rig.WriteSides(BaselineWithFolders(folders), rig.Handheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  std::vector<std::string> second = CreatedNames(rig.trace);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::count(first.begin(), first.end(), second[0]), 0);
  HandheldLiteral handheld = rig.Handheld();
  auto extra = std::find_if(handheld.categories.begin(), handheld.categories.end(),
                            [](const auto &category) { return category.name == "Extra"; });
  ASSERT_NE(extra, handheld.categories.end());
  EXPECT_EQ(extra->dbName, second[0]);
}

// Each category database is named in the list before it is created: the first two categories
// stay listed with their records when the third one's create fails, and no database is there
// that the list does not name. The next HotSync merges them against the last snapshot and
// creates the third.
TEST(MakeChanges, FailureLeavesNoDatabaseTheListDoesNotName) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(BaselineWithFolders({"A", "B", "C"}), rig.Handheld());
  EXPECT_EQ(rig.Sync(kSyncTypeSynchronize,
                     [] { palm::InjectFailureAtCall(SyncOp::CreateDatabase, 3, kInjected); }),
            0x4001);
  std::vector<std::string> names = CreatedNames(rig.trace);
  ASSERT_EQ(names.size(), 3u);
  HandheldLiteral expected = BaselineHandheld();
  expected.categories.push_back({"A", names[0], {{0, "Site", "http://A/"}}});
  expected.categories.push_back({"B", names[1], {{0, "Site", "http://B/"}}});
  EXPECT_TRUE(HandheldMatches(expected, rig.Handheld()));
  // The last snapshot stays the base of the next HotSync.
  EXPECT_EQ(rig.ConduitFiles(),
            (std::vector<std::string>{"WebTray.txt", "WebTrayNEWSSDB.txt", "WebTrayUNFILDB.txt"}));

  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  for (const palm::LogEntry &entry : rig.log)
    EXPECT_NE(entry.activity, kActivityWarning) << entry.text;
  HandheldLiteral handheld = rig.Handheld();
  expected.categories.push_back({"C", "", {{0, "Site", "http://C/"}}});
  EXPECT_TRUE(HandheldMatches(expected, handheld));
  EXPECT_TRUE(handheld.unlisted.empty());
}

// Bookmarks the desktop adds become records of name, URL and three empty texts; the rewritten
// list holds the categories sorted without regard to letter case.
TEST(MakeChanges, WritesRecordsAndSortedList) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  rig.WriteSides(BaselineWithFolders({"cherry", "apple", "Banana"}), rig.Handheld());
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);

  HandheldLiteral handheld = rig.Handheld();
  std::vector<std::string> order;
  for (const CategoryDbLiteral &category : handheld.categories)
    order.push_back(category.name);
  EXPECT_EQ(order, (std::vector<std::string>{"apple", "Banana", "cherry", "News", "unfiled"}));
  palm::Database apple;
  std::string why;
  ASSERT_EQ(rig.handheld().LoadDatabase(handheld.categories[0].dbName, &apple, &why), palm::kOk);
  ASSERT_EQ(apple.records.size(), 1u);
  EXPECT_EQ(apple.records[0].data, std::string("Site\0http://apple/\0\0\0\0", 22));
  EXPECT_EQ(apple.records[0].attributes & 0x40, 0x40);
}

// A bookmark whose record no read buffer of the handheld holds stays on the desktop only, with
// a warning, and the HotSyncs after it neither fail nor delete it.
TEST(CreateRecordOnPalm, RecordTooLongForTheHandheldStaysOnTheDesktop) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  const std::string url = "http://long/" + std::string(kRecordBufferSize, 'x');
  FolderLiteral favorites = BaselineFavorites();
  favorites.folders.push_back(
      {.name = "Long", .shortcuts = {{"Huge", url}, {"Small", "http://s/"}}});
  rig.WriteSides(favorites, rig.Handheld());

  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0) << run;
    size_t warnings = 0;
    for (const palm::LogEntry &entry : rig.log)
      warnings += entry.text == "Bookmark not written to the handheld (it is too long for the "
                                "handheld): Long, Huge" &&
                  entry.activity == kActivityWarning;
    EXPECT_EQ(warnings, 1u) << run;
    EXPECT_TRUE(rig.Favorites() == SortedFolder(favorites)) << run;
    HandheldLiteral handheld = SortedHandheld(rig.Handheld());
    auto category = std::find_if(handheld.categories.begin(), handheld.categories.end(),
                                 [](const CategoryDbLiteral &c) { return c.name == "Long"; });
    ASSERT_NE(category, handheld.categories.end()) << run;
    ASSERT_EQ(category->records.size(), 1u) << run;
    EXPECT_EQ(category->records[0].name, "Small") << run;
  }
}

// A run in which both sides hold the same writes nothing to the handheld but the header.
TEST(MakeChanges, NothingChangedWritesOnlyTheHeader) {
  HotSyncRig rig;
  ASSERT_EQ(SyncBaseline(rig), 0);
  ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
  std::vector<std::string> writes;
  for (const std::string &line : rig.trace)
    if (line.rfind("SyncWriteRecord", 0) == 0 || line.rfind("SyncDelete", 0) == 0 ||
        line.rfind("SyncCreate", 0) == 0)
      writes.push_back(line);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_NE(writes[0].find(" id=1 "), std::string::npos) << writes[0];
}

TEST(MakeChanges, EmptyTreeTouchesNothing) {
  HotSyncRig rig;
  palm::ResetSyncManager();
  palm::SetSyncTracing(true);
  ASSERT_TRUE(ConduitLog.open(rig.conduitFolder().c_str()));
  BookmarkTree tree("Bookmarks");
  EXPECT_EQ(MakeChanges(tree, rig.properties), 0);
  ConduitLog.close();
  EXPECT_EQ(rig.ConduitLogText(), "MakeChanges begin\r\n");
  EXPECT_TRUE(palm::SyncTraceLines().empty());
}

} // namespace
