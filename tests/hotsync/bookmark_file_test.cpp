// The bookmark file reader and writer, and the Windows-1252 conversion, on files in the shapes
// that browsers write, on damaged files, and through Python's html.parser as a second reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hotsync/bookmark_files/bookmark_file.h"
#include "platform/composed_names.h"
#include "platform/windows_1252.h"
#include "tests/hotsync/bookmark_outline.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns the bytes of a fixture as they stand on disk; BookmarkFixturePath looks for it under the
// source folder, so the tests depend on that folder being found.
std::string Fixture(const std::string &name) {
  return ReadWholeFile(BookmarkFixturePath(name));
}

// Each search starts just behind the line break found before, so the result is the first count
// lines with their line breaks. The text must hold at least count line breaks: past the last one,
// npos + 1 wraps to 0 and the search would start again at the top.
std::string FirstLines(const std::string &text, int count) {
  size_t end = 0;
  for (int line = 0; line < count; ++line)
    end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// What reading one fixture must give. The outline shows names, URLs, descriptions and nesting; the
// counts in notes and the marks on a browser's own folders do not appear in it, so they are
// compared apart.
struct ShapeCase {
  const char *file;
  const char *outline;
  BookmarkFileNotes notes;
  std::string browserRoots; // the first-level folders marked as a browser's own, one a line
};

// Looks at the first level alone: a mark on a deeper folder would not show here.
std::string BrowserRoots(const BookmarkFolder &top) {
  std::string roots;
  for (const BookmarkFolder &first : top.folders)
    roots += first.browserRoot ? first.name + "\n" : "";
  return roots;
}

// An outline puts a folder's bookmarks before its subfolders, so this checks the order among
// bookmarks and among folders, but not how the two were mixed in the file.
TEST(BookmarkFileTest, ReadsTheShapesBrowsersWrite) {
  // Two blanks of indent are one level: "LWN.net" at four blanks lies in a folder inside
  // "Bookmarks bar", while "Search" at none belongs to the top folder itself. "+ Empty" has no
  // line below it and must still be there.
  const ShapeCase cases[] = {
      {"firefox.html",
       "Most Visited <place:sort=8&maxResults=10>\n"
       "Say \"hi\" & <wave> <javascript:(function(){alert(\"hi\")})()> -- A bookmarklet & its "
       "description\n"
       "LWN headlines <https://lwn.net/>\n"
       "Planet Debian <https://planet.debian.org/rss20.xml>\n"
       "+ Mozilla Firefox\n"
       "  Get Help <https://support.mozilla.org/products/firefox>\n"
       "  About Us <https://www.mozilla.org/about/>\n"
       "+ Bookmarks Toolbar -- Add bookmarks to this folder to see them displayed on the "
       "Bookmarks Toolbar\n"
       "  Café & crème <https://fr.wikipedia.org/wiki/Caf%C3%A9>\n"
       "  日本語 Wikipedia <https://ja.wikipedia.org/>\n"
       "  Prices in € – “quoted” <https://example.com/euro>\n"
       "  + Reading\n"
       "    Project Gutenberg <https://www.gutenberg.org/>\n"
       "    + Deeper\n"
       "      arXiv <https://arxiv.org/>\n"
       "+ Empty\n"
       "+ Other Bookmarks\n"
       "  Recent Tags <place:type=6&sort=14&maxResults=10>\n"
       "  Debian <https://www.debian.org/>\n"
       "  + Reading\n"
       "    CTAN <https://www.ctan.org/>\n",
       {2, 0, 0, 1, 1},
       "Bookmarks Toolbar\nOther Bookmarks\n"},
      {"chromium.html",
       "Search <https://duckduckgo.com/>\n"
       "Coffee ☕ break <https://example.com/coffee>\n"
       "+ Bookmarks bar\n"
       "  Debian <https://www.debian.org/>\n"
       "  Share & save "
       "<javascript:void(window.open('https://example.com/"
       "?u='+encodeURIComponent(location.href)))>\n"
       "  Esc\x1b and Bell\x07 keys <https://example.com/keys>\n"
       "  + Nachrichten – Übersicht\n"
       "    LWN.net <https://lwn.net/>\n"
       "    heise online <https://www.heise.de/>\n"
       "+ Reading\n"
       "  a/b: c? <https://m.example.com/a:b?c=d>\n",
       {0, 0, 0, 0, 0},
       "Bookmarks bar\n"},
  };
  for (const ShapeCase &shape : cases) {
    SCOPED_TRACE(shape.file);
    // New objects for each file, so that nothing read from one shape can show up in the next.
    BookmarkFolder top;
    BookmarkFileNotes notes;
    std::string why;
    // A failed read ends the whole test here, with the reader's reason, as the comparisons below
    // would mean nothing.
    ASSERT_TRUE(ReadBookmarkFile(Fixture(shape.file), top, notes, why)) << why;
    EXPECT_EQ(Outline(top), shape.outline);
    // Compared field by field, so that a failure names the count that is off.
    EXPECT_EQ(notes.separators, shape.notes.separators);
    EXPECT_EQ(notes.linksWithoutUrl, shape.notes.linksWithoutUrl);
    EXPECT_EQ(notes.namesFromUrl, shape.notes.namesFromUrl);
    EXPECT_EQ(notes.linksWithTags, shape.notes.linksWithTags);
    EXPECT_EQ(notes.linksWithKeyword, shape.notes.linksWithKeyword);
    EXPECT_EQ(BrowserRoots(top), shape.browserRoots);
  }
}

// Browsers keep every character in titles and write the control characters and the two
// noncharacters raw, which XML refuses: they are read as they stand, raw or as references, in
// names and in attributes. In a file of another charset the bytes of U+FFFE are its characters.
TEST(BookmarkFileTest, ControlCharactersAndNoncharactersAreReadAsTheyStand) {
  const char *head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  const char *windows1252 =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n";
  // Some literals are split because a hex escape takes every hex digit that follows: "\x01b" would
  // be one character, not \x01 and "b". The references &#27; and &#x1B; are the same character,
  // and &#65534; is U+FFFE, in UTF-8 the bytes EF BF BE. The last case has those same three bytes
  // under windows-1252, where they are ï, ¿ and ¾. F4 8F BF BD is U+10FFFD, an ordinary code point
  // just below the last two noncharacters.
  const struct {
    std::string meta;
    std::string link;
    const char *outline;
  } cases[] = {
      {"",
       "<A HREF=\"https://x/\x1b\">a\x01"
       "b\x08"
       "c\x0B\x0C\x1F\x7F</A>",
       "a\x01"
       "b\x08"
       "c\x0B\x0C\x1F\x7F <https://x/\x1b>\n"},
      {"", "<A HREF=\"https://x/&#27;\">&#1;&#x1B;&#X1f;&#65534;&#xFFFF;&#9;&#38;</A>",
       "\x01\x1B\x1F\xEF\xBF\xBE\xEF\xBF\xBF\t& <https://x/\x1b>\n"},
      {"", "<A HREF=\"https://x/\">\xEF\xBF\xBE\xEF\xBF\xBF \xF4\x8F\xBF\xBD</A>",
       "\xEF\xBF\xBE\xEF\xBF\xBF \xF4\x8F\xBF\xBD <https://x/>\n"},
      {windows1252, "<A HREF=\"https://x/\">\xEF\xBF\xBE\x1b</A>", "ï¿¾\x1b <https://x/>\n"},
  };
  for (const auto &file : cases) {
    SCOPED_TRACE(file.link);
    BookmarkFolder top;
    BookmarkFileNotes notes;
    std::string why;
    // The smallest file around one link: the DOCTYPE line, the charset line if the case has one,
    // and a top list with a single entry, so the outline is one line.
    ASSERT_TRUE(ReadBookmarkFile(head + file.meta + "<DL><p>\n<DT>" + file.link + "\n</DL><p>\n",
                                 top, notes, why))
        << why;
    EXPECT_EQ(Outline(top), file.outline);
  }
}

// The same body is read twice, once as Windows-1252 bytes with the charset declared and once
// turned into UTF-8 with nothing declared. Both must give one outline.
TEST(BookmarkFileTest, ReadsTheDeclaredCharsetElseUtf8) {
  const char *head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  // In Windows-1252 E9 is é and 80 is €. As UTF-8 both are invalid here: E9 would need two
  // continuation bytes and a blank follows, and 80 is a continuation byte without a lead. So the
  // first case can only be read by way of its declaration.
  const char *body = "<DL><p>\n    <DT><A HREF=\"https://x/\">Caf\xE9 \x80</A>\n</DL><p>\n";
  const struct {
    std::string bytes;
    const char *outline;
  } cases[] = {
      {std::string(head) +
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n" +
           body,
       "Café € <https://x/>\n"},
      {std::string(head) + Windows1252ToUtf8(body), "Café € <https://x/>\n"},
  };
  for (const auto &file : cases) {
    BookmarkFolder top;
    BookmarkFileNotes notes;
    std::string why;
    ASSERT_TRUE(ReadBookmarkFile(file.bytes, top, notes, why)) << why;
    EXPECT_EQ(Outline(top), file.outline);
  }
}

// Most cases are cut or altered copies of a fixture that reads well, so the refusal comes from the
// one thing changed. The line numbers expected below belong to chromium.html and move when lines
// are added to it.
TEST(BookmarkFileTest, DamagedFilesAreRefusedWithTheReason) {
  std::string chromium = Fixture("chromium.html");
  std::string badUtf8 = chromium;
  badUtf8.replace(badUtf8.find("heise online"), 5, "he\xFF\xFEse");
  // The first case ends after a whole line, so every tag is complete and only the folders are
  // still open; the second ends inside an HREF. The binary case gives its length, 3 bytes and the
  // 7 of "garbage", because a string made from the bare literal would stop at the leading zero
  // byte and be empty.
  const struct {
    const char *what;
    std::string bytes;
    const char *why;
  } cases[] = {
      {"cut short between lines", FirstLines(chromium, 14),
       "it is cut short: it ends inside a folder"},
      {"cut inside a tag", chromium.substr(0, chromium.find("lwn.net")),
       "it is damaged at line 14: "},
      {"not UTF-8", badUtf8, "it is damaged at line 15: Input is not proper UTF-8"},
      {"a web page", Fixture("plain-page.html"),
       "it is not a bookmark file: it does not begin with <!DOCTYPE NETSCAPE-Bookmark-file-1>"},
      {"empty", "", "it is empty"},
      {"binary", std::string("\x00\x01\x02garbage", 10), "it is damaged at line 1"},
  };
  for (const auto &damaged : cases) {
    SCOPED_TRACE(damaged.what);
    BookmarkFolder top;
    BookmarkFileNotes notes;
    std::string why;
    EXPECT_FALSE(ReadBookmarkFile(damaged.bytes, top, notes, why));
    EXPECT_EQ(why.substr(0, std::string(damaged.why).size()), damaged.why) << why;
  }
}

// A tree with every text that needs escaping, and what the format carries besides.
BookmarkFolder TreeToWrite() {
  BookmarkFolder top;
  // Each link is a name, a URL and a description. Quotes, ampersands and angle brackets stand in
  // names, which become element text, and in URLs, which become attribute values. The line break
  // in a description must survive, and so must a URL of 6020 characters.
  top.links = {
      {"Tom & Jerry <\"cartoons\"> it's", "https://example.com/?a=1&b=<2>&c=\"3\"", ""},
      {"bookmarklet", "javascript:alert(\"a & b\")", "text three\ntext five"},
      {"Most Visited", "place:sort=8&maxResults=10", ""},
      {"long", "https://example.com/" + std::string(6000, 'x'), ""},
  };
  // The name carries raw control characters: 1B, 7F and U+0081, which is C2 81 in UTF-8.
  BookmarkFolder news("Nachrichten & Café € \x1b\x7f\xC2\x81");
  // Line breaks, a carriage return and a tab inside a name must come back as themselves and not be
  // folded into blanks.
  news.links = {{"日本語 ☕", "https://ja.example/", "described & <escaped>"},
                {"line\nends\r and \x01 controls\t", "https://example.com/\x1f", ""}};
  top.folders.push_back(std::move(news));
  // A folder without contents must be written too, or it would vanish on the way.
  top.folders.push_back(BookmarkFolder("Empty"));
  return top;
}

// Compares the two trees through their outlines, not the bytes of the file. The title given to the
// writer is not part of an outline; its "&" is there to be escaped, since a bare one could spoil
// the reading.
TEST(BookmarkFileTest, AWrittenFileReadsBackTheSame) {
  BookmarkFolder top = TreeToWrite();
  std::string file = WriteBookmarkFile(top, "Bookmarks & more");
  BookmarkFolder back;
  BookmarkFileNotes notes;
  std::string why;
  ASSERT_TRUE(ReadBookmarkFile(file, back, notes, why)) << why;
  EXPECT_EQ(Outline(back), Outline(top));
}

// The parser nests each <DT> of a folder in the one before: a large folder must not run into a
// depth limit.
TEST(BookmarkFileTest, AFolderOfThousandsOfBookmarksReads) {
  BookmarkFolder top;
  BookmarkFolder large("large");
  // Every bookmark has its number in both name and URL, so one lost, doubled or out of place
  // changes the outline.
  for (int i = 0; i < 3000; ++i)
    large.links.push_back(
        {"b" + std::to_string(i), "https://example.com/" + std::to_string(i), ""});
  top.folders.push_back(std::move(large));
  BookmarkFolder back;
  BookmarkFileNotes notes;
  std::string why;
  ASSERT_TRUE(ReadBookmarkFile(WriteBookmarkFile(top, "large"), back, notes, why)) << why;
  EXPECT_EQ(Outline(back), Outline(top));
}

// Folders nested to the limit are read (and written and read back the same); one level more,
// and a file of 33,000 levels (which once overflowed the stack), are refused with the depth,
// leaving no tree. Every walk and the freeing of the tree must keep off the call stack.
TEST(BookmarkFileTest, FoldersNestedToTheLimitAreReadAndDeeperOnesRefused) {
  // With a limit of 1000 these are 1000 levels, read, and 1001 and 33000, refused.
  const struct {
    int levels;
    bool read;
  } cases[] = {
      {kBookmarkFolderDepthLimit, true}, {kBookmarkFolderDepthLimit + 1, false}, {33000, false}};
  for (const auto &nested : cases) {
    SCOPED_TRACE(nested.levels);
    BookmarkFolder top;
    BookmarkFileNotes notes;
    std::string why;
    std::string file = NestedBookmarkFile(nested.levels);
    ASSERT_EQ(ReadBookmarkFile(file, top, notes, why), nested.read) << why;
    if (!nested.read) {
      // The reason gives the full depth of the file, so the reader has to go on counting after the
      // limit is passed. The limit is spelt out in this text while the cases take it from the
      // constant: change both together.
      EXPECT_EQ(why, "its folders nest " + std::to_string(nested.levels) +
                         " levels deep; at most 1000 are read");
      // A refused file leaves nothing of the levels that were within the limit.
      EXPECT_TRUE(top.folders.empty() && top.links.empty());
      continue;
    }
    int levels = 0;
    // Walks down by pointer from folder to first subfolder, without recursion. The level is
    // counted before the checks, so the folder under the top one is "f1"; the innermost has no
    // subfolder and ends the loop.
    for (const BookmarkFolder *folder = &top; !folder->folders.empty();
         folder = &folder->folders[0]) {
      const BookmarkFolder &sub = folder->folders[0];
      ++levels;
      ASSERT_EQ(folder->folders.size(), 1u);
      ASSERT_EQ(sub.name, "f" + std::to_string(levels));
      ASSERT_EQ(sub.links.size(), 1u);
      ASSERT_EQ(sub.links[0].url, "https://example.com/" + std::to_string(levels));
    }
    // The loop also ends early when a level is missing, which only this count would show.
    EXPECT_EQ(levels, nested.levels);
    BookmarkFolder back;
    ASSERT_TRUE(ReadBookmarkFile(WriteBookmarkFile(top, "Nested"), back, notes, why)) << why;
    // Outline calls itself once per level; the refused depths have left the loop body by now, so
    // it runs on trees within the limit only.
    EXPECT_EQ(Outline(back), Outline(top));
  }
}

// A reader and writer that shared a mistake would still agree with each other; a parser that has
// nothing to do with them would not.
TEST(BookmarkFileTest, AWrittenFileReadsTheSameInPythonsParser) {
  if (!HasPython())
    GTEST_SKIP() << "python3 is not on this machine: the second reader cannot run";
  TempDir temp;
  BookmarkFolder top = TreeToWrite();
  std::string file = temp / "bookmarks.html";
  WriteWholeFile(file, WriteBookmarkFile(top, "Bookmarks"));
  // The script prints the DOCTYPE it found and then the outline in the format of Outline. If it
  // fails, its error text takes the place of the outline and shows up in the comparison.
  EXPECT_EQ(ReadWithPython(file, temp.path()), "DOCTYPE NETSCAPE-Bookmark-file-1\n" + Outline(top));
}

TEST(Windows1252Test, EveryByteComesBackThroughUtf8) {
  std::string all;
  // All bytes but zero, 255 in all. The counter is an int because an unsigned char could not reach
  // 256 and the loop would not end.
  for (int byte = 1; byte < 256; ++byte)
    all += static_cast<char>(byte);
  std::string utf8 = Windows1252ToUtf8(all);
  int unconverted = 0;
  // This includes the bytes to which the code page gives no character, such as 9D: they travel as
  // the control character of the same number and count as converted.
  EXPECT_EQ(Utf8ToWindows1252(utf8, Unconvertible::Question, unconverted), all);
  EXPECT_EQ(unconverted, 0);
}

TEST(Windows1252Test, ConvertsAndReportsWhatTheCodePageLacks) {
  // Every pair is tried in both directions. 9D and U+009D (C2 9D) stand for each other, and the
  // two cases of ÿ lie far apart, Ÿ at 9F and ÿ at FF.
  const struct {
    std::string windows1252;
    std::string utf8;
  } pairs[] = {
      {"Caf\xE9", "Café"}, {"\x80 \x96 \x93q\x94", "€ – “q”"}, {"\x9D", "\xC2\x9D"},
      {"\x9F\xFF", "Ÿÿ"},  {"plain ASCII", "plain ASCII"},
  };
  for (const auto &pair : pairs) {
    EXPECT_EQ(Windows1252ToUtf8(pair.windows1252), pair.utf8);
    int unconverted = 0;
    EXPECT_EQ(Utf8ToWindows1252(pair.utf8, Unconvertible::Question, unconverted), pair.windows1252);
    EXPECT_EQ(unconverted, 0);
  }
  int unconverted = 0;
  // One "?" for each character, not for each byte: the three-byte 日, 本 and ☕ and the four-byte 😀
  // give four, and é goes through as E9.
  EXPECT_EQ(Utf8ToWindows1252("日本 ☕😀é", Unconvertible::Question, unconverted), "?? ??\xE9");
  EXPECT_EQ(unconverted, 4);
  unconverted = 0;
  // The cup is E2 98 95 in UTF-8 and is written as these three bytes escaped, yet it counts as one
  // character. The é, which the code page has, stays a single raw byte.
  EXPECT_EQ(
      Utf8ToWindows1252("/caf\xC3\xA9/\xE2\x98\x95", Unconvertible::PercentEscape, unconverted),
      "/caf\xE9/%E2%98%95");
  EXPECT_EQ(unconverted, 1);
}

// A name spelt with combining marks reaches Windows-1252 as the letters it means; what the code
// page cannot hold stays apart, and becomes "?" there.
TEST(Windows1252Test, NamesAreComposedBeforeTheConversion) {
  // CC 81 is the combining acute accent, so "e" and CC 81 become é, E9. Where no composed letter
  // exists, as for x with an acute, the letter stays and the mark turns into "?". A mark after a
  // blank has no letter to join and becomes "?" as well.
  const struct {
    std::string utf8;
    std::string windows1252;
  } cases[] = {
      {"Cafe\xCC\x81 cre\xCC\x80me", "Caf\xE9 cr\xE8me"},
      {"A\xCC\x8A n\xCC\x83 C\xCC\xA7 s\xCC\x8C Y\xCC\x88 y\xCC\x88",
       "\xC5 \xF1 \xC7 \x9A \x9F \xFF"},
      {"\xE2\x84\xAB \xE2\x84\xAA \xCD\xBE e\xCD\x81",
       "\xC5 K ; \xE9"}, // Angstrom, Kelvin, Greek ;, tone mark
      {"e\xCC\x81\xCC\x81 x\xCC\x81 \xCC\x81"
       "e",
       "\xE9? x? ?e"},                                        // one mark a letter
      {"\xC3\xA9 \xF0\x9F\x98\x80 \xE6\x97\xA5", "\xE9 ? ?"}, // composed already, and no letter
  };
  for (const auto &name : cases) {
    SCOPED_TRACE(name.utf8);
    int unconverted = 0;
    EXPECT_EQ(
        Utf8ToWindows1252(ComposedForWindows1252(name.utf8), Unconvertible::Question, unconverted),
        name.windows1252);
  }
  EXPECT_EQ(ComposedForWindows1252("e\xCC"), "e\xCC"); // not UTF-8: as it is
}

} // namespace
