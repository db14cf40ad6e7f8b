// The kept HotSync log within its size: the oldest runs go first, each whole, and the newest
// stays even when it alone is larger than the cap.
#include "hotsync/kept_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// A run's record of exactly `bytes` bytes, told apart by its minute.
std::string RunOf(int minute, size_t bytes) {
  std::string run = KeptRunHeading("Ann", 1766379400 + 60 * minute);
  const std::string start = "  log: ";
  return run + start + std::string(bytes - run.size() - start.size() - 1, 'w') + "\n";
}

std::string Joined(const std::vector<std::string> &runs) {
  std::string text;
  for (const std::string &run : runs)
    text += (text.empty() ? "" : "\n") + run;
  return text;
}

// The first line of each run: what a failure shows of them.
std::vector<std::string> Headings(const std::vector<std::string> &runs) {
  std::vector<std::string> headings;
  for (const std::string &run : runs)
    headings.push_back(run.substr(0, run.find('\n')));
  return headings;
}

TEST(KeptLog, DropsTheOldestRunsWholeToStayWithinItsSize) {
  const size_t quarter = kKeptLogBytes / 4;
  struct Case {
    const char *what;
    std::string before;             // the kept log's text
    std::string run;                // the run added
    std::vector<std::string> after; // the runs kept, oldest first
  };
  // Four runs and their separators that leave room for 299 bytes.
  const std::string a = RunOf(0, quarter), b = RunOf(1, quarter), c = RunOf(2, quarter);
  const std::string d = RunOf(3, quarter - 302), small = RunOf(4, 300);
  const std::string half = RunOf(5, 2 * quarter), huge = RunOf(6, kKeptLogBytes + 1000);
  const std::string fits = RunOf(7, 298), over = RunOf(8, quarter + 290);
  const Case cases[] = {
      {.what = "no log yet", .before = "", .run = small, .after = {small}},
      {.what = "room for the run",
       .before = Joined({a, b, c, d}),
       .run = fits,
       .after = {a, b, c, d, fits}},
      {.what = "the oldest run goes",
       .before = Joined({a, b, c, d}),
       .run = small,
       .after = {b, c, d, small}},
      {.what = "two runs go", .before = Joined({a, b, c, d}), .run = half, .after = {c, d, half}},
      {.what = "a run larger than the cap is kept alone",
       .before = Joined({a, small}),
       .run = huge,
       .after = {huge}},
      {.what = "text before the first heading goes first",
       .before = "not a run\n\n" + Joined({b, c, d}),
       .run = over,
       .after = {b, c, d, over}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.what);
    TempDir folder;
    std::string userFolder = folder.withSeparator();
    if (!test.before.empty())
      WriteWholeFile(userFolder + kKeptLogFileName, test.before);
    std::string why;
    ASSERT_TRUE(KeepRun(userFolder, test.run, why)) << why;
    std::string text = ReadWholeFile(userFolder + kKeptLogFileName);
    EXPECT_EQ(Headings(KeptRuns(text)), Headings(test.after));
    EXPECT_TRUE(text == Joined(test.after));
    if (test.after.size() > 1) {
      EXPECT_LE(text.size(), kKeptLogBytes);
    }
  }
}

} // namespace
