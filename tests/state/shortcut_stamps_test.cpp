// The shortcut stamps' file: kept whole, and worth nothing unless it is whole, its own and of
// the Favorites folder read.
#include "conduit/state/shortcut_stamps.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char *kFavorites = "C:\\Favorites\\";
constexpr int64_t kLongAfter = int64_t{1} << 62;

FileStamp Stamp(uint64_t size, int64_t time) {
  return {.known = true, .size = size, .lastWrite = time, .changed = time, .identity = 7};
}

// Stamps of two shortcuts, saved to path.
void SaveTwo(const std::string &path) {
  ShortcutStamps stamps;
  stamps.note("a.url", Stamp(40, 1000), HashBytes("http://a/"), kLongAfter);
  stamps.note("F\\b.url", Stamp(41, 2000), HashBytes("http://b/"), kLongAfter);
  ASSERT_TRUE(stamps.save(path, kFavorites));
}

TEST(ShortcutStampsFile, KeepsWhatWasNotedAndFoundAgain) {
  TempDir dir;
  const std::string path = dir.withSeparator() + kShortcutStampsFileName;
  SaveTwo(path);
  ShortcutStamps stamps;
  stamps.load(path, kFavorites);
  ASSERT_EQ(stamps.loadedCount(), 2u);
  uint64_t url = 0;
  EXPECT_TRUE(stamps.find("a.url", Stamp(40, 1000), url));
  EXPECT_EQ(url, HashBytes("http://a/"));
  // Any field of the stamp that differs, or another path, is no entry.
  EXPECT_FALSE(stamps.find("a.url", Stamp(41, 1000), url));
  EXPECT_FALSE(stamps.find("a.url", Stamp(40, 1001), url));
  FileStamp otherFile = Stamp(40, 1000);
  otherFile.identity = 8;
  EXPECT_FALSE(stamps.find("a.url", otherFile, url));
  EXPECT_FALSE(stamps.find("A.url", Stamp(40, 1000), url));
  FileStamp unknown = Stamp(40, 1000);
  unknown.known = false;
  EXPECT_FALSE(stamps.find("a.url", unknown, url));

  // Only "a.url" was found again: "F\b.url" goes; nothing changes, nothing is written.
  const std::string before = ReadWholeFile(path);
  ASSERT_TRUE(stamps.save(path, kFavorites));
  EXPECT_NE(ReadWholeFile(path), before);
  stamps.load(path, kFavorites);
  EXPECT_EQ(stamps.loadedCount(), 1u);
  EXPECT_TRUE(stamps.find("a.url", Stamp(40, 1000), url));
  WriteWholeFile(path, "not what save wrote");
  ASSERT_TRUE(stamps.save(path, kFavorites));
  EXPECT_EQ(ReadWholeFile(path), "not what save wrote");
}

// Among many entries each is found where its path places it, at either end of the file too,
// and a path of none is not.
TEST(ShortcutStampsFile, FindsEveryOneOfManyEntries) {
  TempDir dir;
  const std::string path = dir.withSeparator() + kShortcutStampsFileName;
  auto shortcut = [](int i) { return "F\\s" + std::to_string(i) + ".url"; };
  constexpr int kCount = 5000;
  {
    ShortcutStamps stamps;
    for (int i = 0; i < kCount; ++i)
      stamps.note(shortcut(i), Stamp(40, i), HashBytes(std::to_string(i)), kLongAfter);
    ASSERT_TRUE(stamps.save(path, kFavorites));
  }
  ShortcutStamps stamps;
  stamps.load(path, kFavorites);
  ASSERT_EQ(stamps.loadedCount(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    uint64_t url = 0;
    ASSERT_TRUE(stamps.find(shortcut(i), Stamp(40, i), url)) << shortcut(i);
    EXPECT_EQ(url, HashBytes(std::to_string(i)));
  }
  for (int i = kCount; i < 2 * kCount; ++i) {
    uint64_t url = 0;
    ASSERT_FALSE(stamps.find(shortcut(i), Stamp(40, i), url)) << shortcut(i);
  }
}

// A time within the window of the moment taken before the listing, or after it, is not kept.
TEST(ShortcutStampsFile, KeepsNoStampWrittenWithinTheWindow) {
  constexpr int64_t kSecond = 1000000000;
  const int64_t since = 100 * kSecond;
  TempDir dir;
  const std::string path = dir.withSeparator() + kShortcutStampsFileName;
  ShortcutStamps stamps;
  FileStamp justChanged = Stamp(40, since - 50 * kSecond);
  justChanged.changed = since - kSecond;
  stamps.note("written.url", Stamp(40, since - kStampWindowSeconds * kSecond + 1), 1, since);
  stamps.note("changed.url", justChanged, 1, since);
  stamps.note("later.url", Stamp(40, since + kSecond), 1, since);
  stamps.note("old.url", Stamp(40, since - kStampWindowSeconds * kSecond), 1, since);
  EXPECT_EQ(stamps.notedCount(), 1u);
}

// Missing, cut short, damaged anywhere, of another format or another Favorites folder: nothing.
TEST(ShortcutStampsFile, AnythingButAWholeFileOfItsOwnGivesNone) {
  TempDir dir;
  const std::string path = dir.withSeparator() + kShortcutStampsFileName;
  SaveTwo(path);
  const std::string whole = ReadWholeFile(path);
  ASSERT_EQ(whole.substr(0, 28), "Web Tray shortcut stamps 1\r\n");

  struct Case {
    const char *what;
    std::string bytes;
    const char *favorites = kFavorites;
  };
  std::string flipped = whole;
  flipped[whole.size() / 2] = flipped[whole.size() / 2] == '0' ? '1' : '0';
  std::string otherCount = whole;
  otherCount.replace(otherCount.find("\r\n2\r\n"), 5, "\r\n1\r\n");
  const Case cases[] = {
      {"whole, of another folder", whole, "D:\\Favorites\\"},
      {"cut short", whole.substr(0, whole.size() - 3)},
      {"without its last line", whole.substr(0, whole.rfind("\r\n", whole.size() - 3) + 2)},
      {"a digit changed", flipped},
      {"another count", otherCount},
      {"another format", "Web Tray shortcut stamps 2" + whole.substr(26)},
      {"more after it", whole + "x\r\n"},
      {"empty", ""},
  };
  for (const Case &item : cases) {
    WriteWholeFile(path, item.bytes);
    ShortcutStamps stamps;
    stamps.load(path, item.favorites);
    uint64_t url = 0;
    EXPECT_EQ(stamps.loadedCount(), 0u) << item.what;
    EXPECT_FALSE(stamps.find("a.url", Stamp(40, 1000), url)) << item.what;
  }
  WriteWholeFile(path, whole);
  ShortcutStamps stamps;
  stamps.load(dir.withSeparator() + "missing", kFavorites);
  EXPECT_EQ(stamps.loadedCount(), 0u);
  stamps.load(path, kFavorites);
  EXPECT_EQ(stamps.loadedCount(), 2u);
}

} // namespace
