// An import into a Favorites folder whose k-th file operation fails, for every k: the shortcuts
// that were there stay as they were, every bookmark of the file is written or named as not
// written, and an import run again writes the rest.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hotsync/bookmark_files/bookmark_transfer.h"
#include "platform/file_faults.h"
#include "tests/hotsync/bookmark_outline.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every bookmark the reader finds in favorites.
std::set<std::string> ReadBack(const std::string &favorites) {
  std::vector<std::string> found = ReadByTheConduit(favorites);
  return std::set<std::string>(found.begin(), found.end());
}

// Runs the import, its output captured; the exit code into code.
std::string Import(const std::string &file, const std::string &favorites, int &code) {
  testing::internal::CaptureStdout();
  code = ImportFileToFavorites(file, favorites, ImportChoices());
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The counts of the import's summary line: written, written over, there already, twice in the
// file, not written.
std::vector<int> SummaryCounts(const std::string &out) {
  std::vector<int> counts(5, -1);
  size_t summary = out.find(" bookmarks written, ");
  if (summary == std::string::npos)
    return counts;
  size_t at = out.rfind(": ", summary);
  std::sscanf(out.c_str() + at,
              ": %d bookmarks written, %d written over, %d there already, %d twice in the file, "
              "%d not written",
              &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
  return counts;
}

TEST(BookmarkImportFaultTest, AFailingFileOperationLosesNothing) {
  TempDir temp;
  std::string file = BookmarkFixturePath("chromium.html");
  std::string favorites = temp / "favorites";
  const std::string kept = "[InternetShortcut]\r\nURL=https://old.example/\r\nIconIndex=3\r\n";

  // The whole import without faults: what every run must reach.
  fs::create_directory(favorites);
  WriteWholeFile(favorites + "/Search.url", kept);
  ResetFileFaults();
  int code = 0;
  Import(file, favorites, code);
  uint32_t operations = FileOperationCount();
  std::set<std::string> complete = ReadBack(favorites);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(complete.size(), 9u); // the 8 of the file and the one that was there
  ASSERT_GT(operations, 8u);

  for (uint32_t k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " fails");
    fs::remove_all(favorites);
    fs::create_directory(favorites);
    WriteWholeFile(favorites + "/Search.url", kept);
    ResetFileFaults();
    InjectFileFault(k, FileFault::Fail, ENOSPC);
    std::string out = Import(file, favorites, code);
    ResetFileFaults();
    EXPECT_EQ(ReadWholeFile(favorites + "/Search.url"), kept);
    // Every bookmark of the file is accounted for, and those said to be written are there.
    std::vector<int> counts = SummaryCounts(out);
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3] + counts[4], 8) << out;
    EXPECT_EQ(static_cast<int>(ReadBack(favorites).size()) - 1, counts[0]) << out;
    EXPECT_EQ(code, counts[4] > 0 ? 1 : 0) << out;

    Import(file, favorites, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBack(favorites), complete);
  }
}

} // namespace
