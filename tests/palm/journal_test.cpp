// The record changes a store keeps at once: in both stores, and in the folder store's journal
// (replayed by every load, folded by the next whole write, cut by a crash, damaged, left over),
// with every file operation of a sequence of changes failing in turn.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "palm/handheld.h"
#include "palm/journal_file.h"
#include "palm/pdb_file.h"
#include "palm/record_change.h"
#include "platform/file_faults.h"
#include "tests/palm/sample_database.h"
#include "tests/palm/store_kinds.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::Database;
using palm::RecordChange;

RecordChange Put(uint32_t id, const std::string &data, uint32_t seed = 0x00400000) {
  RecordChange change;
  change.record = {id, palm::kRecordDirty, data};
  change.uniqueIdSeed = seed;
  change.modificationNumber = 6;
  change.modificationDate = 3000000700u;
  return change;
}

RecordChange Delete(uint32_t id) {
  RecordChange change = Put(id, "");
  change.remove = true;
  change.record.attributes = 0;
  return change;
}

// The sample with the changes made, as a load must give it.
Database SampleWith(const std::vector<RecordChange> &changes) {
  Database database = SampleDatabase();
  std::string why;
  for (const RecordChange &change : changes)
    EXPECT_TRUE(palm::ApplyRecordChange(change, &database, &why)) << why;
  return database;
}

// A put of a new record, a replacement and a delete.
const std::vector<RecordChange> kChanges = {Put(0x400000, "added", 0x400001), Put(1, "replaced"),
                                            Delete(2)};

class StoreChanges : public testing::TestWithParam<StoreKind> {
protected:
  void SetUp() override { ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), 0) << why; }
  Database Loaded() {
    Database database;
    EXPECT_EQ(store->LoadDatabase("Sample", &database, &why), palm::kOk) << why;
    return database;
  }

  TempDir dir;
  std::unique_ptr<palm::Handheld> store = GetParam().make(dir);
  std::string why;
};

TEST_P(StoreChanges, KeepsEachChangeAtOnceUntilTheDatabaseIsWrittenOrRemoved) {
  std::vector<RecordChange> made;
  for (const RecordChange &change : kChanges) {
    ASSERT_EQ(store->ChangeRecord("Sample", change, &why), palm::kOk) << why;
    made.push_back(change);
    EXPECT_EQ(Loaded(), SampleWith(made));
  }
  EXPECT_EQ(store->ChangeRecord("Missing", Put(1, "x"), &why), palm::kErrNoSuchDatabase);
  EXPECT_EQ(store->ChangeRecord("a/b", Put(1, "x"), &why), palm::kErrBadName);

  // A whole write replaces the database and the changes kept for it.
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  EXPECT_EQ(Loaded(), SampleDatabase());
  ASSERT_EQ(store->ChangeRecord("Sample", kChanges[0], &why), palm::kOk) << why;
  ASSERT_EQ(store->RemoveDatabase("Sample", &why), palm::kOk) << why;
  EXPECT_TRUE(store->ListDatabases().empty());
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  EXPECT_EQ(Loaded(), SampleDatabase()) << "a removed database's changes never come back";
}

INSTANTIATE_TEST_SUITE_P(Both, StoreChanges, testing::ValuesIn(kStores), StoreKindName);

