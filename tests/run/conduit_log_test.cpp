// HotSync log entries that the line buffer cannot hold: shortened so that the part that matters
// stays readable, with the whole text in log.txt; entries that fit go as they are.
#include "conduit/base/conduit_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/hotsync_log.h"
#include "palm/hotsync_log_control.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// The log's form of a text: every "\n" as CR LF.
std::string Crlf(const std::string &text) {
  std::string out;
  for (char c : text)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

std::string Repeated(size_t count, char c) {
  return std::string(count, c);
}

const std::string kDesktopUrl = "http://bbc.example/" + Repeated(150, 'd') + "/desk";
const std::string kHandheldUrl = "http://bbc.example/" + Repeated(150, 'p') + "/palm";
const std::string kLongName = "Front page " + Repeated(150, 'n') + " of the day";

struct Row {
  const char *what;
  std::string text;     // the whole entry, as formatted
  std::string expected; // what the HotSync log gets
};

std::vector<Row> Rows() {
  const std::string notRead = "Category not read (its folder cannot be opened): ";
  const std::string atLimit = notRead + Repeated(255 - notRead.size(), 'f');
  const std::string shortName =
      "Front page " + Repeated(16, 'n') + "..." + Repeated(17, 'n') + " of the day";
  return {
      {"an entry that fits",
       "Bookmark not deleted on the desktop (its shortcut is read-only): News, Gone",
       "Bookmark not deleted on the desktop (its shortcut is read-only): News, Gone"},
      {"an entry of exactly 255 bytes", atLimit, atLimit},
      {"an entry of 256 bytes", atLimit + "f",
       notRead + Repeated(101, 'f') + "..." + Repeated(102, 'f')},
      // Each URL keeps its beginning and the end that tells the versions apart; the rest of
      // the entry stays whole.
      {"two long URLs",
       "Conflict: \"BBC\" in News was changed on both sides; kept the desktop's \"BBC\" " +
           kDesktopUrl + ", dropped the handheld's \"BBC\" " + kHandheldUrl,
       "Conflict: \"BBC\" in News was changed on both sides; kept the desktop's \"BBC\" "
       "http://bbc.example/" +
           Repeated(16, 'd') + "..." + Repeated(30, 'd') +
           "/desk, dropped the handheld's \"BBC\" http://bbc.example/" + Repeated(16, 'p') + "..." +
           Repeated(31, 'p') + "/palm"},
      // The URL goes down to its shortest before the names lose their middles, and the words
      // of the entry between them stay.
      {"a long name and a long URL",
       "Conflict: \"" + kLongName +
           "\" in News was changed on the handheld and deleted on the desktop; deleted it, "
           "dropped the handheld's \"" +
           kLongName + "\" " + kHandheldUrl,
       "Conflict: \"" + shortName +
           "\" in News was changed on the handheld and deleted on the desktop; deleted it, "
           "dropped the handheld's \"" +
           shortName + "\" http://bbc...pppppp/palm"},
      {"a long name without a URL",
       "Bookmark not written to the desktop (its name is too long for a file name): unfiled, " +
           kLongName + kLongName,
       "Bookmark not written to the desktop (its name is too long for a file name): unfiled, "
       "Front page " +
           Repeated(72, 'n') + "..." + Repeated(73, 'n') + " of the day"},
      // Too many parts to fit however short each is: the end goes, marked.
      {"more URLs than fit",
       [] {
         std::string text = "URLs:";
         for (char c = 'a'; c <= 'p'; ++c)
           text += " http://" + Repeated(20, c) + ".example/";
         return text;
       }(),
       [] {
         std::string text = "URLs:";
         for (char c = 'a'; c <= 'p'; ++c)
           text += " http://" + Repeated(3, c) + "..." + Repeated(2, c) + ".example/";
         return text.substr(0, 252) + "...";
       }()},
  };
}

// Each row's entry is added with the ConduitLog open; the HotSync log must get the row's text
// and log.txt the whole entry when, and only when, it was shortened.
TEST(AddHotSyncLogEntry, ShortensWhatDoesNotFitAndLogsItWhole) {
  for (const Row &row : Rows()) {
    SCOPED_TRACE(row.what);
    TempDir conduit;
    ASSERT_TRUE(ConduitLog.open(conduit.withSeparator().c_str()));
    palm::ResetHotSyncLog();

    // From two arguments, as entries are made: the whole text is formatted from them again.
    const std::string head = row.text.substr(0, row.text.size() / 2);
    const std::string tail = row.text.substr(head.size());
    AddHotSyncLogEntry(kActivityWarning, "%s%s", head.c_str(), tail.c_str());

    ConduitLog.close();
    ASSERT_EQ(palm::HotSyncLogEntries().size(), 1u);
    const palm::LogEntry entry = palm::HotSyncLogEntries()[0];
    EXPECT_EQ(entry.text, row.expected);
    EXPECT_LE(entry.text.size(), ConduitLogFile::kLineSize - 1);
    EXPECT_EQ(entry.activity, kActivityWarning);
    const std::string logged = ReadWholeFile(conduit / "log.txt");
    if (row.expected == row.text)
      EXPECT_EQ(logged, "");
    else
      EXPECT_EQ(logged, Crlf("HotSync log entry shortened\n" + row.text + "\n"));
  }
}

} // namespace
