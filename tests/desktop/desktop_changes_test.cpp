// The six operations on a real Favorites folder: their paths, their log entries, their results.
#include "conduit/desktop/desktop_changes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "api/hotsync_log.h"
#include "palm/hotsync_log_control.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/file_util.h"

namespace {

using DesktopChanges = DesktopTest;

// The log's form of entries: every "\n" as CR LF.
std::string Crlf(const std::string &text) {
  std::string out;
  for (char c : text)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(DesktopChanges, LogsEachOperationBeforeItActs) {
  Category news("News", "WebTrayABCDEDB");
  Bookmark bookmark("a/b", "http://ab/", nullptr, nullptr, nullptr);
  EXPECT_EQ(CreateCategoryOnPC(news), 0);
  EXPECT_EQ(CreateRecordOnPC(news, bookmark), 0);
  EXPECT_EQ(ChangeRecordOnPC(news, bookmark, "c", "http://c/"), 0);
  Bookmark changed("c", "http://c/", nullptr, nullptr, nullptr);
  EXPECT_EQ(DeleteRecordOnPC(news, changed), 0);
  EXPECT_EQ(RenameCategoryOnPC("News", "Old"), 0);
  Category old("Old", "WebTrayABCDEDB");
  EXPECT_EQ(DeleteCategoryOnPC(old), 0);
  // A failing operation logs as well, and then that it failed; the failure is the bookmark's
  // own.
  EXPECT_EQ(DeleteRecordOnPC(old, changed), 0);

  EXPECT_EQ(LogText(), Crlf("CreateCategoryOnPC\nNews\n"
                            "CreateRecordOnPC\nNews\na/b\n"
                            "ChangeRecordOnPC\nNews\na/b\nhttp://ab/\nc\nhttp://c/\n"
                            "DeleteRecordOnPC\nNews\nc\n"
                            "RenameCategoryOnPC\nNews\nOld\n"
                            "DeleteCategoryOnPC\nOld\n"
                            "DeleteRecordOnPC\nOld\nc\n"
                            "NotCarried\ndeleted on the desktop\nits shortcut is not found\n"));
  EXPECT_EQ(ReadFavoritesFolder(), FolderLiteral{});
}

TEST_F(DesktopChanges, CutsAnEntryLongerThanTheLineBuffer) {
  WriteFavoritesFolder({.folders = {{.name = "News", .shortcuts = {{"a", "http://a/"}}}}});
  Category news("News", "News");
  Bookmark bookmark("a", "http://a/", nullptr, nullptr, nullptr);
  std::string url = "http://example.com/" + std::string(300, 'u');

  EXPECT_EQ(ChangeRecordOnPC(news, bookmark, "b", url.c_str()), 0);

  std::string entry = "ChangeRecordOnPC\nNews\na\nhttp://a/\nb\n" + url + "\n";
  EXPECT_EQ(LogText(), Crlf(entry.substr(0, 255)));
  // The change itself is whole.
  EXPECT_EQ(ReadFavoritesFolder(),
            (FolderLiteral{.folders = {{.name = "News", .shortcuts = {{"b", url}}}}}));
}

// Where each bookmark's shortcut lives: "unfiled" (exactly) in the Favorites folder itself,
// every other category in its folder.
TEST_F(DesktopChanges, WritesShortcutsWhereTheirCategoryLives) {
  const struct {
    const char *category;
    const char *bookmark;
    FolderLiteral written; // with the URL "http://one/"
  } cases[] = {
      {"unfiled", "Home", {.shortcuts = {{"Home", "http://one/"}}}},
      {"x:y", "a/b", {.folders = {{.name = "x%3ay", .shortcuts = {{"a%2fb", "http://one/"}}}}}},
      {"Unfiled", "a", {.folders = {{.name = "Unfiled", .shortcuts = {{"a", "http://one/"}}}}}},
      {"News", "CON", {.folders = {{.name = "News", .shortcuts = {{"%43ON", "http://one/"}}}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.category) + " / " + c.bookmark);
    Category category(c.category, c.category);
    Bookmark bookmark(c.bookmark, "http://one/", nullptr, nullptr, nullptr);
    bool inFolder = !c.written.folders.empty();
    if (inFolder) {
      EXPECT_EQ(CreateCategoryOnPC(category), 0);
    }
    EXPECT_EQ(CreateRecordOnPC(category, bookmark), 0);
    EXPECT_EQ(ReadFavoritesFolder(), c.written);

    // Same name, new URL: the file of that name, rewritten.
    EXPECT_EQ(ChangeRecordOnPC(category, bookmark, c.bookmark, "http://two/"), 0);
    FolderLiteral changed = c.written;
    auto &shortcuts = !inFolder ? changed.shortcuts : changed.folders[0].shortcuts;
    shortcuts[0].url = "http://two/";
    EXPECT_EQ(ReadFavoritesFolder(), changed);

    bookmark.setUrl("http://two/");
    EXPECT_EQ(DeleteRecordOnPC(category, bookmark), 0);
    if (inFolder) {
      EXPECT_EQ(DeleteCategoryOnPC(category), 0);
    }
    EXPECT_EQ(ReadFavoritesFolder(), FolderLiteral{});
  }
}

TEST_F(DesktopChanges, CreateOntoTheSameBookmarksShortcutKeepsItsOtherKeys) {
  WriteWholeFile(FavoritesFile("Home.url"),
                 "[InternetShortcut]\r\nURL=http://home/\r\nIconIndex=3\r\n");
  Category unfiled("unfiled", "unfiled");
  Bookmark home("Home", "http://home/", nullptr, nullptr, nullptr);

  EXPECT_EQ(CreateRecordOnPC(unfiled, home), 0);
  EXPECT_EQ(ReadWholeFile(FavoritesFile("Home.url")),
            "[InternetShortcut]\r\nURL=http://home/\r\nIconIndex=3\r\n");
  EXPECT_EQ(ReadFavoritesFolder(), (FolderLiteral{.shortcuts = {{"Home", "http://home/"}}}));

  // A change is delete-and-write: only the URL key is left.
  EXPECT_EQ(ChangeRecordOnPC(unfiled, home, "Home", "http://newer/"), 0);
  EXPECT_EQ(ReadWholeFile(FavoritesFile("Home.url")),
            "[InternetShortcut]\r\nURL=http://newer/\r\n");
}

// A shortcut that Windows stores as UTF-16 (with its byte order mark) is rewritten in place in
// that form, on Linux as on Windows.
TEST_F(DesktopChanges, CreateOntoTheSameBookmarksUtf16ShortcutKeepsItUtf16) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[InternetShortcut]\r\nURL=http://home/\r\nIconIndex=3\r\n"))
    utf16 += std::string{c, '\0'};
  WriteWholeFile(FavoritesFile("Home.url"), utf16);
  Category unfiled("unfiled", "unfiled");
  Bookmark home("Home", "http://home/", nullptr, nullptr, nullptr);

  EXPECT_EQ(CreateRecordOnPC(unfiled, home), 0);
  EXPECT_EQ(ReadWholeFile(FavoritesFile("Home.url")), utf16);
}

TEST_F(DesktopChanges, ChangeOntoAnotherShortcutsNameKeepsThatShortcut) {
  WriteFavoritesFolder({.shortcuts = {{"a", "http://a/"}, {"b", "http://b/"}}});
  Category unfiled("unfiled", "unfiled");
  Bookmark a("a", "http://a/", nullptr, nullptr, nullptr);
  EXPECT_EQ(ChangeRecordOnPC(unfiled, a, "b", "http://new/"), 0);
  EXPECT_EQ(ReadFavoritesFolder(),
            (FolderLiteral{.shortcuts = {{"%62", "http://new/"}, {"b", "http://b/"}}}));
}

TEST_F(DesktopChanges, CreateCategoryLeavesAnExistingFolderAlone) {
  FolderLiteral before{
      .folders = {{.name = "News", .synchronize = 0, .shortcuts = {{"a", "http://a/"}}}}};
  WriteFavoritesFolder(before);
  Category news("News", "News");
  EXPECT_EQ(CreateCategoryOnPC(news), 0);
  EXPECT_EQ(ReadFavoritesFolder(), before);
}

TEST_F(DesktopChanges, DeleteCategoryLeavesAFolderThatHoldsOtherFiles) {
  WriteFavoritesFolder(
      {.shortcuts = {{"root", "http://r/"}},
       .folders = {{.name = "News",
                    .synchronize = 1,
                    .shortcuts = {{"a", "http://a/"}, {"b", "http://b/"}},
                    .folders = {{.name = "Inner", .shortcuts = {{"i", "http://i/"}}}}},
                   {.name = "Sports", .shortcuts = {{"s", "http://s/"}}}}});
  Category news("News", "News");
  EXPECT_EQ(DeleteCategoryOnPC(news), 0);
  EXPECT_EQ(ReadFavoritesFolder(),
            (FolderLiteral{
                .shortcuts = {{"root", "http://r/"}},
                .folders = {{.name = "News",
                             .synchronize = 1,
                             .folders = {{.name = "Inner", .shortcuts = {{"i", "http://i/"}}}}},
                            {.name = "Sports", .shortcuts = {{"s", "http://s/"}}}}}));
}

// What cannot be done for a reason of the item's own is reported in the HotSync log by category
// and name with the reason, and leaves the rest alone; only a bookmark new on the handheld whose
// shortcut could not be written needs MissingOnPC, which keeps it out of the snapshot.
TEST_F(DesktopChanges, ReportsWhatCouldNotBeDone) {
  FolderLiteral before{.folders = {{.name = "News", .shortcuts = {{"a", "http://a/"}}},
                                   {.name = "Sports", .shortcuts = {{"s", "http://s/"}}}}};
  WriteFavoritesFolder(before);
  palm::ResetHotSyncLog();
  Category news("News", "News");
  Category missing("Missing", "Missing");
  Bookmark a("a", "http://a/", nullptr, nullptr, nullptr);
  Bookmark gone("gone", "http://g/", nullptr, nullptr, nullptr);
  Bookmark broken("broken", "http://b/\r\n[Other]", nullptr, nullptr, nullptr);
  Bookmark longName(std::string(300, 'n').c_str(), "http://n/", nullptr, nullptr, nullptr);

  EXPECT_EQ(CreateRecordOnPC(missing, a), 0) << "into a folder that does not exist";
  EXPECT_EQ(a.status, MissingOnPC);
  EXPECT_EQ(CreateRecordOnPC(news, broken), 0) << "a URL with a line break";
  EXPECT_EQ(broken.status, MissingOnPC);
  EXPECT_EQ(CreateRecordOnPC(news, longName), 0) << "a name no file name can hold";
  EXPECT_EQ(longName.status, MissingOnPC);
  EXPECT_EQ(DeleteRecordOnPC(news, gone), 0) << "a shortcut that does not exist";
  EXPECT_EQ(ChangeRecordOnPC(news, gone, "new", "http://n/"), -1) << "from a missing shortcut";
  EXPECT_EQ(RenameCategoryOnPC("Missing", "Other"), -1) << "a folder that does not exist";
  EXPECT_EQ(RenameCategoryOnPC("News", "Sports"), -1) << "onto a folder that exists";
  EXPECT_EQ(DeleteCategoryOnPC(missing), 0) << "nothing to delete";
  Category tooLong(std::string(300, 'c').c_str(), "");
  EXPECT_EQ(CreateCategoryOnPC(tooLong), 0);
  EXPECT_TRUE(tooLong.keptOutOfSnapshot);
  // Nothing was written, moved or deleted.
  EXPECT_EQ(ReadFavoritesFolder(), before);

  // A name too long for the entry loses its middle, so that its end stays readable.
  std::vector<std::string> expected = {
      "Bookmark not written to the desktop (its shortcut cannot be written or is in use): "
      "Missing, a",
      "Bookmark not written to the desktop (its URL holds a line break): News, broken",
      "Bookmark not written to the desktop (its name is too long for a file name): News, " +
          std::string(84, 'n') + "..." + std::string(86, 'n'),
      "Bookmark not deleted on the desktop (its shortcut is not found): News, gone",
      "Bookmark not changed on the desktop (its shortcut is not found): News, gone",
      "Category not renamed on the desktop (its folder cannot be renamed): Missing",
      "Category not renamed on the desktop (a folder of its new name is there): News",
      "Category not made on the desktop (its name is too long for a folder name): " +
          std::string(88, 'c') + "..." + std::string(89, 'c'),
  };
  std::vector<std::string> texts;
  for (const palm::LogEntry &entry : palm::HotSyncLogEntries()) {
    EXPECT_EQ(entry.activity, kActivityWarning) << entry.text;
    texts.push_back(entry.text);
  }
  EXPECT_EQ(texts, expected);
}

// A shortcut that cannot be deleted stays, with its category's folder, and the others go; the
// HotSync log names it, and the run goes on.
TEST_F(DesktopChanges, DeleteCategoryLeavesOnlyTheShortcutsItCannotDelete) {
  WriteFavoritesFolder(
      {.folders = {
           {.name = "News", .shortcuts = {{"free", "http://f/"}, {"locked", "http://l/"}}}}});
  ASSERT_TRUE(SetReadOnly(FavoritesFile("News/locked.url").c_str(), true));
  palm::ResetHotSyncLog();
  Category news("News", "News");
  EXPECT_EQ(DeleteCategoryOnPC(news), 0);
  EXPECT_EQ(ReadFavoritesFolder(),
            (FolderLiteral{.folders = {{.name = "News", .shortcuts = {{"locked", "http://l/"}}}}}));
  ASSERT_EQ(palm::HotSyncLogEntries().size(), 1u);
  EXPECT_EQ(palm::HotSyncLogEntries()[0].text,
            "Bookmark not deleted on the desktop (its shortcut is read-only): News, locked");
}

// A shortcut that holds the URL it should hold counts as written, read-only or not.
TEST_F(DesktopChanges, CreateRecordOntoItsOwnReadOnlyShortcutSucceeds) {
  WriteFavoritesFolder({.shortcuts = {{"locked", "http://l/"}}});
  ASSERT_TRUE(SetReadOnly(FavoritesFile("locked.url").c_str(), true));
  palm::ResetHotSyncLog();
  Category unfiled("unfiled", "unfiled");
  Bookmark locked("locked", "http://l/", nullptr, nullptr, nullptr);
  EXPECT_EQ(CreateRecordOnPC(unfiled, locked), 0);
  EXPECT_EQ(locked.status, 0);
  EXPECT_TRUE(palm::HotSyncLogEntries().empty());
  SetReadOnly(FavoritesFile("locked.url").c_str(), false);
}

TEST_F(DesktopChanges, RenameCategoryMovesTheFolderWithEverythingInIt) {
  WriteFavoritesFolder(
      {.folders = {{.name = "a%3ab", .synchronize = 0, .shortcuts = {{"x", "http://x/"}}}}});
  EXPECT_EQ(RenameCategoryOnPC("a:b", "c?d"), 0);
  EXPECT_EQ(
      ReadFavoritesFolder(),
      (FolderLiteral{
          .folders = {{.name = "c%3fd", .synchronize = 0, .shortcuts = {{"x", "http://x/"}}}}}));
}

// Where a path names one file only, a shortcut of an ordinary name is found, changed and deleted
// without listing its folder, which for each bookmark of a large folder would cost as much as
// the folder is large: with the folder's listing refused, every operation still does its work.
TEST_F(DesktopChanges, FindsAShortcutOfAnOrdinaryNameWithoutListingItsFolder) {
  if (!kCaseSensitiveFileNames)
    GTEST_SKIP() << "a path finds a file of any case here, which only a listing names";
  WriteFavoritesFolder({.folders = {{.name = "News",
                                     .shortcuts = {{"BBC", "http://bbc/"},
                                                   {"bbc", "http://other/"},
                                                   {"CNN", "http://cnn/"},
                                                   {"Sky", "http://sky/"}}}}});
  Category news("News", "WebTrayNEWSSDB");
  Bookmark bbc("BBC", "http://bbc/", nullptr, nullptr, nullptr);
  Bookmark cnn("CNN", "http://cnn/", nullptr, nullptr, nullptr);
  Bookmark sky("Sky", "http://sky/", nullptr, nullptr, nullptr);
  RefuseListing(FavoritesFile("News"), EACCES);

  EXPECT_EQ(CreateRecordOnPC(news, bbc), 0); // holds it already
  EXPECT_EQ(ChangeRecordOnPC(news, cnn, "CNN", "http://cnn/new"), 0);
  EXPECT_EQ(DeleteRecordOnPC(news, sky), 0);
  ResetFileFaults();
  const FolderLiteral expected = {.folders = {{.name = "News",
                                               .shortcuts = {{"BBC", "http://bbc/"},
                                                             {"bbc", "http://other/"},
                                                             {"CNN", "http://cnn/new"}}}}};
  EXPECT_EQ(ReadFavoritesFolder(), SortedFolder(expected));
  EXPECT_EQ(bbc.status & MissingOnPC, 0);
}

} // namespace
