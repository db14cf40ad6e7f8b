// Directory enumeration: Windows wildcard matching, entry paths, names and kinds.
#include "platform/directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/path.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

struct PatternCase {
  const char *pattern;
  std::vector<std::string> names; // in the order NTFS lists them
};

const PatternCase kPatternCases[] = {
    // Never "notes.url2", whose 8.3 alias Windows would match.
    {"*.url", {"bbc.url", "News.URL"}},
    {"*.URL", {"bbc.url", "News.URL"}},
    {"*.*",
     {".", "..", "a.url.bak", "bbc.url", "News.URL", "noext", "notes.txt", "notes.url2", "Sub"}},
    {"*",
     {".", "..", "a.url.bak", "bbc.url", "News.URL", "noext", "notes.txt", "notes.url2", "Sub"}},
    {"?ews.url", {"News.URL"}},
    {"?.url", {}},
    {"n*", {"News.URL", "noext", "notes.txt", "notes.url2"}},
    {"*s.*", {"News.URL", "notes.txt", "notes.url2"}},
    {"NOEXT", {"noext"}},
    {"noext.*", {"noext"}},
    {"*.zip", {}},
    {"*url", {"bbc.url", "News.URL"}},
    {"*.u*", {"a.url.bak", "bbc.url", "News.URL", "notes.url2"}},
    {"*.url*", {"a.url.bak", "bbc.url", "News.URL", "notes.url2"}},
};

class FindFilesPattern : public testing::TestWithParam<PatternCase> {
protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    for (const char *name :
         {"News.URL", "bbc.url", "notes.txt", "notes.url2", "a.url.bak", "noext"})
      WriteWholeFile(*dir_ / name, "x");
    std::filesystem::create_directory(*dir_ / "Sub");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir *dir_;
};

TempDir *FindFilesPattern::dir_ = nullptr;

TEST_P(FindFilesPattern, MatchesAsWindows) {
  const PatternCase &c = GetParam();
  std::vector<std::string> names;
  for (const DirectoryEntry &entry : FindFiles(*dir_ / c.pattern)) {
    names.push_back(entry.name);
    bool isFolder = entry.name == "Sub" || entry.name == "." || entry.name == "..";
    EXPECT_EQ(entry.isDirectory, isFolder) << entry.name;
  }
  EXPECT_EQ(names, c.names) << "pattern " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(Cases, FindFilesPattern, testing::ValuesIn(kPatternCases));

#if !defined(_WIN32)
// Names that fold alike can stand side by side here, not on Windows: they follow each other by
// their bytes. Folding happens before the comparison, so "_" (0x5F) follows every letter.
TEST(FindFiles, ListsInTheOrderOfNtfs) {
  TempDir dir;
  for (const char *name : {"_x", "b", "\xE9t", "aB", "[", "a", "Ab", "A"})
    WriteWholeFile(dir / name, "x");
  std::vector<std::string> names;
  for (const DirectoryEntry &entry : FindFiles(dir / "*"))
    names.push_back(entry.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{".", "..", "A", "a", "Ab", "aB", "b", "[", "_x", "\xE9t"}));
}
#endif

TEST(FindFiles, MissingFolderGivesNoEntries) {
  TempDir dir;
  EXPECT_TRUE(FindFiles((dir / "none") + kPathSeparator + "*.url").empty());
  EXPECT_TRUE(FindFiles(dir / "*.url").empty());
}

// A folder listed whole that holds no match is told from one that could not be listed.
TEST(FindFiles, SaysWhetherTheFolderWasListed) {
  TempDir dir;
  std::filesystem::create_directory(dir / "empty");
  std::filesystem::create_directory(dir / "refused");
  WriteWholeFile(dir / "refused" + kPathSeparator + "a.url", "x");
  RefuseListing(dir / "refused", EACCES);
  struct Case {
    std::string pattern;
    bool listed;
    size_t entries;
  };
  const Case cases[] = {
      {dir / "empty" + kPathSeparator + "*.url", true, 0},
      {dir / "empty" + kPathSeparator + "*.*", true, 2},
      {dir / "none" + kPathSeparator + "*.url", false, 0},
      {dir / "refused" + kPathSeparator + "*.url", false, 0},
      {dir / "refused" + kPathSeparator + "*.*", false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    bool listed = !c.listed;
    EXPECT_EQ(FindFiles(c.pattern, &listed).size(), c.entries);
    EXPECT_EQ(listed, c.listed);
  }
  ResetFileFaults();
  EXPECT_EQ(FindFiles(dir / "refused" + kPathSeparator + "*.url").size(), 1u);
}

TEST(FindFiles, ListsAFileNamedExactly) {
  TempDir dir;
  WriteWholeFile(dir / "log.txt", "x");
  std::vector<DirectoryEntry> entries = FindFiles(dir / "LOG.TXT");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "log.txt");
  EXPECT_FALSE(entries[0].isDirectory);
}

} // namespace
