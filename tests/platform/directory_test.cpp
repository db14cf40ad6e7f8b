// Directory enumeration: Windows wildcard matching, entry paths, names and kinds.
#include "platform/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/path.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs FindFiles over folders built in temporary directories and compares the entries with literal
// lists, order included. The pattern table shares one folder, filled before the first case and
// only read afterwards, so every expected list describes the same files. The other tests build
// their own folder to check sort order, exact names and whether an empty answer means no match or
// no listing. Planted listing faults outlast the call that meets them and are lifted by hand.
struct PatternCase {
  const char *pattern;
  std::vector<std::string> names; // in the order NTFS lists them
};

// Names sort without regard to case: "bbc.url" precedes "News.URL", although 'N' (0x4E) is below
// 'b' (0x62) as a byte. A trailing ".*" also matches a name without a dot, so "*.*" and "noext.*"
// both find "noext". A file added to the shared folder has to be added to each row whose pattern
// matches it.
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
  // GoogleTest calls this once before the suite's first case, so cases must not change the folder.
  // One byte per file is enough, as only names and kinds are compared.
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
  // "Ab" and "aB" fold alike, so their first bytes decide: 0x41 before 0x61. "[" (0x5B) follows
  // the letters only if folding is to upper case, and 0xE9 comes last only if bytes compare as
  // unsigned.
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
  // An empty folder still yields "." and ".." for "*.*", hence 2; a refused one yields not even
  // those.
  const Case cases[] = {
      {dir / "empty" + kPathSeparator + "*.url", true, 0},
      {dir / "empty" + kPathSeparator + "*.*", true, 2},
      {dir / "none" + kPathSeparator + "*.url", false, 0},
      {dir / "refused" + kPathSeparator + "*.url", false, 0},
      {dir / "refused" + kPathSeparator + "*.*", false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    // Starts as the opposite of the expected answer, so a call that never sets it fails.
    bool listed = !c.listed;
    EXPECT_EQ(FindFiles(c.pattern, &listed).size(), c.entries);
    EXPECT_EQ(listed, c.listed);
  }
  // With the fault lifted the same pattern finds a.url, which shows that the zero above came from
  // the refusal.
  ResetFileFaults();
  EXPECT_EQ(FindFiles(dir / "refused" + kPathSeparator + "*.url").size(), 1u);
}

TEST(FindFiles, ListsAFileNamedExactly) {
  TempDir dir;
  WriteWholeFile(dir / "log.txt", "x");
  // A pattern without wildcards also ignores case, and the entry carries the name as stored, not
  // as asked for.
  std::vector<DirectoryEntry> entries = FindFiles(dir / "LOG.TXT");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "log.txt");
  EXPECT_FALSE(entries[0].isDirectory);
}

