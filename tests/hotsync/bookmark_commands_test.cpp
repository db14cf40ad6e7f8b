// The bookmark-file commands through the hotsync program: the example handheld exported and
// read by a browser-shaped reader, a browser's file imported into a Favorites folder and carried
// to the handheld by a HotSync, what an import keeps, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hotsync/bookmark_files/bookmark_file.h"
#include "palm/host_environment.h"
#include "platform/windows_1252.h"
#include "tests/hotsync/bookmark_outline.h"
#include "tests/hotsync/host_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks the program from outside, by exit codes, printed text and the files left behind. A test
// builds its state with other commands or handwritten shortcuts, runs an import, export or sync,
// and reads the result back by another route: the shortcuts on disk, the bookmark file reader or
// the Python one. ExpectedOnHandheld and OnHandheld turn a browser's file and a handheld's export
// into sorted lines of one form, so the two compare directly. Order matters: a handheld is made
// before bookmarks are added, and a conduit is registered before the sync that needs it.
class BookmarkCommandsTest : public HostTest {
protected:
  // The example handheld of the quick start, and what a browser-shaped reader must find in its
  // export: its "unfiled" bookmarks at the top, the fourth text nowhere.
  void PrepareExampleHandheld() {
    RunOk({"handheld", "init", handheld});
    RunOk({"handheld", "add", handheld, "News", "Debian News", "https://www.debian.org/News/"});
    // The empty argument is the third text, so "read daily" is the fourth. The expected outline
    // therefore shows LWN with no description at all.
    RunOk({"handheld", "add", handheld, "News", "LWN", "https://lwn.net/", "", "read daily"});
    RunOk({"handheld", "add", handheld, "Reference", "Wikipedia", "https://en.wikipedia.org/"});
    RunOk({"handheld", "add", handheld, "unfiled", "Search", "https://duckduckgo.com/"});
    // In the terminal's character set, UTF-8 here.
    ScopedVariable locale("LC_ALL", "C.UTF-8");
    // Name and URL mix &, <, > and both kinds of quotes, so the export has to escape them in the
    // text and inside the HREF attribute. The third and fifth texts come back as one description
    // of two lines.
    RunOk({"handheld", "add", handheld, "Café €", "Tom & Jerry <\"“q”\">",
           "javascript:alert(\"a&b\")", "third", "fourth", "fifth"});
  }
  // The folders stand in the order their categories were added, News, Reference, Café €, not by
  // name. The DOCTYPE line comes from the Python reader; Outline gives none for the same kind of
  // file.
  static constexpr const char *kExampleOutline =
      "DOCTYPE NETSCAPE-Bookmark-file-1\n"
      "Search <https://duckduckgo.com/>\n"
      "+ News\n"
      "  Debian News <https://www.debian.org/News/>\n"
      "  LWN <https://lwn.net/>\n"
      "+ Reference\n"
      "  Wikipedia <https://en.wikipedia.org/>\n"
      "+ Café €\n"
      "  Tom & Jerry <\"“q”\"> <javascript:alert(\"a&b\")>"
      " -- third\nfifth\n";

  // Every shortcut of the Favorites folder as "FOLDER/FILE -> URL", sorted.
  std::vector<std::string> Shortcuts() {
    // The order is that of the map FolderContents returns, by the bytes of the relative path, so
    // "%53earch.url" comes before "Debian.url" and a folder's files stand together.
    std::vector<std::string> lines;
    for (const auto &[path, bytes] : FolderContents(favorites)) {
      // FolderContents gives a folder this text in place of contents; a folder has no URL to list.
      if (bytes == "(folder)")
        continue;
      size_t start = bytes.find("URL=") + 4;
      lines.push_back(path + " -> " + bytes.substr(start, bytes.find('\r', start) - start));
    }
    return lines;
  }

  void RegisterConduit() {
    // Call it before the sync. The conduit ties the handheld's database WebTrayDBMain to the local
    // file WebTray.txt, and the tests that carry shortcuts to a handheld depend on it.
    RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
           "--local-file", "WebTray.txt", "--name", "Web Tray", "--folder", "Web Tray"});
  }
};

