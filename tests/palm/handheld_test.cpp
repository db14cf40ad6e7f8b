// The two handheld stores, run over one table of cases, and the folder store's files.
#include "palm/handheld.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "tests/palm/pdb_file_cases.h"
#include "tests/palm/sample_database.h"
#include "tests/palm/store_kinds.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::Database;
using palm::Handheld;

// Runs every case below once for each kind of store in kStores, and for each run GoogleTest builds
// a new fixture, so a case starts with an empty folder and an empty store and can count on nothing
// an earlier one stored.
class HandheldStore : public testing::TestWithParam<StoreKind> {
protected:
  // Must stay declared before the store: the store's initializer uses it, and as members are
  // destroyed in reverse order the store is gone before its folder is.
  TempDir dir;
  std::unique_ptr<Handheld> store = GetParam().make(dir);
  std::string why;
};

TEST_P(HandheldStore, StoresLoadsListsAndRemoves) {
  EXPECT_TRUE(store->ListDatabases().empty());
  // Beta is stored before Alpha, so the list expected below holds only if names come back sorted,
  // not in the order they were stored.
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Beta"), &why), palm::kOk) << why;
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Alpha"), &why), palm::kOk) << why;
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_TRUE(store->HasDatabase("Alpha"));
  // This name differs from "Alpha" by more than its case, so nothing here settles whether a store
  // tells names apart by case.
  EXPECT_FALSE(store->HasDatabase("alpha2"));

  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Beta", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase("Beta"));

  // A second store under the same name must replace the first. `loaded` still holds the longer
  // version, so the load must also replace what its target held, not add to it.
  Database changed = SampleDatabase("Beta");
  changed.records.pop_back();
  ASSERT_EQ(store->StoreDatabase(changed, &why), palm::kOk) << why;
  ASSERT_EQ(store->LoadDatabase("Beta", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, changed);

  ASSERT_EQ(store->RemoveDatabase("Alpha", &why), palm::kOk) << why;
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Beta"}));
  // Removing a database twice is an error, not a quiet success.
  EXPECT_EQ(store->RemoveDatabase("Alpha", &why), palm::kErrNoSuchDatabase);
  EXPECT_EQ(store->LoadDatabase("Alpha", &loaded, &why), palm::kErrNoSuchDatabase);
  EXPECT_NE(why.find("Alpha"), std::string::npos) << why;
  EXPECT_EQ(loaded, changed) << "a failed load leaves the target as it was";
}

TEST_P(HandheldStore, RefusesNamesNoDatabaseMayHave) {
  struct Case {
    std::string name;
    int32_t code;
  };
  // The same code is expected from storing, loading, opening and removing, so the name must be
  // judged before the database is looked up; otherwise the last three would answer
  // kErrNoSuchDatabase. NUL and COM1 are device names in Windows, in either case and even with an
  // extension, hence "com1.x".
  const Case cases[] = {
      {"", palm::kErrBadName},
      {"a/b", palm::kErrBadName},
      {"..\\up", palm::kErrBadName},
      {"C:stream", palm::kErrBadName},
      {"line\nbreak", palm::kErrBadName},
      {"NUL", palm::kErrBadName},
      {"com1.x", palm::kErrBadName},
      {std::string(32, 'n'), palm::kErrNameTooLong},
  };
  for (const Case &c : cases) {
    // Only the name is changed in an otherwise sound database, so a refusal can come from nothing
    // else.
    Database database = SampleDatabase();
    database.name = c.name;
    Database loaded;
    std::unique_ptr<palm::DatabaseReader> reader;
    EXPECT_EQ(store->StoreDatabase(database, &why), c.code) << c.name;
    EXPECT_EQ(store->LoadDatabase(c.name, &loaded, &why), c.code) << c.name;
    EXPECT_EQ(store->OpenToRead(c.name, &reader, &why), c.code) << c.name;
    EXPECT_EQ(store->RemoveDatabase(c.name, &why), c.code) << c.name;
    EXPECT_FALSE(store->HasDatabase(c.name)) << c.name;
  }
  EXPECT_TRUE(store->ListDatabases().empty());
  std::error_code error;
  // is_empty answers false when it fails, so a folder that cannot be read fails this check too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path(), error)) << "nothing written anywhere";

  // Near misses of the refusals above: 31 characters where 32 are too many, a number past COM9, a
  // device name that is only the start of a longer word, and "..", which is harmless once the
  // extension is added, as the file is then "...pdb".
  for (std::string fine :
       {std::string(31, 'n'), std::string("COM10"), std::string("Nul Points"), std::string("..")}) {
    EXPECT_EQ(store->StoreDatabase(SampleDatabase(fine), &why), palm::kOk) << fine << why;
    EXPECT_TRUE(store->HasDatabase(fine)) << fine;
  }
}

TEST_P(HandheldStore, RefusesMoreRecordsThanAFileCanCount) {
  Database full = FullDatabase();
  ASSERT_EQ(store->StoreDatabase(full, &why), palm::kOk) << why;
  // One record past the limit. The refusal must leave the full database stored before it, which
  // the load below finds with kMaxRecords records.
  full.records.push_back({0x10000, 0, ""});
  EXPECT_EQ(store->StoreDatabase(full, &why), palm::kErrDatabaseFull);
  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Full", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded.records.size(), palm::kMaxRecords);
}

// "Large": records of many sizes over several of the file reader's 64 KB blocks: ones that end
// a block, one of no bytes last in the file, and one larger than a block.
Database LargeDatabase() {
  Database large = SampleDatabase("Large");
  large.records.clear();
  for (uint32_t id = 1; id <= 300; ++id) {
    // Record 150 is the one larger than a block, and each 7th is empty. The others have 100 to 999
    // bytes: for id 25, 25 * 37 is 925, 925 % 900 is 25, and the size is 125.
    size_t size = id == 150 ? 100000 : id % 7 == 0 ? 0 : 100 + id * 37 % 900;
    // Ids are multiples of 3, from 3 to 900, which leaves id 4 free for the failed lookup in the
    // next case. The attributes keep the low 8 bits of the counter, so 256 gives 0 and 300 gives
    // 44.
    large.records.push_back({id * 3, uint8_t(id), std::string(size, char('a' + id % 26))});
  }
  // 5000 is above 900, so this id repeats none from the loop.
  large.records.push_back({5000, 0, ""});
  return large;
}

// What a database opened to read gives: the records a load gives, in any order of reads.
TEST_P(HandheldStore, OpensADatabaseToReadAsALoadGivesIt) {
  // With no records the loops below read nothing, and what is left to check is a count of 0 and a
  // lookup that answers 0, the count, for an id not found.
  Database empty = SampleDatabase("Empty");
  empty.records.clear();
  for (const Database &database : {SampleDatabase(), empty, LargeDatabase()}) {
    ASSERT_EQ(store->StoreDatabase(database, &why), palm::kOk) << why;
    std::unique_ptr<palm::DatabaseReader> reader;
    ASSERT_EQ(store->OpenToRead(database.name, &reader, &why), palm::kOk) << why;
    const std::vector<palm::Record> &records = database.records;
    ASSERT_EQ(reader->recordCount(), records.size()) << database.name;
    std::vector<size_t> order; // forward, backward, then every 7th and the rest
    for (size_t i = 0; i < records.size(); ++i)
      order.push_back(i);
    // The index is unsigned, so it is tested before it is lowered: 3 records give 2, 1, 0, and
    // none end the loop at once.
    for (size_t i = records.size(); i-- > 0;)
      order.push_back(i);
    // Takes 0, 7, 14 and so on, then 1, 8, 15, up to a start of 6, so this pass too reads each
    // record once, but in jumps.
    for (size_t start = 0; start < 7; ++start)
      for (size_t i = start; i < records.size(); i += 7)
        order.push_back(i);
    for (size_t index : order) {
      palm::RecordView read;
      ASSERT_EQ(reader->read(index, &read, &why), palm::kOk) << why;
      // The view's bytes are copied and compared before the next read, so nothing here relies on a
      // view outlasting that read.
      EXPECT_EQ((palm::Record{read.uniqueId, read.attributes, std::string(read.data)}),
                records[index])
          << database.name << " " << index;
    }
    for (size_t index = 0; index < records.size(); ++index)
      EXPECT_EQ(reader->indexOf(records[index].uniqueId), index) << database.name;
    EXPECT_EQ(reader->indexOf(4), records.size()) << "no record has id 4";
  }
}

INSTANTIATE_TEST_SUITE_P(Both, HandheldStore, testing::ValuesIn(kStores), StoreKindName);

class FolderStore : public testing::Test {
protected:
  TempDir dir;
  std::unique_ptr<Handheld> store = palm::MakeFolderHandheld(dir.path());
  std::string why;
  // The same text the store puts in its messages, as cases below search `why` for it. A rewrite's
  // new file is this path with ".new" after it.
  std::string pathOf(const std::string &name) const { return dir.path() + "/" + name + ".pdb"; }
};

TEST_F(FolderStore, KeepsOneFileNamedAfterEachDatabase) {
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("WebTrayDBMain"), &why), palm::kOk) << why;
  EXPECT_EQ(ReadWholeFile(pathOf("WebTrayDBMain")),
            palm::FormatPdb(SampleDatabase("WebTrayDBMain")));
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"WebTrayDBMain.pdb"}) << "no new file left beside it";
}

