// The .pdb reader and writer: exact layout, round trips, and every file a sound reader refuses.
#include "palm/pdb_file.h"

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "tests/palm/pdb_file_cases.h"
#include "tests/palm/sample_database.h"

namespace {

using palm::Database;

// Checks the bytes themselves. A round trip alone would still pass if the writer and the reader
// shared the same wrong offset or byte order.
TEST(PdbFile, WritesHeaderRecordListAndDataAtTheirOffsets) {
  std::string bytes = palm::FormatPdb(SampleDatabase());
  // 78 header + 3 * 8 list + 2 padding = 104; app-info 8, sort 4, records 5 + 0 + 9.
  ASSERT_EQ(bytes.size(), 104u + 8 + 4 + 5 + 0 + 9);
  // The name field is 32 bytes wide: 6 of text and 26 NULs.
  EXPECT_EQ(bytes.substr(0, 32), std::string("Sample") + std::string(26, '\0'));
  struct Field {
    const char *what;
    size_t offset, width;
    uint32_t value;
  };
  // The data offsets follow from the sizes before them: the blocks end at 104 + 8 + 4 = 116,
  // record 0 takes 5 bytes up to 121, and record 1 has none, so record 2 starts at 121 as well.
  // The attributes fill the top byte of the word they share with the id: 0x43 over id 1 reads
  // 0x43000001.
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
  // The pieces follow one another without gaps: 8 + 4 + 5 + 0 + 9 = 26 bytes. The length is given
  // because the literal holds NULs.
  EXPECT_EQ(bytes.substr(104), std::string("app\0infosortfirst\0\xff binary", 26));
}

TEST(PdbFile, ReadsBackWhatItWrites) {
  // With blocks, without anything, with records only, and with a sort-info but no app-info: a
  // block that is absent must come back empty and not take the bytes of its neighbour.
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
    // ASSERT leaves the loop at the first file that cannot be read, as comparing its unfilled
    // database would only add noise.
    ASSERT_EQ(palm::ParsePdb(palm::FormatPdb(database), &loaded, &why), palm::kOk)
        << database.name << ": " << why;
    EXPECT_EQ(loaded, database) << database.name;
  }
}

TEST(PdbFile, ReadsFilesOfOtherWritersAsTheyAre) {
  // No padding after the record list, and dates counted from 1970: both kept as they are.
  Database database = SampleDatabase();
  // A date this small would lie in the 1930s if counted from 1904; the reader must hand it on
  // without shifting it.
  database.creationDate = 1000000000;
  std::string bytes = palm::FormatPdb(database);
  // Cutting the two bytes at 102 moves all the data down, so each of the five offsets drops by 2
  // too: app-info from 104 to 102, record 0 from 116 to 114.
  bytes.erase(102, 2);
  for (size_t entry : {52, 56, 78, 86, 94})
    PutBig(bytes, entry, Big(bytes, entry, 4) - 2, 4);
  Database loaded;
  std::string why;
  ASSERT_EQ(palm::ParsePdb(bytes, &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, database);
}

TEST(PdbFile, RefusesEveryFileWhoseBytesDoNotAllBelongToOnePiece) {
  for (const PdbFileCase &c : MalformedPdbFiles()) {
    // The target starts out filled with another database, so a reader that stores some fields
    // before it finds the fault is caught by the comparison below.
    Database untouched = SampleDatabase("Untouched");
    Database loaded = untouched;
    std::string why;
    EXPECT_EQ(palm::ParsePdb(c.bytes, &loaded, &why), palm::kErrMalformedFile) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(loaded, untouched) << c.what;
  }
  // The counterpart of the table above: without it, a reader that refused everything would pass.
  for (const std::string &bytes : SoundPdbFilesOfEveryPadding()) {
    Database loaded;
    std::string why;
    EXPECT_EQ(palm::ParsePdb(bytes, &loaded, &why), palm::kOk) << bytes.size() << ": " << why;
  }
}

// A reader that reads records only when they are asked for checks a file by its size, its
// header and its record list: they refuse every file that the whole file refuses, for the same
// reason, and tell where each record's bytes lie.
TEST(PdbFile, ItsStartAndSizeTellEveryRefusalAndWhereEachRecordLies) {
  // Works in two steps, as a reader of a real file would: the header tells how long the start is,
  // then that much is cut off. substr stops at the end of a short file, so the start may be
  // shorter than asked for, and the check must cope with that.
  auto startOf = [](const std::string &bytes) {
    return bytes.substr(0, palm::PdbStartSize(bytes.substr(0, palm::kPdbHeaderSize)));
  };
  for (const PdbFileCase &c : MalformedPdbFiles()) {
    std::string whole, start;
    Database loaded;
    ASSERT_EQ(palm::ParsePdb(c.bytes, &loaded, &whole), palm::kErrMalformedFile) << c.what;
    // The size is that of the whole file, though only its start is passed: offsets past the end
    // can be told from the size alone.
    EXPECT_EQ(palm::CheckPdbStart(startOf(c.bytes), c.bytes.size(), &start),
              palm::kErrMalformedFile)
        << c.what;
    // The texts must match too, so a damaged file is described alike whichever way it is opened.
    EXPECT_EQ(start, whole) << c.what;
  }
  for (const std::string &bytes : SoundPdbFilesOfEveryPadding()) {
    std::string start = startOf(bytes), why;
    ASSERT_EQ(palm::CheckPdbStart(start, bytes.size(), &why), palm::kOk) << why;
    Database loaded;
    ASSERT_EQ(palm::ParsePdb(bytes, &loaded, &why), palm::kOk) << why;
    EXPECT_EQ(palm::PdbName(start), loaded.name);
    ASSERT_EQ(palm::PdbRecordCount(start), loaded.records.size());
    for (size_t i = 0; i < loaded.records.size(); ++i) {
      palm::ListedRecord listed = palm::PdbListedRecord(start, bytes.size(), i);
      EXPECT_EQ(listed.uniqueId, loaded.records[i].uniqueId) << i;
      EXPECT_EQ(listed.attributes, loaded.records[i].attributes) << i;
      // The size is not in the list but follows from where the next piece starts: in the sample,
      // record 1 and record 2 both start at 121, so record 1 has 0 bytes.
      EXPECT_EQ(bytes.substr(listed.offset, listed.size), loaded.records[i].data) << i;
    }
  }
}

TEST(PdbFile, NowCountsFrom1904) {
  // The subtraction is unsigned: a clock that counted from 1970 would wrap round to a number far
  // above the upper bound and fail there.
  uint32_t now = palm::PalmNow();
  uint32_t since1970 = now - palm::kSecondsFrom1904To1970;
  EXPECT_GT(since1970, 1700000000u); // after 2023
  EXPECT_LT(since1970, 2100000000u);
}

} // namespace