// The usage texts are searched for within the help, so the rest of the help can change freely,
// while the error for a missing folder is compared whole.
TEST_F(BookmarkCommandsTest, EachCommandHasHelpAndNamesWhatIsMissing) {
  const struct {
    std::vector<std::string> words;
    const char *usage;
  } helps[] = {
      {{"favorites", "--help"}, "Usage: hotsync favorites"},
      {{"favorites", "export", "--help"}, "Usage: hotsync favorites export [OPTIONS] FILE"},
      {{"favorites", "import", "--help"}, "Usage: hotsync favorites import [OPTIONS] FILE"},
      {{"handheld", "export", "--help"}, "Usage: hotsync handheld export [OPTIONS] DIR FILE"},
  };
  for (const auto &help : helps) {
    ProgramResult result = RunOk(help.words);
    EXPECT_NE(result.out.find(help.usage), std::string::npos) << result.out;
  }
  // The import's exit codes are its own.
  std::string importHelp = RunOk({"favorites", "import", "--help"}).out;
  // An import without --replace still succeeds when a shortcut is in the way, so its help must not
  // give that as a reason for an exit code, as an export's refusal would be.
  EXPECT_EQ(importHelp.find("without --replace"), std::string::npos) << importHelp;
  EXPECT_NE(importHelp.find("nests more than 1000 folders deep"), std::string::npos);
  // Run is used here, not RunOk, because the command is meant to fail. The message has to name
  // what was tried, the data folder that was searched and the two options that would help.
  ProgramResult missing = Run({"favorites", "import", "file.html"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "hotsync: no HotSync user: tried --favorites (not given), the users of "
                         "the data folder " +
                             data +
                             " (none: no HotSync has run with it); give --favorites DIR or "
                             "--user NAME\n");
}

// Without --favorites the commands work on the folder remembered for the one HotSync user.
TEST_F(BookmarkCommandsTest, TheRememberedFavoritesFolderIsTheDefault) {
  RunOk({"handheld", "init", handheld, "--user", "Ann"});
  RunOk({"conduits", "register", "PROB", "probe_conduit.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "Probe.txt"});
  // This sync is what makes the folder remembered: the import below names neither a folder nor a
  // user, and the export names only the user.
  RunOk({"sync", "--handheld", handheld, "--favorites", favorites});
  std::string file = temp / "bookmarks.html";
  WriteWholeFile(file, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                       "<DT><A HREF=\"http://a.example/\">A</A>\n</DL><p>\n");
  // The summary names the folder used, which shows that the import chose the remembered one; the
  // check for A.url then shows that it wrote there.
  EXPECT_NE(RunOk({"favorites", "import", file}).out.find(" into " + favorites + ": 1 bookmarks"),
            std::string::npos);
  EXPECT_TRUE(FileExists(favorites + "/A.url"));
  std::string again = temp / "again.html";
  // The one bookmark lies in the Favorites folder itself, hence 1 bookmark in 0 folders. The whole
  // line is compared, so a second line of output would fail the test.
  EXPECT_EQ(RunOk({"favorites", "export", again, "--user", "Ann"}).out,
            again + ": 1 bookmarks in 0 folders from " + favorites + "\n");
}

// Follows the example through three forms: the handheld's export, the shortcuts an import makes of
// it, and an export of those shortcuts.
TEST_F(BookmarkCommandsTest, TheExampleHandheldExportsUnchangedAndImportsBack) {
  if (!HasPython())
    GTEST_SKIP() << "python3 is not on this machine: the browser-shaped reader cannot run";
  PrepareExampleHandheld();
  std::string file = temp / "handheld.html";
  ProgramResult exported = RunOk({"handheld", "export", handheld, file});
  EXPECT_EQ(exported.out, file + ": 5 bookmarks in 3 folders from the handheld " + handheld + "\n");
  // The export is judged by a reader written apart from the program, so a mistake shared by the
  // program's own writer and reader would still show.
  EXPECT_EQ(ReadWithPython(file, scratch), kExampleOutline);
  // The outline shows only what the reader picks out, so the raw file is searched as well: the
  // fourth text must not sit even in a part the reader passes over.
  EXPECT_EQ(ReadWholeFile(file).find("fourth"), std::string::npos);

  // Characters a Windows file name cannot hold become % and two hex digits in the shortcut's name:
  // < is %3c, the straight quote %22 and > is %3e. The typographic quotes are allowed and stay as
  // they are.
  RunOk({"favorites", "import", file, "--favorites", favorites});
  // The names on disk are UTF-8: "Café €" and the typographic quotes.
  EXPECT_EQ(Shortcuts(), (std::vector<std::string>{
                             "Caf\xC3\xA9 \xE2\x82\xAC/Tom & Jerry "
                             "%3c%22\xE2\x80\x9Cq\xE2\x80\x9D%22%3e.url -> "
                             "javascript:alert(\"a&b\")",
                             "News/Debian News.url -> https://www.debian.org/News/",
                             "News/LWN.url -> https://lwn.net/",
                             "Reference/Wikipedia.url -> https://en.wikipedia.org/",
                             "Search.url -> https://duckduckgo.com/",
                         }));
  std::string again = temp / "favorites.html";
  RunOk({"favorites", "export", "--favorites", favorites, again});
  BookmarkFolder top;
  BookmarkFileNotes notes;
  std::string why;
  // ASSERT rather than EXPECT, since the outline of a file that could not be read would say
  // nothing; why carries the reader's reason into the failure.
  ASSERT_TRUE(ReadBookmarkFile(ReadWholeFile(again), top, notes, why)) << why;
  // The Favorites folder lists its folders by name, and has no place for descriptions.
  EXPECT_EQ(Outline(top), "Search <https://duckduckgo.com/>\n"
                          "+ Café €\n"
                          "  Tom & Jerry <\"“q”\"> <javascript:alert(\"a&b\")>\n"
                          "+ News\n"
                          "  Debian News <https://www.debian.org/News/>\n"
                          "  LWN <https://lwn.net/>\n"
                          "+ Reference\n"
                          "  Wikipedia <https://en.wikipedia.org/>\n");
}

// Every bookmark of top's first two levels, and those of deeper folders, as "CATEGORY | NAME
// <URL>" in the code page's form, sorted: what a HotSync must carry to the handheld. A browser's
// own folder at the top holds bookmarks of the top level and first-level folders.
std::vector<std::string> ExpectedOnHandheld(const BookmarkFolder &top) {
  std::vector<std::string> lines;
  // Brings a name to the form the handheld can hold: to Windows-1252 with "?" for what it lacks,
  // then back to UTF-8. "Coffee ☕ break" becomes "Coffee ? break", while a name that fits comes
  // back unchanged. The URL is taken as it is.
  auto add = [&](const std::string &category, const BookmarkLink &link) {
    int unconverted = 0;
    std::string name = Utf8ToWindows1252(link.name, Unconvertible::Question, unconverted);
    lines.push_back(category + " | " + Windows1252ToUtf8(name) + " <" + link.url + ">");
  };
  // The folders that become categories. The pointers reach into top, which has to stay alive and
  // unchanged until the loops below are done.
  std::vector<const BookmarkFolder *> firstLevel;
  for (const BookmarkFolder &first : top.folders) {
    // An ordinary folder at the top is a category itself. A browser's own folder is not: it is
    // opened, and its contents move up one level.
    if (!first.browserRoot) {
      firstLevel.push_back(&first);
      continue;
    }
    // For a browser's own folder such as "Bookmarks bar", a bookmark directly in it counts as
    // unfiled, and a folder directly in it becomes a category under its own name.
    for (const BookmarkLink &link : first.links)
      add("unfiled", link);
    for (const BookmarkFolder &sub : first.folders)
      firstLevel.push_back(&sub);
  }
  for (const BookmarkLink &link : top.links)
    add("unfiled", link);
  for (const BookmarkFolder *firstFolder : firstLevel) {
    const BookmarkFolder &first = *firstFolder;
    // A stack of folders still to visit instead of recursion. It starts with the category's own
    // folder, so the bookmarks directly in it are taken too.
    std::vector<const BookmarkFolder *> folders{&first};
    while (!folders.empty()) {
      const BookmarkFolder *folder = folders.back();
      folders.pop_back();
      // The category is first.name however deep the folder lies: a bookmark in News/Linux/Kernel
      // is expected under "News", because the handheld has only one level of categories.
      for (const BookmarkLink &link : folder->links)
        add(first.name, link);
      for (const BookmarkFolder &deeper : folder->folders)
        folders.push_back(&deeper);
    }
  }
  // Sorting makes the order of the visit irrelevant. Duplicates stay in the list, so a bookmark
  // that arrives too often or too seldom still shows as a difference.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Gives a handheld's export as lines of the same form as ExpectedOnHandheld. Only the top level
// and the folders directly in it are read, since an export has one folder per category; names are
// not converted, as they come from the handheld already.
std::vector<std::string> OnHandheld(const BookmarkFolder &exported) {
  std::vector<std::string> lines;
  for (const BookmarkLink &link : exported.links)
    lines.push_back("unfiled | " + link.name + " <" + link.url + ">");
  for (const BookmarkFolder &category : exported.folders) {
    for (const BookmarkLink &link : category.links)
      lines.push_back(category.name + " | " + link.name + " <" + link.url + ">");
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The whole way of a browser's bookmark: file, shortcut, HotSync, handheld, export. What comes out
// is compared with what the browser's file itself leads one to expect, not with the shortcuts in
// between.
TEST_F(BookmarkCommandsTest, ABrowsersFileImportedAndSyncedIsOnTheHandheld) {
  std::string file = BookmarkFixturePath("chromium.html");
  ProgramResult imported = RunOk({"favorites", "import", file, "--favorites", favorites});
  // The complete output is compared, so an extra or missing notice fails the test, as does a
  // change in the order of the notices.
  EXPECT_EQ(imported.out,
            "looked into \"Bookmarks bar\", a browser's own folder: its bookmarks into the "
            "Favorites folder itself, its folders as categories\n"
            "\"Coffee ☕ break\": 1 character that Windows-1252 lacks is written as \"?\": "
            "\"Coffee ? break\"\n" +
                file + " into " + favorites +
                ": 8 bookmarks written, 0 written over, 0 there already, 0 twice in the file, 0 "
                "not written; 2 categories\n");

  RunOk({"handheld", "init", handheld});
  RegisterConduit();
  // The handheld was new and empty before this sync, so the bookmarks in the export below can only
  // have come from the Favorites folder.
  RunOk({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Tester"});
  std::string exported = temp / "synced.html";
  RunOk({"handheld", "export", handheld, exported});

  BookmarkFolder browser, synced;
  BookmarkFileNotes notes;
  std::string why;
  ASSERT_TRUE(ReadBookmarkFile(ReadWholeFile(file), browser, notes, why)) << why;
  ASSERT_TRUE(ReadBookmarkFile(ReadWholeFile(exported), synced, notes, why)) << why;
  std::vector<std::string> expected = ExpectedOnHandheld(browser);
  // Guards the comparison that follows: two empty lists would be equal too. Eight is also the
  // number the import reported as written.
  EXPECT_EQ(expected.size(), 8u);
  EXPECT_EQ(OnHandheld(synced), expected);
}

// Both runs start from the same two shortcuts: one with the name of an imported bookmark but
// another URL, and one that already holds its bookmark. Only the first may be treated differently
// under --replace.
TEST_F(BookmarkCommandsTest, AnImportWritesOverAShortcutOnlyWithReplace) {
  // These come out the same in both runs. "Coffee %3f break" has gone through two steps: the cup
  // became "?", which Windows-1252 has, and "?" became %3f, which a file name can hold.
  const std::vector<std::string> others = {
      "Coffee %3f break.url -> https://example.com/coffee",
      "Debian.url -> https://www.debian.org/",
      "Esc\x1b and Bell\x07 keys.url -> https://example.com/keys",
  };
  const std::string share = "Share & save.url -> "
                            "javascript:void(window.open('https://example.com/"
                            "?u='+encodeURIComponent(location.href)))";
  // The counts add up to the file's 8 bookmarks in both cases: 7 + 0 + 1 and 6 + 1 + 1. Without
  // --replace the new Search goes beside the old one as "%53earch.url"; %53 is the letter S, so
  // the file name differs while the name it stands for is the same.
  const struct {
    bool replace;
    const char *summary;
    std::vector<std::string> shortcuts;
  } cases[] = {
      {false,
       "7 bookmarks written, 0 written over, 1 there already, 0 twice in the file, 0 not written",
       {"%53earch.url -> https://duckduckgo.com/", others[0], others[1], others[2],
        "Search.url -> https://old.example/", share}},
      {true,
       "6 bookmarks written, 1 written over, 1 there already, 0 twice in the file, 0 not written",
       {others[0], others[1], others[2], "Search.url -> https://duckduckgo.com/", share}},
  };
  std::string file = BookmarkFixturePath("chromium.html");
  for (const auto &run : cases) {
    SCOPED_TRACE(run.replace ? "--replace" : "without --replace");
    // Clears what the previous case imported; otherwise the second run would find nearly all its
    // bookmarks there already and its counts would be wrong.
    fs::remove_all(favorites);
    fs::create_directories(favorites + "/Reading");
    WriteWholeFile(favorites + "/Search.url", "[InternetShortcut]\r\nURL=https://old.example/\r\n");
    // The name stands for "a/b: c?" with the characters a file name cannot hold escaped. The
    // IconIndex line is there to be lost: if the import rewrote this shortcut, the comparison at
    // the end of the loop would notice.
    WriteWholeFile(favorites + "/Reading/a%2fb%3a c%3f.url",
                   "[InternetShortcut]\r\nURL=https://m.example.com/a:b?c=d\r\nIconIndex=1\r\n");
    std::vector<std::string> words{"favorites", "import", file, "--favorites", favorites};
    if (run.replace)
      words.push_back("--replace");
    ProgramResult imported = RunOk(words);
    EXPECT_NE(imported.out.find(run.summary), std::string::npos) << imported.out;
    std::vector<std::string> root;
    for (const std::string &line : Shortcuts()) {
      if (line.find('/') == std::string::npos || line.find('/') > line.find(" -> "))
        root.push_back(line);
    }
    EXPECT_EQ(root, run.shortcuts);
    // The shortcut that holds its bookmark already is left as it is.
    EXPECT_EQ(ReadWholeFile(favorites + "/Reading/a%2fb%3a c%3f.url"),
              "[InternetShortcut]\r\nURL=https://m.example.com/a:b?c=d\r\nIconIndex=1\r\n");
  }
}

// Partial success has its own exit code, 1, apart from the 2 of a refused import in which nothing
// is written.
TEST_F(BookmarkCommandsTest, WhatCannotBeWrittenIsNamedAndTheRestIsWritten) {
  std::string longUrl = "https://example.com/" + std::string(6000, 'u');
  BookmarkFolder top;
  // A name of 300 characters is longer than the 255 bytes common file systems allow for a file
  // name. The long URL goes into the file's contents and meets no such limit. The last two entries
  // are equal and need just one shortcut.
  top.links = {{std::string(300, 'n'), "https://example.com/long-name", ""},
               {"long URL", longUrl, ""},
               {"twice", "https://example.com/twice", ""},
               {"twice", "https://example.com/twice", ""}};
  std::string file = temp / "generated.html";
  WriteWholeFile(file, WriteBookmarkFile(top, "Generated"));
  ProgramResult imported = Run({"favorites", "import", file, "--favorites", favorites});
  EXPECT_EQ(imported.exitCode, 1) << imported.err;
  EXPECT_NE(imported.out.find("not written: \"" + std::string(300, 'n') +
                              "\" in \"the Favorites folder\": its shortcut "),
            std::string::npos)
      << imported.out;
  // The reason at the end is the system's own text for a name that is too long, so this line
  // depends on the system the test runs on.
  EXPECT_NE(imported.out.find(".url cannot be written: File name too long\n"), std::string::npos)
      << imported.out;
  // All four bookmarks are accounted for: "long URL" and the first "twice" are written, the second
  // "twice" is counted as a duplicate, and the long name is not written.
  EXPECT_NE(imported.out.find("2 bookmarks written, 0 written over, 0 there already, 1 twice in "
                              "the file, 1 not written"),
            std::string::npos)
      << imported.out;
  EXPECT_EQ(ReadWholeFile(favorites + "/long URL.url"),
            "[InternetShortcut]\r\nURL=" + longUrl + "\r\n");
}

TEST_F(BookmarkCommandsTest, ADamagedFileIsRefusedAndNothingIsWritten) {
  std::string chromium = ReadWholeFile(BookmarkFixturePath("chromium.html"));
  std::string cut = temp / "cut.html";
  // The cut falls just before a bookmark inside a folder, so the bookmarks ahead of it are
  // complete and readable. The import must still refuse the file, not write the part it could
  // read.
  WriteWholeFile(
      cut, chromium.substr(0, chromium.find("            <DT><A HREF=\"https://www.heise.de/")));
  // A null why marks the file that does not exist. Its error is worded by the system and built
  // differently from that of a file which was read and rejected.
  const struct {
    std::string file;
    const char *why;
  } cases[] = {
      {cut, "it is cut short: it ends inside a folder"},
      {BookmarkFixturePath("plain-page.html"), "it is not a bookmark file"},
      {temp / "missing.html", nullptr},
  };
  // A shortcut that was there before, so the test can tell an untouched folder from one that was
  // emptied. The snapshot below holds names and contents.
  WriteWholeFile(favorites + "/Kept.url", "[InternetShortcut]\r\nURL=https://kept.example/\r\n");
  std::map<std::string, std::string> before = FolderContents(favorites);
  for (const auto &damaged : cases) {
    SCOPED_TRACE(damaged.file);
    ProgramResult result = Run({"favorites", "import", damaged.file, "--favorites", favorites});
    EXPECT_EQ(result.exitCode, 2);
    std::string expected =
        damaged.why ? "hotsync: " + damaged.file + ": " + damaged.why
                    : "hotsync: cannot read " + damaged.file + ": No such file or directory";
    // Only the beginning is compared, because the message may go on after the reason.
    EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
    EXPECT_EQ(FolderContents(favorites), before);
  }
}

// An import of folders nested to the limit writes every bookmark into the first-level folder
// and says so in one line; one level more, or 33,000 levels, are refused in one line and nothing
// is written. The output stays this small however deep the file.
TEST_F(BookmarkCommandsTest, DeeplyNestedFoldersAreFlattenedToTheLimitAndRefusedPastIt) {
  // The expected texts below say 1000, 999 and 1001 levels' worth of numbers outright or by way of
  // levels, so a change of this limit means changing them too.
  const int limit = kBookmarkFolderDepthLimit;
  for (int levels : {limit, limit + 1, 33000}) {
    SCOPED_TRACE(levels);
    fs::remove_all(favorites);
    fs::create_directory(favorites);
    std::string file = temp / ("nested-" + std::to_string(levels) + ".html");
    WriteWholeFile(file, NestedBookmarkFile(levels));
    ProgramResult result = Run({"favorites", "import", file, "--favorites", favorites});
    // Past the limit the refusal must come before the first write: standard output is empty, the
    // message gives the file's full depth, even 33000, and the folder stays empty.
    if (levels > limit) {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "hotsync: " + file + ": its folders nest " + std::to_string(levels) +
                                " levels deep; at most 1000 are read; nothing was written\n");
      EXPECT_TRUE(FolderContents(favorites).empty());
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // With 1000 levels, f1 is the category and the 999 folders below it are flattened into it.
    // Their 999 bookmarks and f1's own make the 1000 written.
    EXPECT_EQ(result.out, "flattened 999 folders into \"f1\": 999 bookmarks\n" + file + " into " +
                              favorites +
                              ": 1000 bookmarks written, 0 written over, 0 there already, 0 "
                              "twice in the file, 0 not written; 1 categories\n");
    std::vector<std::string> shortcuts = Shortcuts();
    ASSERT_EQ(shortcuts.size(), 1000u);
    // The order is that of text, not of numbers. "." sorts before the digits, so b1.url comes
    // ahead of b10.url and b1000.url, and b999.url is the last of all.
    EXPECT_EQ(shortcuts.front(), "f1/b1.url -> https://example.com/1");
    EXPECT_EQ(shortcuts.back(), "f1/b999.url -> https://example.com/999");
  }
}

// Unlike an import, which finds another name for a shortcut in its way, an export stops with exit
// code 2 and leaves the existing file as it was.
TEST_F(BookmarkCommandsTest, AnExportWritesOverAFileOnlyWithReplace) {
  std::string file = temp / "out.html";
  WriteWholeFile(file, "the user's own file");
  ProgramResult refused = Run({"favorites", "export", "--favorites", favorites, file});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "hotsync: " + file + " exists; --replace writes over it\n");
  EXPECT_EQ(ReadWholeFile(file), "the user's own file");
  RunOk({"favorites", "export", "--favorites", favorites, file, "--replace"});
  // 36 is the length of the DOCTYPE line with its line feed, so this compares exactly the first
  // line of the new file.
  EXPECT_EQ(ReadWholeFile(file).substr(0, 36), "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
  // No file with the .partial ending may be left beside the finished export.
  EXPECT_FALSE(FileExists(file + ".partial"));
}

// A browser's file whose own folders hold the user's: their folders are categories and their
// bookmarks go into the Favorites folder itself, or with --keep-root-folders into a category of
// their name; every item left out is named or counted, and the counts are of what was written.
TEST_F(BookmarkCommandsTest, AnImportSaysWhatItLeavesOutAndLooksIntoBrowserFolders) {
  std::string file = BookmarkFixturePath("firefox.html");
  ProgramResult imported = RunOk({"favorites", "import", file, "--favorites", favorites});
  EXPECT_EQ(imported.out,
            "looked into \"Bookmarks Toolbar\", a browser's own folder: its bookmarks into the "
            "Favorites folder itself, its folders as categories\n"
            "flattened 1 folder into \"Reading\": 1 bookmark\n"
            "looked into \"Other Bookmarks\", a browser's own folder: its bookmarks into the "
            "Favorites folder itself, its folders as categories\n"
            "left out \"Most Visited\" in \"the Favorites folder\": only a browser opens its URL "
            "(place:); --keep-browser-urls writes it\n"
            "left out \"Recent Tags\" in \"the Favorites folder\": only a browser opens its URL "
            "(place:); --keep-browser-urls writes it\n"
            "merged 2 folders named \"Reading\" into one category\n"
            "left out the folder \"Empty\", which has no bookmark to write: a category needs a "
            "bookmark to reach the handheld\n"
            "\"日本語 Wikipedia\": 3 characters that Windows-1252 lacks are written as \"?\": "
            "\"??? Wikipedia\"\n" +
                file + " into " + favorites +
                ": 12 bookmarks written, 0 written over, 0 there already, 0 twice in the file, 0 "
                "not written; 2 categories\n"
                "left out 2 separators\n"
                "left out the tags of 1 bookmark: a shortcut holds only a URL\n"
                "left out the keywords of 1 bookmark: a shortcut holds only a URL\n"
                "left out 2 descriptions: a shortcut holds only a URL\n");
  // A folder left out must not appear on disk either, not even as an empty one.
  EXPECT_FALSE(fs::exists(favorites + "/Empty"));
  std::vector<std::string> shortcuts = Shortcuts();
  EXPECT_EQ(shortcuts.size(), 12u);
  EXPECT_NE(
      std::find(shortcuts.begin(), shortcuts.end(), "Reading/CTAN.url -> https://www.ctan.org/"),
      shortcuts.end());

  // The second import needs an empty folder; otherwise the bookmarks of the first would be counted
  // as there already.
  fs::remove_all(favorites);
  fs::create_directory(favorites);
  imported = RunOk({"favorites", "import", file, "--favorites", favorites, "--keep-root-folders",
                    "--keep-browser-urls"});
  EXPECT_NE(imported.out.find("looked into \"Other Bookmarks\", a browser's own folder: its "
                              "bookmarks into the category \"Other Bookmarks\", its folders as "
                              "categories\n"),
            std::string::npos)
      << imported.out;
  // Two more bookmarks than before, the place: URLs now kept, and two more categories, the
  // browser's own folders now written under their names.
  EXPECT_NE(imported.out.find("14 bookmarks written, 0 written over, 0 there already, 0 twice in "
                              "the file, 0 not written; 4 categories\n"),
            std::string::npos)
      << imported.out;
  shortcuts = Shortcuts();
  // "Recent Tags" lies in the category "Other Bookmarks", but "Most Visited" stays in the
  // Favorites folder itself: it is in none of the browser's own folders, so --keep-root-folders
  // does not move it.
  for (const char *expected :
       {"Bookmarks Toolbar/Café & crème.url -> https://fr.wikipedia.org/wiki/Caf%C3%A9",
        "Other Bookmarks/Recent Tags.url -> place:type=6&sort=14&maxResults=10",
        "Most Visited.url -> place:sort=8&maxResults=10",
        "Reading/CTAN.url -> https://www.ctan.org/"})
    EXPECT_NE(std::find(shortcuts.begin(), shortcuts.end(), expected), shortcuts.end()) << expected;
}

// A handheld whose category and bookmark names hold every byte from 0x01 to 0xFF: its export
// is read back whole, and the import writes those names to the byte.
TEST_F(BookmarkCommandsTest, TheHostsExportOfEveryByteImportsBackUnchanged) {
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  RunOk({"handheld", "init", handheld});
  std::vector<std::string> expected;
  // Splits the bytes 1 to 255 into eight names: 1 to 32, 33 to 64 and so on, the last from 225 to
  // 255 and thus 31 bytes long. Zero is left out because it would end a command-line argument.
  for (int first = 1; first < 256; first += 32) {
    std::string name;
    for (int byte = first; byte < std::min(first + 32, 256); ++byte)
      name += static_cast<char>(byte);
    std::string url = "https://example.com/" + std::to_string(first);
    // The name goes in as UTF-8, since that is what the locale above promises, but the expected
    // lines keep the raw bytes. The same name is used for a category and for bookmarks, so both
    // ways of escaping are tried.
    RunOk({"handheld", "add", handheld, Windows1252ToUtf8(name), Windows1252ToUtf8(name), url});
    RunOk({"handheld", "add", handheld, "unfiled", Windows1252ToUtf8(name), url});
    expected.push_back(name + " | " + name + " <" + url + ">");
    expected.push_back("unfiled | " + name + " <" + url + ">");
  }
  std::sort(expected.begin(), expected.end());
  std::string file = temp / "every-byte.html";
  RunOk({"handheld", "export", handheld, file});
  ProgramResult imported = RunOk({"favorites", "import", file, "--favorites", favorites});
  // Eight rounds with two bookmarks each make 16, and the eight names make 8 categories; the
  // unfiled ones add none.
  EXPECT_NE(imported.out.find(": 16 bookmarks written, 0 written over, 0 there already, 0 twice "
                              "in the file, 0 not written; 8 categories\n"),
            std::string::npos)
      << imported.out;
  // Each name began as Windows-1252 bytes, so a notice about a replaced character would mean that
  // one was changed on the way.
  EXPECT_EQ(imported.out.find("Windows-1252 lacks"), std::string::npos) << imported.out;
  EXPECT_EQ(ReadByTheConduit(favorites), expected);
}

// A handheld through a real Firefox and back: the host's export imported into Firefox and
// exported by it, that file imported into a Favorites folder, and a HotSync into a new handheld
// give back every bookmark and every category that holds one. Firefox normalises URLs (host in
// lower case, "/" for an empty path, %-escapes for quotes, blanks, "<" and ">"), trims blanks
// around titles, and keeps neither descriptions nor two bookmarks apart that the Favorites
// folder holds as one shortcut; an empty category cannot reach the handheld through the
// Favorites folder and is named.
TEST_F(BookmarkCommandsTest, AHandheldCrossesFirefoxAndComesBackWhole) {
  // The part before the repeated letter has 20 characters, which makes 2,000 in all, as the
  // bookmark's name says.
  const std::string longUrl = "https://example.com/" + std::string(1980, 'l');
  // afterFirefox is the URL as Firefox writes it back. It differs from url only where Firefox
  // normalises; the javascript: URL and its quotes stay as they are.
  const struct {
    const char *category;
    std::string name, url, afterFirefox;
  } bookmarks[] = {
      {"unfiled", "Search", "https://duckduckgo.com/", "https://duckduckgo.com/"},
      {"unfiled", "  Upper-case host  ", "https://Example.COM", "https://example.com/"},
      {"Café & Crème", "Tom & Jerry <\"cartoons\"> it's", "https://example.com/?a=1&b=<2>&c=\"3\"",
       "https://example.com/?a=1&b=%3C2%3E&c=%223%22"},
      {"Café & Crème", "Prices in € – “quoted” Ÿ", "https://example.com/a b",
       "https://example.com/a%20b"},
      {"Café & Crème", "bookmarklet", "javascript:alert(\"a & b\")", "javascript:alert(\"a & b\")"},
      {"Long", "2,000 characters", longUrl, longUrl},
      {"Long", "Twin", "https://example.com/twin", "https://example.com/twin"},
      {"Long", "Twin", "https://example.com/twin", "https://example.com/twin"},
      {"Long", "Esc\x1b key", "https://example.com/esc", "https://example.com/esc"},
  };
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  RunOk({"handheld", "init", handheld});
  RunOk({"handheld", "add", handheld, "Empty"});
  std::vector<std::string> expected;
  for (const auto &bookmark : bookmarks) {
    RunOk({"handheld", "add", handheld, bookmark.category, bookmark.name, bookmark.url, "third",
           "fourth", "fifth"});
    // Trims the blanks at both ends, as Firefox does: "  Upper-case host  " becomes "Upper-case
    // host". The name must hold something other than blanks, or substr would throw.
    std::string name = bookmark.name.substr(bookmark.name.find_first_not_of(' '));
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    std::string line =
        std::string(bookmark.category) + " | " + name + " <" + bookmark.afterFirefox + ">";
    // The two Twin entries give the same line, which is kept once, so nine bookmarks lead to eight
    // expected lines. That matches the import's 8 written and 1 twice in the file.
    if (std::find(expected.begin(), expected.end(), line) == expected.end())
      expected.push_back(line);
  }
  std::sort(expected.begin(), expected.end());
  std::string exported = temp / "handheld.html";
  std::string throughFirefox = temp / "firefox.html";
  RunOk({"handheld", "export", handheld, exported});

  auto started = std::chrono::steady_clock::now();
  ProgramResult firefox;
  // A machine without python3 gets the same exit code as one where Firefox cannot start, so the
  // check below handles both.
  if (HasPython())
    firefox = PassThroughFirefox(exported, throughFirefox, scratch);
  else
    firefox = {kFirefoxCannotStart, "", "python3, which drives it, is not on this machine"};
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // CI installs Firefox (scripts/install-deps.sh), and must run this test.
  if (firefox.exitCode == kFirefoxCannotStart) {
    // A skipped test is easily overlooked, so where CI is set to "true" a Firefox that cannot run
    // is a failure; elsewhere the test is skipped with the reason.
    const char *ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true")
      FAIL() << "Firefox cannot be run, which CI must: " << firefox.err;
    GTEST_SKIP() << "Firefox cannot be run here (scripts/install-deps.sh installs firefox-esr): "
                 << firefox.err;
  }
  // Stops here on failure, since the steps below read the file Firefox was to write.
  ASSERT_EQ(firefox.exitCode, 0) << firefox.out << firefox.err;
  std::printf("%s through Firefox in %.1f s\n",
              firefox.out.substr(0, firefox.out.find('\n')).c_str(), seconds);

  ProgramResult imported = RunOk({"favorites", "import", throughFirefox, "--favorites", favorites});
  EXPECT_NE(imported.out.find("left out the folder \"Empty\", which has no bookmark to write: a "
                              "category needs a bookmark to reach the handheld\n"),
            std::string::npos)
      << imported.out;
  EXPECT_NE(imported.out.find(": 8 bookmarks written, 0 written over, 0 there already, 1 twice in "
                              "the file, 0 not written; 2 categories\n"),
            std::string::npos)
      << imported.out;

  // A second, new handheld: the first still holds the original bookmarks and would hide any that
  // were lost on the way.
  std::string second = temp / "second";
  RunOk({"handheld", "init", second});
  RegisterConduit();
  RunOk({"sync", "--handheld", second, "--favorites", favorites, "--user", "Tester"});
  std::string back = temp / "back.html";
  RunOk({"handheld", "export", second, back});
  BookmarkFolder synced;
  BookmarkFileNotes notes;
  std::string why;
  ASSERT_TRUE(ReadBookmarkFile(ReadWholeFile(back), synced, notes, why)) << why;
  EXPECT_EQ(OnHandheld(synced), expected);
}

} // namespace
