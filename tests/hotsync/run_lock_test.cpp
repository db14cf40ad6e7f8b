// One HotSync at a time: the lock of a folder, a run that meets a held lock (it waits, then
// exits 2 and changes nothing), and two whole HotSyncs started at once on one data folder,
// which end as one HotSync after the other would.
#include "hotsync/run_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "palm/handheld.h"
#include "palm/host_environment.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

#if defined(_WIN32)
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

TEST(RunLock, KeepsASecondHolderOutUntilReleased) {
  TempDir dir;
  std::string lockFile = dir / kRunLockFileName;
  RunLock first, second;
  std::string why;
  ASSERT_EQ(first.take(dir.path(), milliseconds(0), &why), RunLock::Outcome::Taken) << why;
  EXPECT_TRUE(FileExists(lockFile));

  Clock::time_point start = Clock::now();
  EXPECT_EQ(second.take(dir.path(), milliseconds(200), &why), RunLock::Outcome::Busy);
  EXPECT_GE(Clock::now() - start, milliseconds(200)) << "gave up before the wait was over";
  EXPECT_FALSE(second.held());

  // Let go in the middle of a wait: the waiting one takes it.
  std::thread releaser([&] {
    std::this_thread::sleep_for(milliseconds(200));
    first.release();
  });
  EXPECT_EQ(second.take(dir.path(), milliseconds(20000), &why), RunLock::Outcome::Taken) << why;
  releaser.join();
  EXPECT_TRUE(second.held());
  second.release();
  EXPECT_FALSE(FileExists(lockFile)) << "the lock file stays behind";

  EXPECT_EQ(first.take(dir / "missing", milliseconds(0), &why), RunLock::Outcome::Failed);
  EXPECT_NE(why.find("missing"), std::string::npos) << why;
}

class OneHotSyncAtATime : public ::testing::Test {
protected:
  void SetUp() override {
    for (const std::string &folder : {scratch, handheld, favorites})
      fs::create_directory(folder);
    SetEnvironmentValue(kHotSyncDataVariable, temp / "unused-default");
    SetEnvironmentValue("WEBTRAY_PROBE_RESULT", "0");
  }
  void TearDown() override { SetEnvironmentValue(kRunLockWaitVariable, ""); }

  ProgramResult Run(std::vector<std::string> words, const std::string &output = "") {
    words.insert(words.begin(), {"--data", data});
    return RunHotSync(words, output.empty() ? scratch : output);
  }
  void RunOk(const std::vector<std::string> &words) {
    ProgramResult result = Run(words);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  std::vector<std::string> SyncWords() const {
    return {"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Tester"};
  }

  TempDir temp;
  std::string scratch = temp / "scratch";
  std::string data = temp / "data";
  std::string handheld = temp / "handheld";
  std::string favorites = temp / "favorites";
  std::string userFolder = data + kSeparator + "Tester";
};

// While another holds the handheld or the user's folder, a HotSync waits for it, then exits 2
// with one line and changes nothing: no conduit runs, no file of either folder changes. A
// command that changes the handheld is kept out the same way; one that reads it is not.
TEST_F(OneHotSyncAtATime, ARunThatMeetsAHeldLockWaitsThenExitsTwoAndChangesNothing) {
  WriteHandheld(*palm::MakeFolderHandheld(handheld),
                {.categories = {{"News", "WebTrayNEWSADB", {{1, "BBC", "http://bbc/"}}}}});
  RunOk({"conduits", "register", "PROB", "probe_conduit.dll", "--remote-db", "WebTrayDBMain",
         "--folder", "Probe Folder"});
  RunOk(SyncWords());
  std::string report = userFolder + kSeparator + "Probe Folder" + kSeparator + "probe.txt";
  ASSERT_TRUE(FileExists(report));
  fs::remove(report);
  SetEnvironmentValue(kRunLockWaitVariable, "300");

  for (const std::string &held : {handheld, userFolder}) {
    SCOPED_TRACE(held);
    RunLock lock;
    std::string why;
    ASSERT_EQ(lock.take(held, milliseconds(0), &why), RunLock::Outcome::Taken) << why;
    const auto dataBefore = FolderContents(data, kRunLockFileName);
    const auto handheldBefore = FolderContents(handheld, kRunLockFileName);

    Clock::time_point start = Clock::now();
    ProgramResult refused = Run(SyncWords());
    EXPECT_GE(Clock::now() - start, milliseconds(300)) << "did not wait";
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              held == handheld
                  ? "hotsync: another HotSync is running with the handheld " + handheld + "\n"
                  : "hotsync: another HotSync is running for Tester\n");
    EXPECT_EQ(FolderContents(data, kRunLockFileName), dataBefore);
    EXPECT_EQ(FolderContents(handheld, kRunLockFileName), handheldBefore);
    EXPECT_FALSE(FileExists(report)) << "the conduit ran";

    ProgramResult edit = Run({"handheld", "add", handheld, "Other"});
    if (held == handheld) {
      EXPECT_EQ(edit.exitCode, 2);
      EXPECT_EQ(edit.err, "hotsync: another HotSync is using the handheld " + handheld + "\n");
      EXPECT_EQ(FolderContents(handheld, kRunLockFileName), handheldBefore);
    } else {
      EXPECT_EQ(edit.exitCode, 0) << edit.err;
      RunOk({"handheld", "remove", handheld, "Other"});
    }
    ProgramResult list = Run({"handheld", "list", handheld});
    EXPECT_EQ(list.exitCode, 0) << list.err;
  }
  RunOk(SyncWords());
  EXPECT_TRUE(FileExists(report));
  EXPECT_FALSE(FileExists(handheld + kSeparator + kRunLockFileName));
  EXPECT_FALSE(FileExists(userFolder + kSeparator + kRunLockFileName));
}

