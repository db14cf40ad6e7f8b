// Profile-file reads and writes: one table of cases, with the same expected answers for our
// POSIX implementation and for the Win32 calls under wine.
#include "platform/profile.h"
#include "platform/profile_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/path.h"

#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char *kMissing = nullptr; // no file at all

// A test name made of the case's description.
std::string CaseName(const char *what) {
  std::string name;
  for (; *what; ++what)
    name += isalnum(static_cast<unsigned char>(*what)) ? *what : '_';
  return name;
}

// Under wine the Win32 build runs Wine's own profile code.
bool RunsUnderWine() {
#if defined(_WIN32)
  return getenv("WINEPREFIX") != nullptr;
#else
  return false;
#endif
}

// Most cases read key "k" of section "S" with the default "d" into a buffer with room to spare.
struct ReadCase {
  const char *what;
  const char *content; // the file's bytes, or kMissing
  const char *section = "S";
  const char *key = "k";
  const char *defaultValue = "d";
  uint32_t size = 64; // the buffer size given to the read
  const char *expected;
  // Wine's answer where it differs: a quoted value whose buffer has room for the value but
  // not for its closing quote loses its last character there, not on Windows.
  const char *wineExpected = nullptr;
};

const ReadCase kReadCases[] = {
    {.what = "plain value", .content = "[S]\r\nk=v\r\n", .expected = "v"},
    {.what = "LF line ends", .content = "[S]\nk=v\n", .expected = "v"},
    {.what = "no line end at the end", .content = "[S]\r\nk=v", .expected = "v"},
    {.what = "section without regard to case",
     .content = "[Web Tray]\r\nk=v\r\n",
     .section = "WEB TRAY",
     .expected = "v"},
    {.what = "key without regard to case",
     .content = "[S]\r\nSynchronize=0\r\n",
     .key = "synchronize",
     .expected = "0"},
    {.what = "blanks around key and value",
     .content = "[S]\r\n  k \t=  v w \t\r\n",
     .expected = "v w"},
    {.what = "blanks around the section line", .content = "  [S]  \r\nk=v\r\n", .expected = "v"},
    {.what = "first of two equal keys",
     .content = "[S]\r\nk=first\r\nK=second\r\n",
     .expected = "first"},
    {.what = "value with an equals sign",
     .content = "[S]\r\nURL=http://a/?x=1\r\n",
     .key = "URL",
     .expected = "http://a/?x=1"},
    {.what = "double quotes dropped", .content = "[S]\r\nk=\"v w\"\r\n", .expected = "v w"},
    {.what = "single quotes dropped", .content = "[S]\r\nk='v w'\r\n", .expected = "v w"},
    {.what = "unmatched quote kept", .content = "[S]\r\nk=\"v w\r\n", .expected = "\"v w"},
    {.what = "mixed quotes kept", .content = "[S]\r\nk=\"v'\r\n", .expected = "\"v'"},
    {.what = "lone quote kept", .content = "[S]\r\nk=\"\r\n", .expected = "\""},
    {.what = "quotes inside kept", .content = "[S]\r\nk=a\"b\"c\r\n", .expected = "a\"b\"c"},
    {.what = "empty value is not the default",
     .content = "[S]\r\nURL=\r\n",
     .key = "URL",
     .defaultValue = "*err*",
     .expected = ""},
    {.what = "key in another section", .content = "[A]\r\nk=a\r\n[S]\r\nj=s\r\n", .expected = "d"},
    {.what = "key of the right section",
     .content = "[A]\r\nk=a\r\n[S]\r\nk=s\r\n",
     .expected = "s"},
    {.what = "blanks inside the brackets", .content = "[ S ]\r\nk=v\r\n", .expected = "v"},
    {.what = "section line without its bracket", .content = "[S\r\nk=v\r\n", .expected = "d"},
    {.what = "only the first section of a name",
     .content = "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=2\r\n",
     .expected = "d"},
    {.what = "key line without equals sign", .content = "[S]\r\nk\r\n", .expected = "d"},
    {.what = "key before any section", .content = "k=v\r\n[S]\r\n", .expected = "d"},
    {.what = "blanks inside quotes kept", .content = "[S]\r\nk=\" v \"  \r\n", .expected = " v "},
    {.what = "comment lines are lines", .content = "[S]\r\n;k=v\r\nk=w\r\n", .expected = "w"},
    {.what = "missing file", .content = kMissing, .defaultValue = "*err*", .expected = "*err*"},
    {.what = "missing section",
     .content = "[A]\r\nk=v\r\n",
     .defaultValue = "*err*",
     .expected = "*err*"},
    {.what = "missing key",
     .content = "[S]\r\nj=v\r\n",
     .defaultValue = "*err*",
     .expected = "*err*"},
    {.what = "empty file", .content = "", .defaultValue = "*err*", .expected = "*err*"},
    {.what = "default's trailing spaces dropped",
     .content = kMissing,
     .defaultValue = "d e  ",
     .expected = "d e"},
    {.what = "default's trailing tab kept",
     .content = kMissing,
     .defaultValue = "d e \t",
     .expected = "d e \t"},
    {.what = "default's leading blanks kept",
     .content = kMissing,
     .defaultValue = "  d",
     .expected = "  d"},
    {.what = "null default reads empty",
     .content = kMissing,
     .defaultValue = nullptr,
     .expected = ""},
    {.what = "value cut to the buffer",
     .content = "[S]\r\nk=abcdef\r\n",
     .size = 4,
     .expected = "abc"},
    {.what = "value that just fits", .content = "[S]\r\nk=abc\r\n", .size = 4, .expected = "abc"},
    {.what = "buffer of one", .content = "[S]\r\nk=abc\r\n", .size = 1, .expected = ""},
    {.what = "quoted value cut",
     .content = "[S]\r\nk=\"abcdef\"\r\n",
     .size = 4,
     .expected = "abc"},
    {.what = "default cut to the buffer",
     .content = kMissing,
     .defaultValue = "*err*",
     .size = 3,
     .expected = "*e"},
    {.what = "quoted value that just fits",
     .content = "[S]\r\nk=\"abcdef\"\r\n",
     .size = 7,
     .expected = "abcdef",
     .wineExpected = "abcde"},
    {.what = "empty quotes", .content = "[S]\r\nk=\"\"\r\n", .expected = ""},
    {.what = "lone CR ends a line", .content = "[S]\rk=v\r", .expected = "v"},
    {.what = "UTF-8 byte order mark skipped",
     .content = "\xEF\xBB\xBF[S]\r\nk=v\r\n",
     .expected = "v"},
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, AnswersAsWindows) {
  const ReadCase &c = GetParam();
  TempDir dir;
  std::string file = dir / "test.ini";
  if (c.content != kMissing)
    WriteWholeFile(file, c.content);

  char buffer[128];
  memset(buffer, '#', sizeof buffer);
  uint32_t count =
      ReadProfileString(c.section, c.key, c.defaultValue, buffer, c.size, file.c_str());
  const char *expected = RunsUnderWine() && c.wineExpected ? c.wineExpected : c.expected;
  EXPECT_STREQ(buffer, expected);
  EXPECT_EQ(count, strlen(expected));
  EXPECT_EQ(buffer[c.size], '#') << "written past the buffer";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, testing::ValuesIn(kReadCases),
                         [](const auto &info) { return CaseName(info.param.what); });

