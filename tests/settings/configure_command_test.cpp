// `hotsync conduits configure` and the kept actions from the outside, without a window: the
// calls it refuses before any window opens, and an actions file it cannot trust.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the hotsync program against a data folder of its own and checks its exit code, its error
// text and the files it leaves. The fixture registers two conduits, WTRY and PROB, before each
// test, so refusals can be provoked for a registered conduit as well as an unknown one. One test
// walks a table of refused configure calls; the other plants a damaged actions file and expects
// both list and sync to stop at it without changing it.
class ConfigureCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    Run({"conduits", "register", "WTRY", "Web Tray.dll", "--name", "Web Tray", "--remote-db",
         "WebTrayDBMain", "--local-file", "WebTray.txt"});
    Run({"conduits", "register", "PROB", "probe_conduit.dll", "--name", "Probe"});
  }
  ProgramResult Run(std::vector<std::string> words) {
    // The data option goes in front of the command words, so no call of the fixture can reach
    // another data folder.
    words.insert(words.begin(), {"--data", data});
    return RunHotSync(words, temp.path());
  }

  TempDir temp;
  // Built from temp, so it has to stay declared after it: members are initialized in order of
  // declaration.
  std::string data = temp / "data";
};

TEST_F(ConfigureCommandTest, RefusesWhatItCannotConfigureBeforeAnyWindow) {
  struct Row {
    std::vector<std::string> words;
    int exitCode;
    std::string said;
  };
  const Row rows[] = {
      {{"conduits", "configure"}, 2, "missing CREATOR"},
      {{"conduits", "configure", "WTR"}, 2, "not a creator of four printable characters"},
      {{"conduits", "configure", "NONE"}, 1, "NONE is not registered"},
      {{"conduits", "configure", "WTRY", "--user", "a/b"}, 2, "is not a plain name"},
      {{"conduits", "configure", "WTRY", "--user", std::string(64, 'u')}, 2, "at most 63"},
      {{"conduits", "configure", "PROB"}, 1, "has no CfgConduit"},
      {{"conduits", "configure", "PROB", "--action-only"}, 1, "has no ConfigureConduit"},
      {{"conduits", "configure", "WTRY", "--favorites"}, 2, "--favorites"},
      {{"conduits", "configure", "WTRY"},
       2,
       "no HotSync user: tried the users of the data folder " + data +
           " (none: no HotSync has run with it); give --user NAME"},
#if !defined(_WIN32)
      {{"conduits", "configure", "WTRY", "--user", "Ann"},
       2,
       "no Favorites folder for Ann: tried the one remembered by Ann's HotSyncs (none yet), "
       "$WEBTRAY_FAVORITES (" +
           temp / "missing" + "); give --favorites DIR"},
#endif
  };
  // Points the variable at a folder that does not exist, so a value set on the machine running the
  // test cannot supply a Favorites folder. The row for Ann expects this very path in its message.
  ScopedVariable noFavorites("WEBTRAY_FAVORITES", (temp / "missing").c_str());
  for (const Row &row : rows) {
    ProgramResult result = Run(row.words);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.words.back() << "\n" << result.err;
    EXPECT_NE(result.err.find(row.said), std::string::npos) << row.words.back() << "\n"
                                                            << result.err;
    // A refused call must not leave an actions file behind, whichever check refused it.
    EXPECT_FALSE(FileExists(temp / "data" + "/sync-actions.txt"));
  }
}

TEST_F(ConfigureCommandTest, AnActionsFileThatIsNotOursStopsListAndSync) {
  std::string file = data + "/sync-actions.txt";
  WriteWholeFile(file, "# webtray-hotsync sync actions 1\nAnn\tWTRY\ttwo\t-\n");
  ProgramResult list = Run({"conduits", "list", "--user", "Ann"});
  EXPECT_EQ(list.exitCode, 2);
  EXPECT_NE(list.err.find("sync-actions.txt:2: not a sync actions line"), std::string::npos)
      << list.err;
  std::string handheld = temp / "handheld";
  Run({"handheld", "init", handheld});
  ProgramResult sync = Run({"sync", "--handheld", handheld, "--user", "Ann"});
  EXPECT_EQ(sync.exitCode, 2);
  EXPECT_EQ(sync.out, "");
  // The refused file stays byte for byte as it was, so what it held is not lost to a rewrite.
  EXPECT_EQ(ReadWholeFile(file), "# webtray-hotsync sync actions 1\nAnn\tWTRY\ttwo\t-\n");
}

} // namespace