// Every bookmark of the handheld as (category, five texts), each as often as it is there.
using Bookmark =
    std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;

std::multiset<Bookmark> Bookmarks(const HandheldLiteral &handheld) {
  std::multiset<Bookmark> bookmarks;
  for (const CategoryDbLiteral &category : handheld.categories)
    for (const RecordLiteral &record : category.records)
      bookmarks.insert(
          {category.name, record.name, record.url, record.text3, record.text4, record.text5});
  return bookmarks;
}

// Two HotSyncs of one user started at the same moment: the second waits for the first, finds
// both sides in step and changes nothing, so every bookmark is there once with its texts, and
// every category database is one the list names.
TEST_F(OneHotSyncAtATime, TwoHotSyncsAtOnceEndAsOneAfterTheOther) {
#if defined(_WIN32)
  const int kPairs = 2; // each run starts wine's program loader
#else
  const int kPairs = 4;
#endif
  HandheldLiteral start = {.categories = {{"News", "WebTrayNEWSADB"}}};
  std::multiset<Bookmark> expected;
  FolderLiteral desk = {.folders = {{.name = "Desk"}}};
  for (int i = 0; i < 15; ++i) {
    std::string n = std::to_string(i);
    start.categories[0].records.push_back({static_cast<uint32_t>(i + 1), "News " + n,
                                           "http://news.example/" + n, "three " + n, "four " + n,
                                           "five " + n});
    expected.insert(
        {"News", "News " + n, "http://news.example/" + n, "three " + n, "four " + n, "five " + n});
  }
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    desk.folders[0].shortcuts.push_back({"Desk " + n, "http://desk.example/" + n});
    expected.insert({"Desk", "Desk " + n, "http://desk.example/" + n, "", "", ""});
  }
  SetEnvironmentValue(kRunLockWaitVariable, "120000");

  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    for (const std::string &folder : {data, handheld, favorites})
      fs::remove_all(folder);
    for (const std::string &folder : {handheld, favorites})
      fs::create_directory(folder);
    WriteHandheld(*palm::MakeFolderHandheld(handheld), start);
    WriteFavorites(favorites, desk);
    RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
           "--local-file", "WebTray.txt"});

    ProgramResult results[2];
    std::vector<std::thread> runs;
    for (int run = 0; run < 2; ++run) {
      std::string output = temp / ("scratch-" + std::to_string(run));
      fs::create_directories(output);
      runs.emplace_back([&, run, output] { results[run] = Run(SyncWords(), output); });
    }
    for (std::thread &run : runs)
      run.join();
    for (const ProgramResult &result : results)
      EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

    auto store = palm::MakeFolderHandheld(handheld);
    HandheldLiteral after = ReadHandheld(*store);
    EXPECT_EQ(Bookmarks(after), expected);
    EXPECT_TRUE(after.unlisted.empty()) << after;
    FolderLiteral favoritesAfter = ReadFavorites(favorites);
    RunOk(SyncWords());
    EXPECT_EQ(ReadHandheld(*store), after) << "a third HotSync changed the handheld";
    EXPECT_EQ(ReadFavorites(favorites), favoritesAfter) << "a third HotSync changed the desktop";
  }
}

} // namespace
