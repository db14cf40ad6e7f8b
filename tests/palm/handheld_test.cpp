// The two handheld stores, run over one table of cases, and the folder store's files.
#include "palm/handheld.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "tests/palm/sample_database.h"
#include "tests/palm/store_kinds.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::Database;
using palm::Handheld;

// GoogleTest builds a new fixture for each test and each parameter, so a case starts with a folder
// and a store of its own and nothing stored by one test is seen by the next. The bodies use only
// the Handheld interface, which is what lets one table of cases hold both stores to the same
// answers.
class HandheldStore : public testing::TestWithParam<StoreKind> {
protected:
  // Declared before the store on purpose: members are built in this order and destroyed in
  // reverse, so the folder is there when make(dir) runs and the store is gone before the folder
  // is.
  TempDir dir;
  std::unique_ptr<Handheld> store = GetParam().make(dir);
  std::string why;
};

TEST_P(HandheldStore, StoresLoadsListsAndRemoves) {
  EXPECT_TRUE(store->ListDatabases().empty());
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Beta"), &why), palm::kOk) << why;
  // Beta went in first, so the list expected next, Alpha then Beta, shows that names come back
  // sorted and not in the order they were stored.
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Alpha"), &why), palm::kOk) << why;
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_TRUE(store->HasDatabase("Alpha"));
  EXPECT_FALSE(store->HasDatabase("alpha2"));

  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Beta", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase("Beta"));

  // Storing under a name in use replaces the whole database. With one record fewer, a store that
  // merged the old records with the new would bring the dropped one back and fail the comparison.
  Database changed = SampleDatabase("Beta");
  changed.records.pop_back();
  ASSERT_EQ(store->StoreDatabase(changed, &why), palm::kOk) << why;
  ASSERT_EQ(store->LoadDatabase("Beta", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, changed);

  ASSERT_EQ(store->RemoveDatabase("Alpha", &why), palm::kOk) << why;
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Beta"}));
  // Removing a name that is gone is an error and not a silent success, and loading it gives the
  // same code.
  EXPECT_EQ(store->RemoveDatabase("Alpha", &why), palm::kErrNoSuchDatabase);
  EXPECT_EQ(store->LoadDatabase("Alpha", &loaded, &why), palm::kErrNoSuchDatabase);
  EXPECT_NE(why.find("Alpha"), std::string::npos) << why;
  // The target still holds what the last good load put there, the shortened Beta.
  EXPECT_EQ(loaded, changed) << "a failed load leaves the target as it was";
}

// Both stores must refuse the same names, although only one of them turns names into files:
// separators and colons would change the path, and Windows keeps device names such as NUL and COM1
// for itself, in any case and with any extension.
TEST_P(HandheldStore, RefusesNamesNoDatabaseMayHave) {
  struct Case {
    std::string name;
    int32_t code;
  };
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
  // The store is empty here, so a load or removal that looked for the database first would answer
  // kErrNoSuchDatabase. Getting the name's own code from all three calls shows that the name is
  // checked before the lookup. HasDatabase has no code to give and answers false.
  for (const Case &c : cases) {
    Database database = SampleDatabase();
    database.name = c.name;
    Database loaded;
    EXPECT_EQ(store->StoreDatabase(database, &why), c.code) << c.name;
    EXPECT_EQ(store->LoadDatabase(c.name, &loaded, &why), c.code) << c.name;
    EXPECT_EQ(store->RemoveDatabase(c.name, &why), c.code) << c.name;
    EXPECT_FALSE(store->HasDatabase(c.name)) << c.name;
  }
  EXPECT_TRUE(store->ListDatabases().empty());
  std::error_code error;
  // With an error_code, is_empty answers false when the folder cannot be read, so that case fails
  // the check instead of throwing.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path(), error)) << "nothing written anywhere";

  // Names just inside the rules: 31 characters where 32 are refused, COM10 because the device
  // names end at COM9, one that merely begins with Nul, and two dots, which with the extension
  // make the plain file name "...pdb".
  for (std::string fine :
       {std::string(31, 'n'), std::string("COM10"), std::string("Nul Points"), std::string("..")}) {
    EXPECT_EQ(store->StoreDatabase(SampleDatabase(fine), &why), palm::kOk) << fine << why;
    EXPECT_TRUE(store->HasDatabase(fine)) << fine;
  }
}

TEST_P(HandheldStore, RefusesMoreRecordsThanAFileCanCount) {
  Database full = FullDatabase();
  ASSERT_EQ(store->StoreDatabase(full, &why), palm::kOk) << why;
  full.records.push_back({0x10000, 0, ""});
  // One record over the limit refuses the whole write; nothing is cut to fit. The load below finds
  // the earlier database, still with exactly kMaxRecords records.
  EXPECT_EQ(store->StoreDatabase(full, &why), palm::kErrDatabaseFull);
  Database loaded;
  ASSERT_EQ(store->LoadDatabase("Full", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded.records.size(), palm::kMaxRecords);
}

// Runs the TEST_P bodies above once for each entry of kStores; StoreKindName gives the last part
// of each test's name, so a failure tells which store it was.
INSTANTIATE_TEST_SUITE_P(Both, HandheldStore, testing::ValuesIn(kStores), StoreKindName);

class FolderStore : public testing::Test {
protected:
  TempDir dir;
  std::unique_ptr<Handheld> store = palm::MakeFolderHandheld(dir.path());
  std::string why;
  // Joined by hand with a slash because tests look for this very text in the store's messages;
  // another spelling of the same path would not be found. Adding ".new" gives the file that a
  // rewrite fills before it takes the old one's place.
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
  // The folder has to go before a plain file can be written under the same name below.
  std::filesystem::remove(pathOf("Sample") + ".new");

  // A half-written new file left by a crash is not a database, and the next write replaces it.
  WriteWholeFile(pathOf("Sample") + ".new", old.substr(0, 40));
  // Only the finished file counts: "Sample.pdb.new" adds no second entry to the list, and the load
  // reads the old file.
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
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Main"), &why), palm::kOk) << why;
  const std::string sample = palm::FormatPdb(SampleDatabase("Sample"));
  WriteWholeFile(pathOf("Left") + ".new", sample.substr(0, 40));
  // This one is a complete database, yet it is removed like the cut one: a new file that was never
  // renamed is not taken up, however whole it is.
  WriteWholeFile(pathOf("Whole") + ".new", sample);
  // A second store is needed because the first has already made its first change, before these
  // files were there.
  std::unique_ptr<Handheld> next = palm::MakeFolderHandheld(dir.path());
  Database loaded;
  ASSERT_EQ(next->LoadDatabase("Main", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(next->ListDatabases(), std::vector<std::string>{"Main"});
  EXPECT_TRUE(FileExists(pathOf("Left") + ".new"));

  // A record change is enough to set off the removal; it need not be a whole write.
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
  // An empty file counts as absent, not as malformed, unlike the cut file in the next test. The
  // message still gives its path.
  EXPECT_EQ(store->LoadDatabase("Empty", &loaded, &why), palm::kErrNoSuchDatabase);
  EXPECT_NE(why.find(pathOf("Empty")), std::string::npos) << why;
  palm::RecordChange remove;
  remove.remove = true;
  remove.record.uniqueId = 1;
  EXPECT_EQ(store->ChangeRecord("Empty", remove, &why), palm::kErrNoSuchDatabase);

  ASSERT_EQ(store->CreateDatabase(SampleDatabase("Empty"), &why), palm::kOk) << why;
  // Loaded through a new store, so the answer comes from the disk and not from anything the
  // creating store may remember.
  ASSERT_EQ(palm::MakeFolderHandheld(dir.path())->LoadDatabase("Empty", &loaded, &why), palm::kOk)
      << why;
  EXPECT_EQ(loaded, SampleDatabase("Empty"));
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Empty", "Good"}));
  EXPECT_FALSE(FileExists(pathOf("Empty") + ".new"));
}

TEST_F(FolderStore, AMalformedFileIsAnErrorNamingItAndOthersStillWork) {
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Good"), &why), palm::kOk) << why;
  // The header takes 78 bytes and each record list entry 8, so 90 bytes end halfway through the
  // second entry: 78 + 8 + 4.
  const std::string broken = palm::FormatPdb(SampleDatabase("Bad")).substr(0, 90);
  WriteWholeFile(pathOf("Bad"), broken);
  // A sound file whose header names another database is not that database either.
  WriteWholeFile(pathOf("Renamed"), palm::FormatPdb(SampleDatabase("Original")));

  Database loaded;
  for (const char *name : {"Bad", "Renamed"}) {
    EXPECT_EQ(store->LoadDatabase(name, &loaded, &why), palm::kErrMalformedFile) << name;
    EXPECT_NE(why.find(pathOf(name)), std::string::npos) << why;
    // Being there and being readable are separate questions: a damaged file that is not empty
    // still counts as a database and is listed. The misnamed one is listed as Renamed, after its
    // file, not as Original, after its header.
    EXPECT_TRUE(store->HasDatabase(name));
  }
  EXPECT_EQ(ReadWholeFile(pathOf("Bad")), broken);
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Bad", "Good", "Renamed"}));
  ASSERT_EQ(store->LoadDatabase("Good", &loaded, &why), palm::kOk) << why;
  EXPECT_EQ(loaded, SampleDatabase("Good"));
}

} // namespace