// A run of listings taken ahead of their turn gives each folder as FindFiles does, stamps and
// all, whichever are passed over, and counts its reads where FindFiles would: the k-th read
// fails at the same folder.
TEST(FolderListings, GiveWhatFindFilesGivesAndCountTheSameReads) {
  TempDir dir;
  std::vector<std::string> patterns;
  for (int i = 0; i < 30; ++i) {
    std::string folder = dir / ("f" + std::to_string(i));
    std::filesystem::create_directory(folder);
    // One folder far larger than the others, whose stamps take many jobs.
    const int files = i == 7 ? 300 : i % 4;
    for (int k = 0; k < files; ++k)
      WriteWholeFile(folder + kPathSeparator + "s" + std::to_string(k) + ".url",
                     std::string(static_cast<size_t>(k + 1), 'x'));
    patterns.push_back(folder + kPathSeparator + "*.*");
  }
  patterns[3] = dir / "missing" + kPathSeparator + "*.*";
  // A folder whose names hold more bytes than a listing fetches ahead of its turn (64 KB): the
  // rest are read when it is taken.
  {
    std::string folder = dir / "f9";
    const std::string longName(230, 'n');
    for (int k = 0; k < 500; ++k)
      WriteWholeFile(folder + kPathSeparator + longName + std::to_string(k) + ".url", "x");
  }
  struct Taken {
    bool listed;
    std::vector<std::string> entries; // each name with its stamp
    bool operator==(const Taken &) const = default;
  };
  auto shown = [](bool listed, const std::vector<DirectoryEntry> &entries) {
    Taken taken{listed, {}};
    for (const DirectoryEntry &entry : entries)
      taken.entries.push_back(entry.name + " " + std::to_string(entry.stamp.known) + " " +
                              std::to_string(entry.stamp.size) + " " +
                              std::to_string(entry.stamp.identity));
    return taken;
  };
  // Folder f5 is refused, and the third read of the run fails, once.
  auto injectFaults = [&] {
    ResetFileFaults();
    RefuseListing(dir / "f5", EACCES);
    InjectReadFault(3, EIO);
  };
  for (ListingStamps stamps : {ListingStamps::kGiven, ListingStamps::kNone}) {
    for (size_t step : {1, 2, 5}) {
      SCOPED_TRACE(testing::Message() << "every " << step
                                      << (stamps == ListingStamps::kGiven ? ", stamps" : ""));
      injectFaults();
      std::vector<Taken> expected;
      for (size_t i = 0; i < patterns.size(); i += step) {
        bool listed = false;
        std::vector<DirectoryEntry> entries = FindFiles(patterns[i], &listed, stamps);
        expected.push_back(shown(listed, entries));
      }
      const uint32_t reads = ReadOperationCount();
      injectFaults();
      FolderListings listings(patterns, stamps);
      std::vector<Taken> got;
      for (size_t i = 0; i < patterns.size(); i += step) {
        bool listed = false;
        std::vector<DirectoryEntry> entries = listings.take(i, &listed);
        got.push_back(shown(listed, entries));
      }
      EXPECT_EQ(ReadOperationCount(), reads);
      ASSERT_EQ(got.size(), expected.size());
      for (size_t turn = 0; turn < got.size(); ++turn) {
        SCOPED_TRACE(patterns[turn * step]);
        EXPECT_EQ(got[turn].listed, expected[turn].listed);
        EXPECT_EQ(got[turn].entries, expected[turn].entries);
      }
      // The run holds folders that were not listed.
      EXPECT_GE(std::count_if(expected.begin(), expected.end(),
                              [](const Taken &taken) { return !taken.listed; }),
                1);
    }
  }
  // Taken in part, or not at all, its listings go with it.
  { FolderListings untouched(patterns, ListingStamps::kGiven); }
  {
    FolderListings halfTaken(patterns, ListingStamps::kGiven);
    bool listed = false;
    EXPECT_EQ(halfTaken.take(7, &listed).size(), 302u);
    EXPECT_EQ(halfTaken.take(9, &listed).size(), 503u);
  }
  ResetFileFaults();
}

#if !defined(_WIN32)
// A folder whose size says less than its names hold, as on a tmpfs (20 bytes an entry) or
// over NFS: what the room fetched ahead of its turn cannot hold is read when it is taken.
TEST(FolderListings, ReadWhatTheirRoomCouldNotHoldWhenTaken) {
  char shared[] = "/dev/shm/webtray-listing-XXXXXX";
  if (mkdtemp(shared) == nullptr)
    GTEST_SKIP() << "no /dev/shm to make a folder in";
  const std::string folder = shared;
  std::vector<std::string> names{".", ".."};
  for (int k = 0; k < 300; ++k) {
    names.push_back("shortcut " + std::to_string(1000 + k) + ".url");
    WriteWholeFile(folder + kPathSeparator + names.back(), "x");
  }
  std::sort(names.begin(), names.end());
  const std::string pattern = folder + kPathSeparator + "*.*";
  for (ListingStamps stamps : {ListingStamps::kGiven, ListingStamps::kNone}) {
    FolderListings listings({pattern, pattern}, stamps);
    for (size_t turn = 0; turn < 2; ++turn) {
      bool listed = false;
      std::vector<std::string> got;
      for (const DirectoryEntry &entry : listings.take(turn, &listed)) {
        got.push_back(entry.name);
        EXPECT_EQ(entry.stamp.known, stamps == ListingStamps::kGiven && !entry.isDirectory);
      }
      EXPECT_TRUE(listed);
      EXPECT_EQ(got, names);
    }
  }
  std::filesystem::remove_all(folder);
}
#endif

} // namespace
