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

struct ReadCase {
  const char *what;
  const char *content; // the file's bytes, or kMissing
  const char *section;
  const char *key;
  const char *defaultValue;
  uint32_t size; // the buffer size given to the read
  const char *expected;
  // Wine's answer where it differs: a quoted value whose buffer has room for the value but
  // not for its closing quote loses its last character there, not on Windows.
  const char *wineExpected = nullptr;
};

const ReadCase kReadCases[] = {
    {"plain value", "[S]\r\nk=v\r\n", "S", "k", "d", 64, "v"},
    {"LF line ends", "[S]\nk=v\n", "S", "k", "d", 64, "v"},
    {"no line end at the end", "[S]\r\nk=v", "S", "k", "d", 64, "v"},
    {"section without regard to case", "[Web Tray]\r\nk=v\r\n", "WEB TRAY", "k", "d", 64, "v"},
    {"key without regard to case", "[S]\r\nSynchronize=0\r\n", "S", "synchronize", "d", 64, "0"},
    {"blanks around key and value", "[S]\r\n  k \t=  v w \t\r\n", "S", "k", "d", 64, "v w"},
    {"blanks around the section line", "  [S]  \r\nk=v\r\n", "S", "k", "d", 64, "v"},
    {"first of two equal keys", "[S]\r\nk=first\r\nK=second\r\n", "S", "k", "d", 64, "first"},
    {"value with an equals sign", "[S]\r\nURL=http://a/?x=1\r\n", "S", "URL", "d", 64,
     "http://a/?x=1"},
    {"double quotes dropped", "[S]\r\nk=\"v w\"\r\n", "S", "k", "d", 64, "v w"},
    {"single quotes dropped", "[S]\r\nk='v w'\r\n", "S", "k", "d", 64, "v w"},
    {"unmatched quote kept", "[S]\r\nk=\"v w\r\n", "S", "k", "d", 64, "\"v w"},
    {"mixed quotes kept", "[S]\r\nk=\"v'\r\n", "S", "k", "d", 64, "\"v'"},
    {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "d", 64, "\""},
    {"quotes inside kept", "[S]\r\nk=a\"b\"c\r\n", "S", "k", "d", 64, "a\"b\"c"},
    {"empty value is not the default", "[S]\r\nURL=\r\n", "S", "URL", "*err*", 64, ""},
    {"key in another section", "[A]\r\nk=a\r\n[S]\r\nj=s\r\n", "S", "k", "d", 64, "d"},
    {"key of the right section", "[A]\r\nk=a\r\n[S]\r\nk=s\r\n", "S", "k", "d", 64, "s"},
    {"blanks inside the brackets", "[ S ]\r\nk=v\r\n", "S", "k", "d", 64, "v"},
    {"section line without its bracket", "[S\r\nk=v\r\n", "S", "k", "d", 64, "d"},
    {"only the first section of a name", "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=2\r\n", "S", "k", "d", 64,
     "d"},
    {"key line without equals sign", "[S]\r\nk\r\n", "S", "k", "d", 64, "d"},
    {"key before any section", "k=v\r\n[S]\r\n", "S", "k", "d", 64, "d"},
    {"blanks inside quotes kept", "[S]\r\nk=\" v \"  \r\n", "S", "k", "d", 64, " v "},
    {"comment lines are lines", "[S]\r\n;k=v\r\nk=w\r\n", "S", "k", "d", 64, "w"},
    {"missing file", kMissing, "S", "k", "*err*", 64, "*err*"},
    {"missing section", "[A]\r\nk=v\r\n", "S", "k", "*err*", 64, "*err*"},
    {"missing key", "[S]\r\nj=v\r\n", "S", "k", "*err*", 64, "*err*"},
    {"empty file", "", "S", "k", "*err*", 64, "*err*"},
    {"default's trailing spaces dropped", kMissing, "S", "k", "d e  ", 64, "d e"},
    {"default's trailing tab kept", kMissing, "S", "k", "d e \t", 64, "d e \t"},
    {"default's leading blanks kept", kMissing, "S", "k", "  d", 64, "  d"},
    {"null default reads empty", kMissing, "S", "k", nullptr, 64, ""},
    {"value cut to the buffer", "[S]\r\nk=abcdef\r\n", "S", "k", "d", 4, "abc"},
    {"value that just fits", "[S]\r\nk=abc\r\n", "S", "k", "d", 4, "abc"},
    {"buffer of one", "[S]\r\nk=abc\r\n", "S", "k", "d", 1, ""},
    {"quoted value cut", "[S]\r\nk=\"abcdef\"\r\n", "S", "k", "d", 4, "abc"},
    {"default cut to the buffer", kMissing, "S", "k", "*err*", 3, "*e"},
    {"quoted value that just fits", "[S]\r\nk=\"abcdef\"\r\n", "S", "k", "d", 7, "abcdef", "abcde"},
    {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", "d", 64, ""},
    {"lone CR ends a line", "[S]\rk=v\r", "S", "k", "d", 64, "v"},
    {"UTF-8 byte order mark skipped", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "d", 64, "v"},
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
    {"creates a missing file",
     kMissing,
     {{"InternetShortcut", "URL", "http://a/"}},
     "[InternetShortcut]\r\nURL=http://a/\r\n"},
    {"replaces the value and keeps other lines",
     "[InternetShortcut]\r\nURL=http://old/\r\nIconIndex=0\r\n",
     {{"InternetShortcut", "URL", "http://new/"}},
     "[InternetShortcut]\r\nURL=http://new/\r\nIconIndex=0\r\n"},
    {"replaces a key found without regard to case",
     "[web tray]\r\nsynchronize=1\r\n",
     {{"Web Tray", "Synchronize", "0"}},
     "[web tray]\r\nsynchronize=0\r\n"},
    {"adds a missing key at the end of its section",
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
     {{"A", "z", "3"}},
     "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {"adds a missing section at the end",
     "[.ShellClassInfo]\r\nIconFile=x.ico\r\n",
     {{"Web Tray", "Synchronize", "1"}},
     "[.ShellClassInfo]\r\nIconFile=x.ico\r\n[Web Tray]\r\nSynchronize=1\r\n"},
    {"turns LF line ends into CRLF", "[S]\nk=v\n", {{"S", "k", "w"}}, "[S]\r\nk=w\r\n"},
    {"ends a last line that had no line end",
     "[S]\r\nk=v",
     {{"S", "j", "w"}},
     "[S]\r\nk=v\r\nj=w\r\n"},
    {"writes an empty value", kMissing, {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
    {"two writes into a new file",
     kMissing,
     {{"S", "a", "1"}, {"S", "b", "2"}},
     "[S]\r\na=1\r\nb=2\r\n"},
    {"replaces a key written with blanks",
     "[S]\r\n  k = old  \r\n",
     {{"S", "k", "new"}},
     "[S]\r\nk=new\r\n"},
    {"adds a key before the blank line that ends its section",
     "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
     {{"A", "z", "3"}},
     "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n",
     "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {"adds a section after a blank last line",
     "[A]\r\nx=1\r\n\r\n",
     {{"B", "y", "2"}},
     "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"keeps comment lines",
     "; note\r\n[S]\r\n; about k\r\nk=v\r\n",
     {{"S", "k", "w"}},
     "; note\r\n[S]\r\n; about k\r\nk=w\r\n"},
    {"adds a missing key to the first of two equal sections",
     "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
     {{"S", "b", "3"}},
     "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
    {"keeps a UTF-8 byte order mark",
     "\xEF\xBB\xBF[S]\r\nk=v\r\n",
     {{"S", "j", "w"}},
     "\xEF\xBB\xBF[S]\r\nk=v\r\nj=w\r\n"},
    {"turns lone CR line ends into CRLF", "[S]\rk=v\r", {{"S", "k", "w"}}, "[S]\r\nk=w\r\n"},
    {"writes into an empty file", "", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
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