TEST_F(FolderStore, RewriteReplacesTheOldFileOnlyWhenTheNewOneIsWhole) {
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  const std::string old = ReadWholeFile(pathOf("Sample"));

  // A new file that cannot be written (its place is taken by a folder) leaves the old one.
  std::filesystem::create_directory(pathOf("Sample") + ".new");
  Database changed = SampleDatabase();
  changed.records.clear();
  EXPECT_EQ(store->StoreDatabase(changed, &why), palm::kErrIo);
  EXPECT_NE(why.find("Sample.pdb"), std::string::npos) << why;
  EXPECT_EQ(ReadWholeFile(pathOf("Sample")), old);
  // The folder has to go before a file can be written under that name.
  std::filesystem::remove(pathOf("Sample") + ".new");

  // A half-written new file left by a crash is not a database, and the next write replaces it.
  WriteWholeFile(pathOf("Sample") + ".new", old.substr(0, 40));
  EXPECT_EQ(store->ListDatabases(), std::vector<std::string>{"Sample"});
  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Sample", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase());
  ASSERT_EQ(store->StoreDatabase(changed, &why), palm::kOk) << why;
  EXPECT_EQ(ReadWholeFile(pathOf("Sample")), palm::FormatPdb(changed));
  EXPECT_FALSE(FileExists(pathOf("Sample") + ".new"));
}