TEST(ProfileRead, EmptyBufferIsLeftAlone) {
  TempDir dir;
  std::string file = dir / "test.ini";
  WriteWholeFile(file, "[S]\r\nk=v\r\n");
  char buffer[1] = {'#'};
  EXPECT_EQ(ReadProfileString("S", "k", "d", buffer, 0, file.c_str()), 0u);
  EXPECT_EQ(buffer[0], '#');
}

TEST(ProfileText, ReadsAValueLongerThanAnyBuffer) {
  TempDir dir;
  std::string file = dir / "test.ini";
  std::string url = "http://example.com/" + std::string(5000, 'x');
  WriteWholeFile(file, "[InternetShortcut]\r\nURL=" + url + "\r\n");
  EXPECT_EQ(ReadProfileText("InternetShortcut", "URL", "*err*", file.c_str()), url);
  EXPECT_EQ(ReadProfileText("InternetShortcut", "Icon", "*err* ", file.c_str()), "*err*");
  EXPECT_EQ(ReadProfileText("InternetShortcut", "URL", "*err*", (dir / "none.ini").c_str()),
            "*err*");
}

struct IntCase {
  const char *value; // the text after "Synchronize=", or nullptr for no such key
  int32_t expected;  // read with the default 7
};

const IntCase kIntCases[] = {
    {nullptr, 7},
    {"0", 0},
    {"1", 1},
    {"42", 42},
    {"-5", -5},
    {"+3", 3},
    {" 12 ", 12},
    {"12abc", 12},
    {"abc", 0},
    {"", 7},
    {"\"5\"", 5},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"4294967295", -1},
    {"99999999999", 1215752191},
    {"0x1f", 31},
    {"-0x10", -16},
    {"0X1f", 0},
    {"0o17", 15},
    {"0b102", 2},
    {"010", 10},
    {"\" 5\"", 5},
    {"+-3", 0},
    {"-", 0},
};

