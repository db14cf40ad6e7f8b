// The .pdb reader and writer: exact layout, round trips, and every file a sound reader refuses.
#include "palm/pdb_file.h"

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "tests/palm/sample_database.h"

namespace {

using palm::Database;

uint32_t Big(const std::string &bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value = value << 8 | uint8_t(bytes[offset + i]);
  return value;
}

void PutBig(std::string &bytes, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = char(uint8_t(value >> (8 * (width - 1 - i))));
}

TEST(PdbFile, WritesHeaderRecordListAndDataAtTheirOffsets) {
  std::string bytes = palm::FormatPdb(SampleDatabase());
  // 78 header + 3 * 8 list + 2 padding = 104; app-info 8, sort 4, records 5 + 0 + 9.
  ASSERT_EQ(bytes.size(), 104u + 8 + 4 + 5 + 0 + 9);
  EXPECT_EQ(bytes.substr(0, 32), std::string("Sample") + std::string(26, '\0'));
  struct Field {
    const char *what;
    size_t offset, width;
    uint32_t value;
  };
  const Field fields[] = {
      {.what = "attributes", .offset = 32, .width = 2, .value = 0x0108},
      {.what = "version", .offset = 34, .width = 2, .value = 2},
      {.what = "creation date", .offset = 36, .width = 4, .value = 3000000000u},
      {.what = "modification date", .offset = 40, .width = 4, .value = 3000000600u},
      {.what = "backup date", .offset = 44, .width = 4, .value = 0},
      {.what = "modification number", .offset = 48, .width = 4, .value = 5},
      {.what = "app-info offset", .offset = 52, .width = 4, .value = 104},
      {.what = "sort-info offset", .offset = 56, .width = 4, .value = 112},
      {.what = "type", .offset = 60, .width = 4, .value = FourCharCode("Data")},
      {.what = "creator", .offset = 64, .width = 4, .value = FourCharCode("WTRY")},
      {.what = "unique-id seed", .offset = 68, .width = 4, .value = 0x00400000},
      {.what = "next record list", .offset = 72, .width = 4, .value = 0},
      {.what = "record count", .offset = 76, .width = 2, .value = 3},
      // Record list: data offset, then attributes and 24-bit id.
      {.what = "record 0 offset", .offset = 78, .width = 4, .value = 116},
      {.what = "record 0 attributes and id", .offset = 82, .width = 4, .value = 0x43000001},
      {.what = "record 1 offset", .offset = 86, .width = 4, .value = 121},
      {.what = "record 1 attributes and id", .offset = 90, .width = 4, .value = 0x00000002},
      {.what = "record 2 offset", .offset = 94, .width = 4, .value = 121},
      {.what = "record 2 attributes and id", .offset = 98, .width = 4, .value = 0x10FFFFFF},
      {.what = "padding", .offset = 102, .width = 2, .value = 0},
  };
  for (const Field &field : fields)
    EXPECT_EQ(Big(bytes, field.offset, field.width), field.value) << field.what;
  EXPECT_EQ(bytes.substr(104), std::string("app\0infosortfirst\0\xff binary", 26));
}

TEST(PdbFile, ReadsBackWhatItWrites) {
  const Database cases[] = {
      SampleDatabase(),
      [] {
        Database empty;
        empty.name = "E";
        return empty;
      }(),
      [] {
        Database noBlocks = SampleDatabase("NoBlocks");
        noBlocks.appInfo.clear();
        noBlocks.sortInfo.clear();
        return noBlocks;
      }(),
      [] {
        Database sortOnly = SampleDatabase("SortOnly");
        sortOnly.appInfo.clear();
        return sortOnly;
      }(),
  };
  for (const Database &database : cases) {
    Database loaded;
    std::string why;
    ASSERT_EQ(palm::ParsePdb(palm::FormatPdb(database), &loaded, &why), palm::kOk)
        << database.name << ": " << why;
    EXPECT_EQ(loaded, database) << database.name;
  }
}

TEST(PdbFile, ReadsFilesOfOtherWritersAsTheyAre) {
  // No padding after the record list, and dates counted from 1970: both kept as they are.
  Database database = SampleDatabase();
  database.creationDate = 1000000000;
  std::string bytes = palm::FormatPdb(database);
  bytes.erase(102, 2);
  for (size_t entry : {52, 56, 78, 86, 94})
    PutBig(bytes, entry, Big(bytes, entry, 4) - 2, 4);
  Database loaded;
  std::string why;
  ASSERT_EQ(palm::ParsePdb(bytes, &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, database);
}

// The sample's bytes with `more` bytes of padding after the record list (fewer when negative),
// every offset moved along.
std::string WithPadding(int more) {
  std::string bytes = palm::FormatPdb(SampleDatabase());
  if (more > 0)
    bytes.insert(104, size_t(more), '\0');
  else
    bytes.erase(104 + more, size_t(-more));
  for (size_t entry : {52, 56, 78, 86, 94})
    PutBig(bytes, entry, uint32_t(int(Big(bytes, entry, 4)) + more), 4);
  return bytes;
}

// A database of no records and no blocks, `size` bytes long (80 as written).
std::string EmptyFileOf(size_t size) {
  Database empty;
  empty.name = "E";
  std::string bytes = palm::FormatPdb(empty);
  bytes.resize(size, '\0');
  return bytes;
}

TEST(PdbFile, RefusesEveryFileWhoseBytesDoNotAllBelongToOnePiece) {
  // The sample: header, list of 3 entries at 78, padding at 102, app-info at 104 (8 bytes),
  // sort-info at 112 (4), records at 116 (5), 121 (0) and 121 (9), 130 bytes in all.
  const std::string sound = palm::FormatPdb(SampleDatabase());
  struct Case {
    const char *what;
    std::string bytes;
  };
  auto changed = [&](size_t offset, uint32_t value, size_t width) {
    std::string bytes = sound;
    PutBig(bytes, offset, value, width);
    return bytes;
  };
  Database noBlocks = SampleDatabase("NoBlocks");
  noBlocks.appInfo.clear();
  noBlocks.sortInfo.clear();
  const std::string recordsOnly = palm::FormatPdb(noBlocks);
  auto recordsOnlyCounting = [&](uint32_t count) {
    std::string bytes = recordsOnly;
    PutBig(bytes, 76, count, 2);
    return bytes;
  };
  std::string nameWithoutNul = sound;
  nameWithoutNul.replace(0, 32, std::string(32, 'N'));
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than the header", sound.substr(0, 77)},
      {"name without a NUL", nameWithoutNul},
      {"resource database", changed(32, 0x0109, 2)},
      {"record list continued elsewhere", changed(72, 200, 4)},
      {"record list past the end", changed(76, 2000, 2)},
      {"record count past a header-only file",
       [] {
         std::string bytes = EmptyFileOf(78);
         bytes[77] = 1;
         return bytes;
       }()},
      {"record count lowered to 0", changed(76, 0, 2)},
      {"record count lowered by one", changed(76, 2, 2)},
      {"record count lowered to 0, no blocks", recordsOnlyCounting(0)},
      {"record count lowered by one, no blocks", recordsOnlyCounting(2)},
      {"one byte of padding", WithPadding(-1)},
      {"three bytes of padding", WithPadding(1)},
      {"ten bytes of padding", WithPadding(8)},
      {"no pieces and one byte after the list", EmptyFileOf(79)},
      {"no pieces and three bytes after the list", EmptyFileOf(81)},
      {"record data past the end", changed(94, uint32_t(sound.size() + 1), 4)},
      {"record data far past the end", changed(94, 0xFFFFFFFF, 4)},
      {"record data out of order", changed(78, 122, 4)},
      {"record data inside the header", changed(78, 10, 4)},
      {"record data inside the record list", changed(78, 90, 4)},
      {"record data before the sort-info", changed(78, 110, 4)},
      {"last record moved back before the one of no bytes", changed(94, 118, 4)},
      {"app-info inside the record list", changed(52, 80, 4)},
      {"app-info past the end", changed(52, 0x7FFFFFFF, 4)},
      {"app-info after the records", changed(52, 120, 4)},
      {"sort-info before app-info", changed(56, 103, 4)},
      {"sort-info inside the record list", changed(56, 90, 4)},
      {"sort-info past the end", changed(56, uint32_t(sound.size() + 1), 4)},
      {"sort-info after the records", changed(56, 125, 4)},
      {"unique id 0", changed(83, 0, 3)},
      {"two records with one unique id", changed(91, 1, 3)},
  };
  for (const Case &c : cases) {
    Database untouched = SampleDatabase("Untouched");
    Database loaded = untouched;
    std::string why;
    EXPECT_EQ(palm::ParsePdb(c.bytes, &loaded, &why), palm::kErrMalformedFile) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(loaded, untouched) << c.what;
  }
  // Padding of 0 or 2 bytes, in a file with pieces or without, is sound.
  for (const std::string &bytes : {WithPadding(-2), sound, EmptyFileOf(78), EmptyFileOf(80)}) {
    Database loaded;
    std::string why;
    EXPECT_EQ(palm::ParsePdb(bytes, &loaded, &why), palm::kOk) << bytes.size() << ": " << why;
  }
}

TEST(PdbFile, NowCountsFrom1904) {
  uint32_t now = palm::PalmNow();
  uint32_t since1970 = now - palm::kSecondsFrom1904To1970;
  EXPECT_GT(since1970, 1700000000u); // after 2023
  EXPECT_LT(since1970, 2100000000u);
}

} // namespace