// The journal names its file by the standard CRC-32, so that a journal that an earlier build
// wrote still applies.
TEST(JournalBase, IsTheFilesSizeAndStandardCrc32) {
  const struct {
    std::string bytes;
    uint32_t crc;
  } cases[] = {{"", 0},
               {"a", 0xE8B7BE43u},
               {"123456789", 0xCBF43926u},
               {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const auto &c : cases)
    EXPECT_EQ(palm::BaseOfFile(c.bytes), (palm::JournalBase{uint32_t(c.bytes.size()), c.crc}))
        << c.bytes;
}

TEST(MemoryStoreChanges, RefusesAChangeThatDoesNotApply) {
  std::unique_ptr<palm::Handheld> store = palm::MakeMemoryHandheld();
  std::string why;
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  for (const RecordChange &change : {Put(0, "x"), Put(0x1000000, "x"), Delete(7)})
    EXPECT_EQ(store->ChangeRecord("Sample", change, &why), palm::kErrBadArgument);
  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Sample", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase());
}

class Journal : public testing::Test {
protected:
  void SetUp() override {
    ResetFileFaults();
    ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  }
  void TearDown() override { ResetFileFaults(); }

  // What a new process finds in the folder.
  int32_t LoadAfresh(Database *database) {
    return palm::MakeFolderHandheld(dir.path())->LoadDatabase("Sample", database, &why);
  }
  Database LoadedAfresh() {
    Database database;
    EXPECT_EQ(LoadAfresh(&database), palm::kOk) << why;
    return database;
  }
  void Keep(const std::vector<RecordChange> &changes) {
    for (const RecordChange &change : changes)
      ASSERT_EQ(store->ChangeRecord("Sample", change, &why), palm::kOk) << why;
  }

  TempDir dir;
  // As the store names them in its messages.
  std::string pdb = dir.path() + "/Sample.pdb";
  std::string journal = dir.path() + "/Sample.journal";
  std::unique_ptr<palm::Handheld> store = palm::MakeFolderHandheld(dir.path());
  std::string why;
};

TEST_F(Journal, KeepsChangesBesideTheFileAndTheNextWriteFoldsThem) {
  const std::string before = ReadWholeFile(pdb);
  Keep(kChanges);
  EXPECT_EQ(ReadWholeFile(pdb), before) << "the file is written only whole";
  EXPECT_TRUE(FileExists(journal));
  EXPECT_EQ(LoadedAfresh(), SampleWith(kChanges));
  EXPECT_EQ(store->ListDatabases(), std::vector<std::string>{"Sample"});

  ASSERT_EQ(store->StoreDatabase(SampleWith(kChanges), &why), palm::kOk) << why;
  EXPECT_FALSE(FileExists(journal));
  EXPECT_EQ(ReadWholeFile(pdb), palm::FormatPdb(SampleWith(kChanges)));

  // Changes after a fold start a journal over the new file, also from a store of a new process.
  std::unique_ptr<palm::Handheld> later = palm::MakeFolderHandheld(dir.path());
  ASSERT_EQ(later->ChangeRecord("Sample", Delete(0x400000), &why), palm::kOk) << why;
  EXPECT_EQ(LoadedAfresh(), SampleWith({kChanges[0], kChanges[1], kChanges[2], Delete(0x400000)}));
}

TEST_F(Journal, AJournalLeftOverFromAFoldIsNeverReplayed) {
  Keep(kChanges);
  const std::string kept = ReadWholeFile(journal);
  ASSERT_EQ(store->StoreDatabase(SampleWith(kChanges), &why), palm::kOk) << why;
  // A crash between the rename of the new file and the removal of the journal.
  WriteWholeFile(journal, kept);
  EXPECT_EQ(LoadedAfresh(), SampleWith(kChanges)) << "the added record is there once";
  // The next change, in the store of a new process, starts the journal afresh over the folded
  // file. (That store holds the journal open until it ends: Windows removes no open file.)
  {
    std::unique_ptr<palm::Handheld> later = palm::MakeFolderHandheld(dir.path());
    ASSERT_EQ(later->ChangeRecord("Sample", Put(1, "again"), &why), palm::kOk) << why;
  }
  EXPECT_EQ(LoadedAfresh(), SampleWith({kChanges[0], kChanges[1], kChanges[2], Put(1, "again")}));

  // A journal whose file was removed applies to nothing, nor to a new file of that name with
  // the very bytes it was kept over.
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  Keep(kChanges);
  const std::string orphan = ReadWholeFile(journal);
  ASSERT_EQ(store->RemoveDatabase("Sample", &why), palm::kOk) << why;
  WriteWholeFile(journal, orphan);
  EXPECT_TRUE(store->ListDatabases().empty());
  EXPECT_FALSE(store->HasDatabase("Sample"));
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  EXPECT_EQ(LoadedAfresh(), SampleDatabase());
}

TEST_F(Journal, ATornLastEntryIsDroppedAndDamageElsewhereIsRefused) {
  Keep({kChanges[0], kChanges[1]});
  const std::string whole = ReadWholeFile(journal);
  // The header, then each entry: 8 bytes of length and checksum, 18 of fields, the data.
  const size_t firstEnd = 20 + 8 + 18 + kChanges[0].record.data.size();
  ASSERT_LT(firstEnd, whole.size());

  // Cut at every length: whatever entries are whole are there, the torn one is not.
  for (size_t length = 0; length <= whole.size(); ++length) {
    WriteWholeFile(journal, whole.substr(0, length));
    std::vector<RecordChange> wholeEntries;
    if (length >= firstEnd)
      wholeEntries.push_back(kChanges[0]);
    if (length == whole.size())
      wholeEntries.push_back(kChanges[1]);
    EXPECT_EQ(LoadedAfresh(), SampleWith(wholeEntries)) << "cut at " << length;
  }
  // The last entry, garbled: a crash may leave it so.
  std::string garbledLast = whole;
  garbledLast.back() ^= 0x01;
  WriteWholeFile(journal, garbledLast);
  EXPECT_EQ(LoadedAfresh(), SampleWith({kChanges[0]}));

  struct Case {
    const char *what;
    std::string bytes;
    const char *said;
  };
  std::string garbledFirst = whole;
  garbledFirst[firstEnd - 1] ^= 0x01;
  std::string badHeader = whole;
  badHeader[0] = 'X';
  // The folder store leaves it to the caller to check that a change applies.
  TempDir other;
  auto otherStore = palm::MakeFolderHandheld(other.path());
  ASSERT_EQ(otherStore->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  ASSERT_EQ(otherStore->ChangeRecord("Sample", Delete(7), &why), palm::kOk) << why;
  std::string notApplying = ReadWholeFile(other.path() + "/Sample.journal");
  const Case cases[] = {
      {"an entry before the last one garbled", garbledFirst, "entry 1 damaged"},
      {"a damaged header", badHeader, "header damaged"},
      {"an entry that does not apply", notApplying, "entry 1 does not apply"},
  };
  for (const Case &c : cases) {
    WriteWholeFile(journal, c.bytes);
    Database loaded;
    EXPECT_EQ(LoadAfresh(&loaded), palm::kErrMalformedFile) << c.what;
    EXPECT_NE(why.find(journal), std::string::npos) << c.what << ": " << why;
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(ReadWholeFile(journal), c.bytes) << "left as it is";
  }
}

// One step of a sequence that a store answers: a change, a whole write or a removal.
struct Step {
  const char *what;
  std::function<int32_t(palm::Handheld &, std::string *)> run;
  std::function<void(std::optional<Database> &)> model; // what it does when answered kOk
};

std::vector<Step> Steps() {
  auto change = [](RecordChange c) {
    return Step{"change",
                [c](palm::Handheld &store, std::string *why) {
                  return store.ChangeRecord("Sample", c, why);
                },
                [c](std::optional<Database> &database) {
                  std::string why;
                  palm::ApplyRecordChange(c, &*database, &why);
                }};
  };
  auto store = [](std::function<Database(const Database &)> make) {
    return Step{"whole write",
                [make](palm::Handheld &handheld, std::string *why) {
                  Database database;
                  if (int32_t result = handheld.LoadDatabase("Sample", &database, why))
                    return result;
                  return handheld.StoreDatabase(make(database), why);
                },
                [make](std::optional<Database> &database) { database = make(*database); }};
  };
  auto next = [](const Database &database) {
    Database folded = database;
    ++folded.modificationNumber;
    return folded;
  };
  return {
      change(kChanges[0]),
      change(kChanges[1]),
      store(next),
      change(kChanges[2]),
      store([](const Database &database) { return database; }),
      change(Put(1, "last")),
      {"removal",
       [](palm::Handheld &s, std::string *why) { return s.RemoveDatabase("Sample", why); },
       [](std::optional<Database> &database) { database.reset(); }},
      {"new database of the old bytes",
       [](palm::Handheld &s, std::string *why) { return s.StoreDatabase(SampleDatabase(), why); },
       [](std::optional<Database> &database) { database = SampleDatabase(); }},
  };
}

// Every file operation of the steps failing in turn, once or from then on: each step is answered
// kOk or kErrIo, and a new process finds in the folder what was last answered kOk.
TEST_F(Journal, EveryFailingFileOperationLeavesWhatWasLastAcknowledged) {
  const std::vector<Step> steps = Steps();
  uint32_t operations = 0;
  {
    TempDir counting;
    auto handheld = palm::MakeFolderHandheld(counting.path());
    ASSERT_EQ(handheld->StoreDatabase(SampleDatabase(), &why), palm::kOk);
    ResetFileFaults();
    for (const Step &step : steps)
      ASSERT_EQ(step.run(*handheld, &why), palm::kOk) << step.what << ": " << why;
    operations = FileOperationCount();
  }
  ASSERT_GT(operations, 10u);
  for (FileFault fault : {FileFault::Fail, FileFault::FailOnward}) {
    for (uint32_t k = 1; k <= operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) +
                   (fault == FileFault::Fail ? " fails" : " and every later one fail"));
      TempDir folder;
      auto handheld = palm::MakeFolderHandheld(folder.path());
      ASSERT_EQ(handheld->StoreDatabase(SampleDatabase(), &why), palm::kOk);
      std::optional<Database> model = SampleDatabase();
      ResetFileFaults();
      InjectFileFault(k, fault, EIO);
      for (const Step &step : steps) {
        int32_t result = step.run(*handheld, &why);
        if (result == palm::kOk)
          step.model(model);
        else
          EXPECT_TRUE(result == palm::kErrIo || result == palm::kErrNoSuchDatabase)
              << step.what << " answered " << palm::ErrorName(result);
        auto fresh = palm::MakeFolderHandheld(folder.path());
        Database loaded;
        int32_t loadedResult = fresh->LoadDatabase("Sample", &loaded, &why);
        if (!model) {
          EXPECT_EQ(loadedResult, palm::kErrNoSuchDatabase) << step.what << ": " << why;
          continue;
        }
        ASSERT_EQ(loadedResult, palm::kOk) << step.what << ": " << why;
        EXPECT_EQ(loaded, *model) << step.what;
      }
      ResetFileFaults();
    }
  }
}

} // namespace