TEST(ProfileInt, ReadsLeadingDigitsElseTheDefault) {
  for (const IntCase &c : kIntCases) {
    TempDir dir;
    std::string file = dir / "desktop.ini";
    std::string content = "[Web Tray]\r\n";
    if (c.value)
      content += std::string("Synchronize=") + c.value + "\r\n";
    WriteWholeFile(file, content);
    EXPECT_EQ(ReadProfileInt("Web Tray", "Synchronize", 7, file.c_str()), c.expected)
        << "value " << (c.value ? c.value : "(none)");
  }
  TempDir dir;
  EXPECT_EQ(ReadProfileInt("Web Tray", "Synchronize", 1, (dir / "desktop.ini").c_str()), 1);
}

// The bytes of text as UTF-16 after its byte order mark, each byte a character of its own
// value; "~" stands for U+4E2D, which no 8-bit text holds.
std::string Utf16File(const std::string &text, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    char high = c == '~' ? '\x4E' : '\0';
    char low = c == '~' ? '\x2D' : c;
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct Write {
  const char *section;
  const char *key;
  const char *value;
};

struct WriteCase {
  const char *what;
  const char *before; // the file's bytes, or kMissing
  Write writes[2];    // applied in order; a write without section ends the list
  const char *after;  // the bytes Windows and our own implementation leave
  // Wine's bytes where they differ: Wine rewrites the whole file from what it parsed and so
  // drops blank lines, which Windows keeps.
  const char *wineAfter = nullptr;
};

const WriteCase kWriteCases[] = {
    {.what = "creates a missing file",
     .before = kMissing,
     .writes = {{"InternetShortcut", "URL", "http://a/"}},
     .after = "[InternetShortcut]\r\nURL=http://a/\r\n"},
    {.what = "replaces the value and keeps other lines",
     .before = "[InternetShortcut]\r\nURL=http://old/\r\nIconIndex=0\r\n",
     .writes = {{"InternetShortcut", "URL", "http://new/"}},
     .after = "[InternetShortcut]\r\nURL=http://new/\r\nIconIndex=0\r\n"},
    {.what = "replaces a key found without regard to case",
     .before = "[web tray]\r\nsynchronize=1\r\n",
     .writes = {{"Web Tray", "Synchronize", "0"}},
     .after = "[web tray]\r\nsynchronize=0\r\n"},
    {.what = "adds a missing key at the end of its section",
     .before = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
     .writes = {{"A", "z", "3"}},
     .after = "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {.what = "adds a missing section at the end",
     .before = "[.ShellClassInfo]\r\nIconFile=x.ico\r\n",
     .writes = {{"Web Tray", "Synchronize", "1"}},
     .after = "[.ShellClassInfo]\r\nIconFile=x.ico\r\n[Web Tray]\r\nSynchronize=1\r\n"},
    {.what = "turns LF line ends into CRLF",
     .before = "[S]\nk=v\n",
     .writes = {{"S", "k", "w"}},
     .after = "[S]\r\nk=w\r\n"},
    {.what = "ends a last line that had no line end",
     .before = "[S]\r\nk=v",
     .writes = {{"S", "j", "w"}},
     .after = "[S]\r\nk=v\r\nj=w\r\n"},
    {.what = "writes an empty value",
     .before = kMissing,
     .writes = {{"S", "k", ""}},
     .after = "[S]\r\nk=\r\n"},
    {.what = "two writes into a new file",
     .before = kMissing,
     .writes = {{"S", "a", "1"}, {"S", "b", "2"}},
     .after = "[S]\r\na=1\r\nb=2\r\n"},
    {.what = "replaces a key written with blanks",
     .before = "[S]\r\n  k = old  \r\n",
     .writes = {{"S", "k", "new"}},
     .after = "[S]\r\nk=new\r\n"},
    {.what = "adds a key before the blank line that ends its section",
     .before = "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
     .writes = {{"A", "z", "3"}},
     .after = "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n",
     .wineAfter = "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {.what = "adds a section after a blank last line",
     .before = "[A]\r\nx=1\r\n\r\n",
     .writes = {{"B", "y", "2"}},
     .after = "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
     .wineAfter = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {.what = "keeps comment lines",
     .before = "; note\r\n[S]\r\n; about k\r\nk=v\r\n",
     .writes = {{"S", "k", "w"}},
     .after = "; note\r\n[S]\r\n; about k\r\nk=w\r\n"},
    {.what = "adds a missing key to the first of two equal sections",
     .before = "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
     .writes = {{"S", "b", "3"}},
     .after = "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
    {.what = "keeps a UTF-8 byte order mark",
     .before = "\xEF\xBB\xBF[S]\r\nk=v\r\n",
     .writes = {{"S", "j", "w"}},
     .after = "\xEF\xBB\xBF[S]\r\nk=v\r\nj=w\r\n"},
    {.what = "turns lone CR line ends into CRLF",
     .before = "[S]\rk=v\r",
     .writes = {{"S", "k", "w"}},
     .after = "[S]\r\nk=w\r\n"},
    {.what = "writes into an empty file",
     .before = "",
     .writes = {{"S", "k", "v"}},
     .after = "[S]\r\nk=v\r\n"},
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, LeavesTheBytesWindowsLeaves) {
  const WriteCase &c = GetParam();
  TempDir dir;
  std::string file = dir / "test.ini";
  if (c.before != kMissing)
    WriteWholeFile(file, c.before);
  for (const Write &w : c.writes) {
    if (!w.section)
      break;
    EXPECT_TRUE(WriteProfileString(w.section, w.key, w.value, file.c_str()));
  }
  EXPECT_EQ(ReadWholeFile(file), RunsUnderWine() && c.wineAfter ? c.wineAfter : c.after);
  // What was written reads back.
  for (const Write &w : c.writes) {
    if (!w.section)
      break;
    EXPECT_EQ(ReadProfileText(w.section, w.key, "*err*", file.c_str()), w.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, testing::ValuesIn(kWriteCases),
                         [](const auto &info) { return CaseName(info.param.what); });

// The cases of the table whose file can be stored as UTF-16: one that exists, is not empty
// (Windows writes a new file as 8-bit text) and holds no other byte order mark.
std::vector<WriteCase> Utf16WriteCases() {
  std::vector<WriteCase> cases;
  for (const WriteCase &c : kWriteCases) {
    if (c.before != kMissing && *c.before != '\0' &&
        !std::string_view(c.before).starts_with("\xEF\xBB\xBF"))
      cases.push_back(c);
  }
  return cases;
}

// Windows writes a UTF-16 file back as UTF-16: the cases of the table, stored so.
class ProfileWriteUtf16 : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteUtf16, LeavesTheBytesWindowsLeaves) {
  const WriteCase &c = GetParam();
  TempDir dir;
  std::string file = dir / "test.ini";
  WriteWholeFile(file, Utf16File(c.before));
  for (const Write &w : c.writes) {
    if (!w.section)
      break;
    EXPECT_TRUE(WriteProfileString(w.section, w.key, w.value, file.c_str()));
    EXPECT_EQ(ReadProfileText(w.section, w.key, "*err*", file.c_str()), w.value);
  }
  EXPECT_EQ(ReadWholeFile(file), Utf16File(RunsUnderWine() && c.wineAfter ? c.wineAfter : c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteUtf16, testing::ValuesIn(Utf16WriteCases()),
                         [](const auto &info) { return CaseName(info.param.what); });

// What 8-bit text cannot hold stays in a UTF-16 file that is written: read as "?", it is never
// taken for "?", and a rewrite keeps it and the file's byte order.
TEST(ProfileUtf16, ReadsAsAnsiAndKeepsWhatAnsiCannotHold) {
  TempDir dir;
  std::string file = dir / "desktop.ini";
  WriteWholeFile(file, Utf16File("[.ShellClassInfo]\r\nName=~\r\n~=1\r\n[Web Tray]\r\n"
                                 "Synchronize=0\r\n"));
  EXPECT_EQ(ReadProfileInt("Web Tray", "Synchronize", 1, file.c_str()), 0);
  EXPECT_EQ(ReadProfileText(".ShellClassInfo", "Name", "*err*", file.c_str()), "?");
  EXPECT_EQ(ReadProfileText(".ShellClassInfo", "?", "*err*", file.c_str()), "*err*");

  EXPECT_TRUE(WriteProfileString("Web Tray", "Synchronize", "1", file.c_str()));
  EXPECT_TRUE(WriteProfileString(".ShellClassInfo", "?", "2", file.c_str()));
  EXPECT_EQ(ReadWholeFile(file), Utf16File("[.ShellClassInfo]\r\nName=~\r\n~=1\r\n?=2\r\n"
                                           "[Web Tray]\r\nSynchronize=1\r\n"));

  std::string shortcut = dir / "x.url";
  WriteWholeFile(shortcut, Utf16File("[InternetShortcut]\r\nURL=http://old/~\r\n", true));
  EXPECT_EQ(ReadProfileText("InternetShortcut", "URL", "*err*", shortcut.c_str()), "http://old/?");
  EXPECT_TRUE(WriteProfileString("InternetShortcut", "URL", "http://new/", shortcut.c_str()));
  EXPECT_EQ(ReadWholeFile(shortcut), Utf16File("[InternetShortcut]\r\nURL=http://new/\r\n", true));
}

// The files of one folder read one after another, each into the room the one before used, as
// GetFavorites reads a listing: every answer is the one a read of the file's path gives.
TEST(ProfileFolder, ReadsEachFileAsItsPathReads) {
  TempDir dir;
  std::string longUrl = "http://example.com/" + std::string(9000, 'x');
  std::vector<std::string> names;
  auto add = [&](const std::string &content) {
    names.push_back("f" + std::to_string(names.size()) + ".url");
    WriteWholeFile(dir / names.back(), content);
  };
  add("[InternetShortcut]\r\nURL=" + longUrl + "\r\n");
  for (const ReadCase &c : kReadCases) {
    if (c.content != kMissing && c.size == 64)
      add(std::string("[InternetShortcut]\r\n") + c.content);
  }
  add("[InternetShortcut]\r\nURL=short\r\n");
  add(Utf16File("[InternetShortcut]\r\nURL=http://wide/\r\n", true));
  add("");

  ProfileFolder folder(dir.withSeparator());
  std::string value;
  for (const std::string &name : names) {
    std::string path = dir / name;
    for (const char *key : {"URL", "k"}) {
      folder.readText("InternetShortcut", key, "*err* ", name, value);
      EXPECT_EQ(value, ReadProfileText("InternetShortcut", key, "*err* ", path.c_str())) << name;
      folder.readText("S", key, "*err*", name, value);
      EXPECT_EQ(value, ReadProfileText("S", key, "*err*", path.c_str())) << name;
    }
  }
  folder.readText("InternetShortcut", "URL", "*err*", names.front(), value);
  EXPECT_EQ(value, longUrl);
  folder.readText("InternetShortcut", "URL", "*err*", "none.url", value);
  EXPECT_EQ(value, "*err*");

  // A folder that is not there holds nothing, as the paths in it do not.
  ProfileFolder missing((dir / "gone") + kPathSeparator);
  missing.readText("InternetShortcut", "URL", "*err*", names.front(), value);
  EXPECT_EQ(value, "*err*");
}

TEST(ProfileWrite, NeverCreatesTheFolder) {
  TempDir dir;
  std::string file = (dir / "missing") + kPathSeparator + "x.url";
  EXPECT_FALSE(WriteProfileString("InternetShortcut", "URL", "http://a/", file.c_str()));
  EXPECT_FALSE(FileExists(dir / "missing"));
}

TEST(ProfileWrite, RefusesALineBreakThatWouldAddLines) {
  TempDir dir;
  std::string file = dir / "x.url";
  const char *url = "http://a/\r\nIconFile=\\\\host\\share\\x.ico";
  EXPECT_FALSE(WriteProfileString("InternetShortcut", "URL", url, file.c_str()));
  EXPECT_FALSE(FileExists(file));
  WriteWholeFile(file, "[InternetShortcut]\r\nURL=http://old/\r\n");
  EXPECT_FALSE(WriteProfileString("InternetShortcut", "URL", "http://a/\nx", file.c_str()));
  EXPECT_FALSE(WriteProfileString("InternetShortcut", "URL", "http://a/\rx", file.c_str()));
  EXPECT_FALSE(WriteProfileString("Internet\nShortcut", "URL", "http://a/", file.c_str()));
  EXPECT_EQ(ReadWholeFile(file), "[InternetShortcut]\r\nURL=http://old/\r\n");
}

#if !defined(_WIN32)
// The names of the files in folder, sorted.
std::vector<std::string> FileNamesIn(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write that fails at any of its steps (a full disk) leaves the file whole as it was, and
// nothing beside it; so does one whose process ends there, as the new text goes beside the file
// first. What such a process left beside it is written over by the next write.
TEST(ProfileWrite, FailingAtAnyStepLeavesTheOldFileWhole) {
  TempDir dir;
  std::string file = dir / "x.url";
  const std::string old = "[InternetShortcut]\r\nURL=http://old/\r\nIconIndex=1\r\n";
  uint32_t k = 1;
  for (;; ++k) {
    SCOPED_TRACE("failing step " + std::to_string(k));
    WriteWholeFile(file, old);
    ResetFileFaults();
    InjectFileFault(k, FileFault::Fail, ENOSPC);
    bool written = WriteProfileString("InternetShortcut", "URL", "http://new/", file.c_str());
    ResetFileFaults();
    EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"x.url"});
    if (written)
      break;
    EXPECT_EQ(ReadWholeFile(file), old);
  }
  EXPECT_EQ(k, 4u) << "opened, written and moved";
  EXPECT_EQ(ReadWholeFile(file), "[InternetShortcut]\r\nURL=http://new/\r\nIconIndex=1\r\n");

  WriteWholeFile(file + ".webtray-new", "[Internet");
  EXPECT_TRUE(WriteProfileString("InternetShortcut", "URL", "http://again/", file.c_str()));
  EXPECT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"x.url"});
  EXPECT_EQ(ReadProfileText("InternetShortcut", "URL", "", file.c_str()), "http://again/");
}
#endif

TEST(ProfileWrite, RefusesAReadOnlyFile) {
  TempDir dir;
  std::string file = dir / "x.url";
  WriteWholeFile(file, "[InternetShortcut]\r\nURL=http://old/\r\n");
  ASSERT_TRUE(SetReadOnly(file.c_str(), true));
  EXPECT_FALSE(WriteProfileString("InternetShortcut", "URL", "http://new/", file.c_str()));
  EXPECT_EQ(ReadWholeFile(file), "[InternetShortcut]\r\nURL=http://old/\r\n");
}

#if !defined(_WIN32)
// The new text takes the place of the old file with its permissions; a new file gets those of
// any new file.
TEST(ProfileWrite, KeepsTheFilesPermissions) {
  namespace fs = std::filesystem;
  TempDir dir;
  std::string kept = dir / "kept.url";
  WriteWholeFile(kept, "[InternetShortcut]\r\nURL=http://old/\r\n");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
  ASSERT_TRUE(WriteProfileString("InternetShortcut", "URL", "http://new/", kept.c_str()));
  EXPECT_EQ(ReadWholeFile(kept), "[InternetShortcut]\r\nURL=http://new/\r\n");
  EXPECT_EQ(fs::status(kept).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);

  std::string made = dir / "made.url";
  std::string model = dir / "model";
  WriteWholeFile(model, "");
  ASSERT_TRUE(WriteProfileString("InternetShortcut", "URL", "http://new/", made.c_str()));
  EXPECT_EQ(ReadWholeFile(made), "[InternetShortcut]\r\nURL=http://new/\r\n");
  EXPECT_EQ(fs::status(made).permissions(), fs::status(model).permissions());
}
#endif

} // namespace