// New files left by rewrites that were stopped before their rename go with the first change of
// a store, whatever database it changes; a store that only reads leaves them.
TEST_F(FolderStore, RemovesNewFilesLeftByStoppedRewritesAtItsFirstChange) {
  // This store has now made its first change, so the files left below need a second store, `next`,
  // to show the clearing.
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Main"), &why), palm::kOk) << why;
  const std::string sample = palm::FormatPdb(SampleDatabase("Sample"));
  WriteWholeFile(pathOf("Left") + ".new", sample.substr(0, 40));
  // Even a complete new file is no database until it is renamed: it is neither listed nor kept.
  WriteWholeFile(pathOf("Whole") + ".new", sample);
  std::unique_ptr<Handheld> next = palm::MakeFolderHandheld(dir.path());
  Database loaded;
  ASSERT_EQ(next->LoadDatabase("Main", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(next->ListDatabases(), std::vector<std::string>{"Main"});
  EXPECT_TRUE(FileExists(pathOf("Left") + ".new"));

  palm::RecordChange remove;
  remove.remove = true;
  remove.record.uniqueId = 1;
  ASSERT_EQ(next->ChangeRecord("Main", remove, &why), palm::kOk) << why;
  EXPECT_FALSE(FileExists(pathOf("Left") + ".new"));
  EXPECT_FALSE(FileExists(pathOf("Whole") + ".new"));
  EXPECT_EQ(next->ListDatabases(), std::vector<std::string>{"Main"});
}

// A database is created without being forced to the disk: a loss of power before its next whole
// write may leave an empty file, which holds no database, so that the conduit makes it anew.
TEST_F(FolderStore, AnEmptyFileIsNoDatabaseAndACreationTakesItsPlace) {
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Good"), &why), palm::kOk) << why;
  WriteWholeFile(pathOf("Empty"), "");
  EXPECT_FALSE(store->HasDatabase("Empty"));
  EXPECT_EQ(store->ListDatabases(), std::vector<std::string>{"Good"});
  Database loaded;
  EXPECT_EQ(store->LoadDatabase("Empty", &loaded, &why), palm::kErrNoSuchDatabase);
  EXPECT_NE(why.find(pathOf("Empty")), std::string::npos) << why;
  palm::RecordChange remove;
  remove.remove = true;
  remove.record.uniqueId = 1;
  // A change must not start a journal for a file that holds no database.
  EXPECT_EQ(store->ChangeRecord("Empty", remove, &why), palm::kErrNoSuchDatabase);

  ASSERT_EQ(store->CreateDatabase(SampleDatabase("Empty"), &why), palm::kOk) << why;
  // Loaded through another store, so the answer has to come from the folder and not from anything
  // the first store remembers.
  ASSERT_EQ(palm::MakeFolderHandheld(dir.path())->LoadDatabase("Empty", &loaded, &why), palm::kOk)
      << why;
  EXPECT_EQ(loaded, SampleDatabase("Empty"));
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Empty", "Good"}));
  EXPECT_FALSE(FileExists(pathOf("Empty") + ".new"));
}

// A database opened to read by its file's start is refused when a load refuses it, with the same
// code and reason; one whose changes a journal keeps is read with them, as a load reads it.
TEST_F(FolderStore, OpensToReadWhatALoadGivesAndRefusesWhatItRefuses) {
  struct Case {
    std::string what;
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"missing", "Missing", ""},
      {"a sound file of another database", "Renamed", palm::FormatPdb(SampleDatabase("Original"))},
  };
  // The number is the count of cases so far, so names start at "Case2" and no two cases share a
  // file.
  for (const PdbFileCase &c : MalformedPdbFiles())
    cases.push_back({c.what, "Case" + std::to_string(cases.size()), c.bytes});
  for (const Case &c : cases) {
    if (c.name != "Missing")
      WriteWholeFile(pathOf(c.name), c.bytes);
    Database loaded;
    // Two strings, so that the reasons given by the load and by the opening can be compared word
    // for word.
    std::string loadWhy, openWhy;
    int32_t load = store->LoadDatabase(c.name, &loaded, &loadWhy);
    EXPECT_NE(load, palm::kOk) << c.what;
    std::unique_ptr<palm::DatabaseReader> reader;
    EXPECT_EQ(store->OpenToRead(c.name, &reader, &openWhy), load) << c.what;
    EXPECT_EQ(openWhy, loadWhy) << c.what;
    EXPECT_EQ(reader, nullptr) << c.what;
  }

  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  palm::RecordChange put;
  // Id 7 is not in the sample, so this adds a fourth record, found last at index 3.
  put.record = {7, 0, "kept in the journal"};
  ASSERT_EQ(store->ChangeRecord("Sample", put, &why), palm::kOk) << why;
  std::unique_ptr<palm::DatabaseReader> reader;
  // The store made here is gone when the statement ends, so the reader must go on working without
  // the store that opened it.
  ASSERT_EQ(palm::MakeFolderHandheld(dir.path())->OpenToRead("Sample", &reader, &why), palm::kOk)
      << why;
  ASSERT_EQ(reader->recordCount(), 4u);
  palm::RecordView last;
  ASSERT_EQ(reader->read(3, &last, &why), palm::kOk) << why;
  EXPECT_EQ(last.data, "kept in the journal");
}

TEST_F(FolderStore, AMalformedFileIsAnErrorNamingItAndOthersStillWork) {
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Good"), &why), palm::kOk) << why;
  const std::string broken = palm::FormatPdb(SampleDatabase("Bad")).substr(0, 90);
  WriteWholeFile(pathOf("Bad"), broken);
  // A sound file whose header names another database is not that database either.
  WriteWholeFile(pathOf("Renamed"), palm::FormatPdb(SampleDatabase("Original")));

  Database loaded;
  for (const char *name : {"Bad", "Renamed"}) {
    EXPECT_EQ(store->LoadDatabase(name, &loaded, &why), palm::kErrMalformedFile) << name;
    EXPECT_NE(why.find(pathOf(name)), std::string::npos) << why;
    // Having a database does not promise that it loads: a damaged file counts as present, unlike
    // an empty one, and a caller must still expect kErrMalformedFile.
    EXPECT_TRUE(store->HasDatabase(name));
  }
  EXPECT_EQ(ReadWholeFile(pathOf("Bad")), broken);
  // Names come from the files and not from their headers, so "Renamed" is listed and "Original" is
  // not.
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Bad", "Good", "Renamed"}));
  ASSERT_EQ(store->LoadDatabase("Good", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase("Good"));
}

} // namespace
