// The store's files against Debian's Palm::PDB (tests/palm/pdb_tool.pl): what one writes, the
// other reads with the same fields, records, record attributes and unique ids. Built natively
// only: perl runs on the Linux host.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include <gtest/gtest.h>

#include "api/sync_manager.h"
#include "palm/errors.h"
#include "palm/handheld.h"
#include "palm/sync_manager_control.h"
#include "tests/palm/sample_database.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::Database;

// Runs pdb_tool.pl with `command` on `file` and gives what it printed; fails the test when
// perl cannot run it.
std::string RunPdbTool(const std::string &command, const std::string &file) {
  // WEBTRAY_SOURCE_DIR is the root the script's path is built on, so the test can run from any
  // working directory. gtest's ASSERT macros return without a value and so cannot be used in a
  // function that gives a string; hence each EXPECT here is followed by a return of its own before
  // the pointer is used.
  const char *source = std::getenv("WEBTRAY_SOURCE_DIR");
  EXPECT_NE(source, nullptr);
  if (source == nullptr)
    return "";
  // The single quotes keep a path with spaces in one argument. What perl prints as an error is
  // dropped, so a failure shows only in the exit status that pclose gives.
  std::string line = "perl '" + std::string(source) + "/tests/palm/pdb_tool.pl' " + command + " '" +
                     file + "' 2>/dev/null";
  std::FILE *pipe = popen(line.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << line;
  if (pipe == nullptr)
    return "";
  std::string output;
  char chunk[4096];
  size_t got;
  // Only the bytes just read are appended, since the last chunk is seldom full and the buffer has
  // no closing NUL. The loop ends when fread gives 0.
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
    output.append(chunk, got);
  // The pipe is closed only after all output is read: pclose waits for perl, and a perl still
  // writing into a pipe nobody reads could not end normally.
  EXPECT_EQ(pclose(pipe), 0) << line;
  return output;
}

// Two lower-case digits a byte, high half first: the bytes 00 and FF give "00ff". The loop
// variable is unsigned, since a negative char would index before the table.
std::string Hex(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

// Takes the code apart from its top byte down: 0x44617461 gives "Data".
std::string FourChars(uint32_t code) {
  return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// The dump pdb_tool.pl prints for `database`, but for the dates.
std::string ExpectedDump(const Database &database) {
  // The dumps are compared as whole strings, so the order of the lines and the spelling of each
  // key must stay the same as the script's.
  std::ostringstream dump;
  dump << "name=" << database.name << "\ntype=" << FourChars(database.type)
       << "\ncreator=" << FourChars(database.creator) << "\nattributes=" << database.attributes
       << "\nversion=" << database.version << "\nmodnum=" << database.modificationNumber
       << "\nseed=" << database.uniqueIdSeed << "\nappinfo=" << Hex(database.appInfo)
       << "\nsort=" << Hex(database.sortInfo) << "\n";
  // The cast prints the attributes as a number even where their type is one byte wide, which a
  // stream would print as a character. A record of no bytes leaves its line ending in a space:
  // "record 2 0 ".
  for (const palm::Record &record : database.records)
    dump << "record " << record.uniqueId << " " << int(record.attributes) << " " << Hex(record.data)
         << "\n";
  return dump.str();
}

// The dump without its ctime and mtime lines, which hold the given values.
std::string WithoutDates(const std::string &dump, long *ctime, long *mtime) {
  std::istringstream lines(dump);
  std::string line, rest;
  while (std::getline(lines, line)) {
    // rfind from position 0 matches only at the start of a line, and 6 is the length of either
    // key. A date line that is missing leaves the caller's value as it was, so callers start at 0
    // and compare afterwards.
    if (line.rfind("ctime=", 0) == 0)
      *ctime = std::stol(line.substr(6));
    else if (line.rfind("mtime=", 0) == 0)
      *mtime = std::stol(line.substr(6));
    else
      rest += line + "\n";
  }
  return rest;
}

class PalmPdbCrossCheck : public testing::Test {
protected:
  // Declared before `store`, which is built from its path: members are initialized in this order
  // and destroyed in reverse, so the folder outlives the store that uses it.
  TempDir dir;
  std::unique_ptr<palm::Handheld> store = palm::MakeFolderHandheld(dir.path());
  std::string why;
};

TEST_F(PalmPdbCrossCheck, PalmPdbReadsWhatTheStoreWrites) {
  Database sample = SampleDatabase();
  // The store holds dates counted from 1904, while the script prints them counted from 1970; the
  // added constant should therefore vanish again and leave 1000000000 and 1000000600.
  sample.creationDate = 1000000000u + palm::kSecondsFrom1904To1970;
  sample.modificationDate = 1000000600u + palm::kSecondsFrom1904To1970;
  ASSERT_EQ(store->StoreDatabase(sample, &why), palm::kOk) << why;
  long ctime = 0, mtime = 0;
  EXPECT_EQ(WithoutDates(RunPdbTool("dump", dir.path() + "/Sample.pdb"), &ctime, &mtime),
            ExpectedDump(sample));
  EXPECT_EQ(ctime, 1000000000);
  EXPECT_EQ(mtime, 1000000600);
}

TEST_F(PalmPdbCrossCheck, ADatabaseTheSyncManagerCreatesHasDatesFrom1904) {
  palm::ResetSyncManager();
  palm::AttachHandheld(store.get());
  CreateDescriptor create{};
  create.creator = FourCharCode("WTRY");
  create.flags = 8;
  std::snprintf(create.name, sizeof create.name, "%s", "WebTrayKLMNO");
  create.type = FourCharCode("Data");
  create.version = 1;
  ASSERT_EQ(SyncCreateDatabase(&create), 0);
  std::string data = "bookmark";
  RecordDescriptor record{};
  record.dbHandle = create.dbHandle;
  record.attributes = kRecordAttrDirty;
  record.recordSize = uint32_t(data.size());
  record.buffer = reinterpret_cast<uint8_t *>(data.data());
  ASSERT_EQ(SyncWriteRecord(&record), 0);
  ASSERT_EQ(SyncCloseDatabase(create.dbHandle), 0);
  // The Sync Manager was handed a plain pointer to the fixture's store; the reset lets go of it
  // before the fixture destroys the store.
  palm::ResetSyncManager();

  Database stored;
  ASSERT_EQ(store->LoadDatabase("WebTrayKLMNO", &stored, &why), palm::kOk) << why;
  long ctime = 0, mtime = 0;
  // The expected dump comes from the file as the store loads it, because the Sync Manager, not the
  // test, chose the record's id and the dates.
  EXPECT_EQ(WithoutDates(RunPdbTool("dump", dir.path() + "/WebTrayKLMNO.pdb"), &ctime, &mtime),
            ExpectedDump(stored));
  long now = long(std::time(nullptr));
  // A minute covers a slow run, while a date counted from the wrong year would be off by decades.
  EXPECT_LE(std::labs(ctime - now), 60) << "Palm::PDB counts from 1904 too";
  EXPECT_LE(std::labs(mtime - now), 60);
  ASSERT_EQ(stored.records.size(), 1u);
  // The record went in with id 0, and the write put the id it chose into the descriptor.
  EXPECT_EQ(stored.records[0].uniqueId, uint32_t(record.recordId));
}

TEST_F(PalmPdbCrossCheck, TheStoreReadsWhatPalmPdbWrites) {
  // The values expected below repeat what the script's "write" command puts into the file, so the
  // two must be changed together.
  RunPdbTool("write", dir.path() + "/PerlWritten.pdb");
  Database loaded;
  ASSERT_EQ(store->LoadDatabase("PerlWritten", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded.name, "PerlWritten");
  EXPECT_EQ(loaded.type, FourCharCode("Data"));
  EXPECT_EQ(loaded.creator, FourCharCode("WTRY"));
  EXPECT_EQ(loaded.attributes, 0x0108);
  EXPECT_EQ(loaded.version, 2);
  EXPECT_EQ(loaded.creationDate, 1000000000u + palm::kSecondsFrom1904To1970);
  EXPECT_EQ(loaded.modificationNumber, 7u);
  EXPECT_EQ(loaded.appInfo, "APPINFO");
  EXPECT_EQ(loaded.sortInfo, "SORT");
  // The ids are neither ascending nor descending, so this also shows that records keep the order
  // of the file. The length 9 is given because the data starts with a NUL, which would end a plain
  // literal at once.
  EXPECT_EQ(loaded.records, (std::vector<palm::Record>{
                                {0x123456, palm::kRecordDirty | 3, "first"},
                                {0x000102, palm::kRecordSecret, ""},
                                {0xABCDEF, 15, std::string("\0\xff binary", 9)},
                            }));
  // And back: what the store writes of it, Palm::PDB reads the same.
  loaded.name = "RoundTrip";
  // Under a new name the store writes a second file, so the dump below reads the store's bytes and
  // not those perl wrote.
  ASSERT_EQ(store->StoreDatabase(loaded, &why), palm::kOk) << why;
  long ctime = 0, mtime = 0;
  EXPECT_EQ(WithoutDates(RunPdbTool("dump", dir.path() + "/RoundTrip.pdb"), &ctime, &mtime),
            ExpectedDump(loaded));
}

TEST_F(PalmPdbCrossCheck, PalmPdbPutsTheTwoBytesOfPaddingAfterTheRecordList) {
  // Its sample has blocks and records: they start 2 bytes after the list. A database of
  // neither ends 2 bytes after it; the reader allows 0 or 2 bytes there and no more.
  RunPdbTool("write", dir.path() + "/PerlWritten.pdb");
  RunPdbTool("write-empty", dir.path() + "/PerlEmpty.pdb");
  std::string written = ReadWholeFile(dir.path() + "/PerlWritten.pdb");
  // Checked with ASSERT because the bytes at 52 to 55 are read next, and a shorter file would be
  // indexed past its end.
  ASSERT_GE(written.size(), 78u + 3 * 8 + 2);
  // The app-info offset, high byte first: 78 of header, 3 entries of 8 and 2 of padding make 104.
  // The casts keep a byte above 127 from spreading its sign over the others.
  EXPECT_EQ(uint8_t(written[52]) << 24 | uint8_t(written[53]) << 16 | uint8_t(written[54]) << 8 |
                uint8_t(written[55]),
            78 + 3 * 8 + 2)
      << "the app-info block";
  // 78 of header and 2 of padding, with no list between them.
  EXPECT_EQ(ReadWholeFile(dir.path() + "/PerlEmpty.pdb").size(), 80u);
  Database empty;
  ASSERT_EQ(store->LoadDatabase("PerlEmpty", &empty, &why), palm::kOk) << why;
  EXPECT_TRUE(empty.records.empty());
}

} // namespace
