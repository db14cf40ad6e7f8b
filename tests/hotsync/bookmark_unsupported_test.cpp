// hotsync.exe has no bookmark-file support: each of its commands says so, exits 2 and writes
// nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "palm/host_environment.h"
#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Covers both exports and the import. No bookmarks.html exists at any point, yet the import must
// give the same message as the others and not complain of a missing file.
TEST(BookmarkUnsupportedTest, EachCommandSaysSoAndWritesNothing) {
  TempDir temp;
  std::string scratch = temp / "scratch", favorites = temp / "favorites";
  std::filesystem::create_directory(scratch);
  std::filesystem::create_directory(favorites);
  // Points the program at a data folder inside the temporary one, so that a run cannot touch real
  // data.
  SetEnvironmentValue(kHotSyncDataVariable, temp / "data");
  std::string file = temp / "bookmarks.html";
  const std::vector<std::string> commands[] = {
      {"favorites", "export", "--favorites", favorites, file},
      {"handheld", "export", temp / "handheld", file},
      {"favorites", "import", file, "--favorites", favorites},
  };
  for (const std::vector<std::string> &words : commands) {
    SCOPED_TRACE(words[0] + " " + words[1]);
    ProgramResult result = RunHotSync(words, scratch);
    EXPECT_EQ(result.exitCode, 2);
    // The whole of stderr is compared, so any further line of output there fails the test too.
    EXPECT_EQ(result.err, "hotsync: this build of hotsync has no bookmark-file support; export "
                          "and import bookmark files with the Linux build\n");
    EXPECT_FALSE(FileExists(file));
    // The favorites folder starts out empty and must still be so after every command.
    EXPECT_TRUE(std::filesystem::is_empty(favorites));
  }
}

} // namespace
