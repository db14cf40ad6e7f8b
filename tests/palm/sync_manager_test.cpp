// The Sync Manager's operations as the conduit calls them (through SYNC20, by ordinal on
// Windows), over both stores: results, errors, the buffer rule, failure injection and trace.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "api/hotsync_log.h"
#include "api/sync_manager.h"
#include "palm/errors.h"
#include "palm/handheld.h"
#include "palm/hotsync_log_control.h"
#include "palm/pdb_file.h"
#include "palm/sync_manager.h"
#include "palm/sync_manager_control.h"
#include "platform/file_faults.h"
#include "tests/palm/sample_database.h"
#include "tests/palm/store_kinds.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

using palm::Database;
using palm::SyncOp;

// The descriptor starts zeroed, so the handle is 0 until SyncCreateDatabase fills it in. The flags
// come back as the attributes of the stored database.
CreateDescriptor CreateRequest(const char *name) {
  CreateDescriptor create{};
  create.creator = FourCharCode("WTRY");
  create.flags = 8;
  create.card = 0;
  // strncpy fills the rest of the field with NULs. A name as long as the field would be left
  // without one, so callers pass shorter names.
  std::strncpy(create.name, name, sizeof create.name);
  create.type = FourCharCode("Data");
  create.version = 1;
  return create;
}

// What one read gave: the descriptor as the call left it, and the bytes, which are empty when the
// read failed.
struct Read {
  int32_t result;
  RecordDescriptor descriptor;
  std::string data; // the bytes the read wrote into the buffer
};

// Writes `data`: a new record for id 0, else the record of `id`. Returns the result.
int32_t Write(uint8_t handle, uint32_t *id, const std::string &data) {
  RecordDescriptor record{};
  record.dbHandle = handle;
  record.recordId = *id;
  record.attributes = kRecordAttrDirty;
  record.recordSize = uint32_t(data.size());
  // The descriptor has one buffer pointer for reads and writes, hence not const; the cast lets a
  // write use constant data.
  record.buffer = reinterpret_cast<uint8_t *>(const_cast<char *>(data.data()));
  // The id is copied back whatever the result, so tests can see that a refused write handed none
  // out.
  int32_t result = SyncWriteRecord(&record);
  *id = record.recordId;
  return result;
}

// Each test starts with a handheld holding "Sample" (SampleDatabase: ids 1, 2 and 0xFFFFFF).
class SyncManager : public testing::TestWithParam<StoreKind> {
protected:
  // The reset comes first, so nothing of an earlier test is left, and tracing is switched on after
  // it. "Sample" goes straight into the store: no Sync call is made here, so a test's first call
  // is number 1 for InjectFailureAtCall and the first line of the trace.
  void SetUp() override {
    palm::ResetSyncManager();
    palm::SetSyncTracing(true);
    palm::ResetHotSyncLog();
    std::string why;
    ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
    palm::AttachHandheld(store.get());
  }
  // The Sync Manager holds only a pointer to `store`. It must let go of it here, before the
  // fixture's members are destroyed.
  void TearDown() override { palm::ResetSyncManager(); }

  // For opens that must succeed. After a failure it gives 0, which no database has as its handle.
  uint8_t Open(const char *name, int32_t mode) {
    uint8_t handle = 0;
    EXPECT_EQ(SyncOpenDatabase(name, 0, &handle, mode), 0) << name;
    return handle;
  }

  // Loads through the store and not through the Sync Manager, so it shows what was really kept and
  // adds no call to the trace.
  Database Stored(const std::string &name) {
    Database database;
    std::string why;
    EXPECT_EQ(store->LoadDatabase(name, &database, &why), palm::kOk) << why;
    return database;
  }

  // Reads by index (byIndex) or by id into a buffer of `capacity` bytes, guarded on both sides.
  static Read ReadRecord(uint8_t handle, bool byIndex, uint32_t indexOrId, uint16_t capacity) {
    // 8 guard bytes lie on each side of the room for the record. With a capacity of 3 the buffer
    // has 19 bytes: the record may touch 8 to 10, and the rest must still be 0xEE afterwards.
    std::string buffer(size_t(capacity) + 16, '\xEE');
    Read read{};
    read.descriptor.dbHandle = handle;
    if (byIndex)
      read.descriptor.recordIndex = uint16_t(indexOrId);
    else
      read.descriptor.recordId = indexOrId;
    read.descriptor.recordSize = capacity;
    read.descriptor.bufferSize = capacity;
    read.descriptor.buffer = reinterpret_cast<uint8_t *>(buffer.data()) + 8;
    read.result =
        byIndex ? SyncReadRecordByIndex(&read.descriptor) : SyncReadRecordById(&read.descriptor);
    EXPECT_EQ(buffer.substr(0, 8), std::string(8, '\xEE')) << "written before the buffer";
    // After a read, recordSize is the size of the whole record, which can exceed the buffer:
    // "first" read into 3 bytes says 5, but only 3 were written.
    size_t written = std::min<size_t>(capacity, read.descriptor.recordSize);
    EXPECT_EQ(buffer.substr(8 + capacity), std::string(8, '\xEE')) << "written past the buffer";
    read.data = buffer.substr(8, read.result == 0 ? written : 0);
    return read;
  }

  // Declared before `store`, as the folder store is made from its path and must be gone before the
  // folder is. The memory store ignores it.
  TempDir dir;
  std::unique_ptr<palm::Handheld> store = GetParam().make(dir);
};

// There is one registration at a time: a second is refused, and only the handle given out ends it.
// The wrong handle leaves it standing, since the right one still works afterwards.
TEST_P(SyncManager, RegistersOnceAndAnswersItsVersion) {
  uint32_t handle = 0;
  EXPECT_EQ(SyncRegisterConduit(&handle), 0);
  EXPECT_EQ(handle, palm::kRegistrationHandle);
  uint32_t second = 0;
  EXPECT_EQ(SyncRegisterConduit(&second), palm::kErrRegistered);
  EXPECT_EQ(SyncUnregisterConduit(handle + 1), palm::kErrBadHandle);
  EXPECT_EQ(SyncUnregisterConduit(handle), 0);
  EXPECT_EQ(SyncUnregisterConduit(handle), palm::kErrNotRegistered);

  uint32_t major = 0, minor = 0;
  EXPECT_EQ(SyncGetAPIVersion(&major, &minor), 0);
  EXPECT_EQ(std::pair(major, minor), std::pair(3u, 0u));
  // The version answered is a setting, 3.0 until a test changes it.
  palm::SetSyncApiVersion(2, 1);
  EXPECT_EQ(SyncGetAPIVersion(&major, &minor), 0);
  EXPECT_EQ(std::pair(major, minor), std::pair(2u, 1u));
}

TEST_P(SyncManager, ReadsRecordsByIndexAndById) {
  uint8_t handle = Open("Sample", kSyncModeRead);
  uint16_t count = 0;
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), 0);
  EXPECT_EQ(count, 3);
  const Database sample = SampleDatabase();
  // Each record is read both ways and must give the same id, size, attributes and bytes. 64 bytes
  // are ample, the longest record having 9.
  for (uint16_t index = 0; index < count; ++index) {
    const palm::Record &expected = sample.records[index];
    for (bool byIndex : {true, false}) {
      Read read = ReadRecord(handle, byIndex, byIndex ? index : expected.uniqueId, 64);
      ASSERT_EQ(read.result, 0);
      EXPECT_EQ(uint32_t(read.descriptor.recordId), expected.uniqueId);
      EXPECT_EQ(uint32_t(read.descriptor.recordSize), expected.data.size());
      EXPECT_EQ(read.descriptor.attributes, expected.attributes);
      EXPECT_EQ(read.data, expected.data);
    }
  }
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
  EXPECT_EQ(Stored("Sample"), sample) << "a database only read is not rewritten";
}

TEST_P(SyncManager, ARecordLargerThanTheBufferSaysItsSizeAndStaysInside) {
  uint8_t handle = Open("Sample", kSyncModeRead);
  for (bool byIndex : {true, false}) {
    // "first" is 5 bytes; the buffer holds 3.
    Read read = ReadRecord(handle, byIndex, byIndex ? 0 : 1, 3);
    // A buffer that is too small is no error: the call answers 0, fills what there is, and the
    // caller has to compare recordSize with bufferSize to learn that bytes are missing.
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(uint32_t(read.descriptor.recordSize), 5u);
    EXPECT_GT(uint32_t(read.descriptor.recordSize), uint32_t(read.descriptor.bufferSize));
    EXPECT_EQ(read.data, "fir");
    // No buffer at all: only the size.
    RecordDescriptor sizeOnly{};
    // Index 0 and id 1 are the same record, so one descriptor serves both calls. A null buffer is
    // accepted here because bufferSize is 0; with a size it is kErrBadArgument, as the table of
    // error cases shows.
    sizeOnly.dbHandle = handle;
    sizeOnly.recordId = 1;
    EXPECT_EQ(byIndex ? SyncReadRecordByIndex(&sizeOnly) : SyncReadRecordById(&sizeOnly), 0);
    EXPECT_EQ(uint32_t(sizeOnly.recordSize), 5u);
  }
  // The record of exactly the buffer's size fits.
  Read exact = ReadRecord(handle, false, 0xFFFFFF, 9);
  EXPECT_EQ(uint32_t(exact.descriptor.recordSize), 9u);
  EXPECT_EQ(exact.data, SampleDatabase().records[2].data);
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
}

TEST_P(SyncManager, CreatesWritesReplacesAndDeletes) {
  CreateDescriptor create = CreateRequest("WebTrayABCDE");
  ASSERT_EQ(SyncCreateDatabase(&create), 0);
  uint8_t handle = create.dbHandle;
  EXPECT_NE(handle, 0);
  EXPECT_TRUE(store->HasDatabase("WebTrayABCDE")) << "written when created";

  // Id 0 asks for a new record; the write puts the id it chose in its place.
  uint32_t first = 0, second = 0;
  ASSERT_EQ(Write(handle, &first, "one"), 0);
  ASSERT_EQ(Write(handle, &second, "two"), 0);
  for (uint32_t id : {first, second}) {
    EXPECT_NE(id, 0u);
    EXPECT_LE(id, palm::kMaxUniqueId);
  }
  EXPECT_NE(first, second);
  // An id other than 0 replaces that record's data and comes back unchanged.
  uint32_t replaced = first;
  ASSERT_EQ(Write(handle, &replaced, "uno!"), 0);
  EXPECT_EQ(replaced, first);
  RecordDescriptor erase{};
  erase.dbHandle = handle;
  erase.recordId = second;
  ASSERT_EQ(SyncDeleteRecord(&erase), 0);
  // A deleted record is gone at once for the open handle, not only after the close.
  EXPECT_EQ(ReadRecord(handle, false, second, 8).result, palm::kErrNoSuchRecord);
  uint32_t startedAt = palm::PalmNow();
  ASSERT_EQ(SyncCloseDatabase(handle), 0);

  Database created = Stored("WebTrayABCDE");
  EXPECT_EQ(created.type, FourCharCode("Data"));
  EXPECT_EQ(created.creator, FourCharCode("WTRY"));
  EXPECT_EQ(created.attributes, 8);
  EXPECT_EQ(created.version, 1);
  // Three writes and a delete raise the number by one in all: it counts sessions that changed the
  // database, not single changes.
  EXPECT_EQ(created.modificationNumber, 1u);
  // The 2 seconds allow for a date taken shortly before `startedAt`.
  EXPECT_GE(created.modificationDate + 2, startedAt) << "dates count from 1904";
  EXPECT_LE(created.creationDate, created.modificationDate);
  EXPECT_GT(created.creationDate, palm::kSecondsFrom1904To1970 + 1700000000u);
  ASSERT_EQ(created.records.size(), 1u);
  // Only the replaced record is left: "two" was deleted, and "uno!" stands under the id that "one"
  // was given.
  EXPECT_EQ(created.records[0], (palm::Record{first, kRecordAttrDirty, "uno!"}));

  // Changes to an existing database, then deleting it.
  handle = Open("Sample", kSyncModeReadWrite);
  uint32_t added = 0;
  ASSERT_EQ(Write(handle, &added, "added"), 0);
  ASSERT_EQ(SyncCloseDatabase(handle), 0);
  Database sample = Stored("Sample");
  // Again one step for the whole session, this time from the sample's 5 to 6.
  EXPECT_EQ(sample.modificationNumber, SampleDatabase().modificationNumber + 1);
  ASSERT_EQ(sample.records.size(), 4u);
  // A new record goes after the existing ones, whatever its id.
  EXPECT_EQ(sample.records.back(), (palm::Record{added, kRecordAttrDirty, "added"}));
  EXPECT_EQ(sample.appInfo, SampleDatabase().appInfo) << "blocks kept unchanged";
  EXPECT_EQ(sample.sortInfo, SampleDatabase().sortInfo);

  EXPECT_EQ(SyncDeleteDatabase("Sample", 0), 0);
  EXPECT_FALSE(store->HasDatabase("Sample"));
  uint8_t gone = 0;
  EXPECT_EQ(SyncOpenDatabase("Sample", 0, &gone, kSyncModeRead), palm::kErrNoSuchDatabase);
}

// A name counts as taken whether its database is only stored, open at the moment, or closed again,
// and the refused create leaves the stored one as it was.
TEST_P(SyncManager, CreatingATakenNameAnswersDatabaseExists) {
  CreateDescriptor taken = CreateRequest("Sample");
  EXPECT_EQ(SyncCreateDatabase(&taken), kSyncErrDatabaseExists);
  EXPECT_EQ(Stored("Sample"), SampleDatabase());

  CreateDescriptor fresh = CreateRequest("Fresh");
  ASSERT_EQ(SyncCreateDatabase(&fresh), 0);
  CreateDescriptor again = CreateRequest("Fresh");
  EXPECT_EQ(SyncCreateDatabase(&again), kSyncErrDatabaseExists) << "while it is open";
  EXPECT_EQ(SyncCloseDatabase(fresh.dbHandle), 0);
  EXPECT_EQ(SyncCreateDatabase(&again), kSyncErrDatabaseExists) << "once it is closed";
}

TEST_P(SyncManager, FreshUniqueIdsFit24BitsSkipZeroAndIdsInUse) {
  Database nearTheEnd = SampleDatabase("NearTheEnd");
  // The search starts at the seed. 0xFFFFFE is free and goes first. Then 0xFFFFFF is in use, the
  // count wraps, 0 is skipped because it means "new record", and 1 is in use, so the second id is
  // 2. For the third, 3 is in use, which gives 4.
  nearTheEnd.uniqueIdSeed = 0xFFFFFE;
  nearTheEnd.records = {{0xFFFFFF, 0, "a"}, {1, 0, "b"}, {3, 0, "c"}};
  std::string why;
  ASSERT_EQ(store->StoreDatabase(nearTheEnd, &why), palm::kOk) << why;
  uint8_t handle = Open("NearTheEnd", kSyncModeReadWrite);
  std::vector<uint32_t> ids;
  for (int i = 0; i < 3; ++i) {
    uint32_t id = 0;
    ASSERT_EQ(Write(handle, &id, "new"), 0);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{0xFFFFFE, 2, 4}));
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
}

TEST_P(SyncManager, RefusesARecordPastTheLastOneAFileCanCount) {
  Database full = FullDatabase();
  std::string why;
  ASSERT_EQ(store->StoreDatabase(full, &why), palm::kOk) << why;
  uint8_t handle = Open("Full", kSyncModeReadWrite);
  uint32_t id = 0;
  EXPECT_EQ(Write(handle, &id, "one too many"), palm::kErrDatabaseFull);
  // The ids run from 1 to kMaxRecords, so this is the last record. Replacing it leaves the count
  // as it is, and so the limit does not apply.
  uint32_t replaced = palm::kMaxRecords;
  EXPECT_EQ(Write(handle, &replaced, "replacing is fine"), 0);
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
}

// One failing call of each kind; the fixture's "Sample" is there, nothing is open at the start.
struct ErrorCase {
  const char *what;
  // The test opens two databases before each call and passes their handles: "Sample" for reading
  // and "Writable" for reading and writing. A case ignores the handles it has no use for, but both
  // databases are open while it runs.
  std::function<int32_t(uint8_t readOnly, uint8_t writable)> call;
  int32_t code;
};

// Gives the result alone, for opens that may fail; unlike Open in the fixture, it expects nothing
// of it.
int32_t OpenNamed(const char *name, int32_t card, int32_t mode) {
  uint8_t handle = 0;
  return SyncOpenDatabase(name, card, &handle, mode);
}

// Has no buffer and a size of 0, which is enough for calls that fail before any data moves. The
// read by index looks at the index, the other calls at the id, so the one not needed stays 0.
RecordDescriptor Descriptor(uint8_t handle, uint32_t id, uint16_t index = 0) {
  RecordDescriptor record{};
  record.dbHandle = handle;
  record.recordId = id;
  record.recordIndex = index;
  return record;
}

// Each case is wrong in one respect, so that the code can come from one check only. "Other" is not
// stored, yet a wrong card or mode answers kErrBadArgument: the arguments are judged before the
// database is looked up. A name has at most 31 characters, as its field of 32 bytes must hold a
// NUL too.
const ErrorCase kErrorCases[] = {
    {"open a missing database", [](uint8_t, uint8_t) { return OpenNamed("Missing", 0, 0x80); },
     palm::kErrNoSuchDatabase},
    {"open a 32-character name",
     [](uint8_t, uint8_t) { return OpenNamed(std::string(32, 'S').c_str(), 0, 0x80); },
     palm::kErrNameTooLong},
    {"open a name that is a path", [](uint8_t, uint8_t) { return OpenNamed("../Sample", 0, 0x80); },
     palm::kErrBadName},
    {"open on card 1", [](uint8_t, uint8_t) { return OpenNamed("Other", 1, 0x80); },
     palm::kErrBadArgument},
    {"open in mode 0x40", [](uint8_t, uint8_t) { return OpenNamed("Other", 0, 0x40); },
     palm::kErrBadArgument},
    {"open a null name", [](uint8_t, uint8_t) { return OpenNamed(nullptr, 0, 0x80); },
     palm::kErrBadArgument},
    {"open an open database", [](uint8_t, uint8_t) { return OpenNamed("Sample", 0, 0x80); },
     palm::kErrDatabaseOpen},
    {"close a handle never given", [](uint8_t, uint8_t) { return SyncCloseDatabase(200); },
     palm::kErrBadHandle},
    {"count a handle never given",
     [](uint8_t, uint8_t) {
       // The handle is 0, which no open ever gives, since handles start at 1.
       uint16_t count;
       return SyncGetDBRecordCount(0, &count);
     },
     palm::kErrBadHandle},
    {"read an index past the end",
     [](uint8_t r, uint8_t) {
       // The sample's three records have the indexes 0 to 2, so 3 is the first one past the end.
       RecordDescriptor record = Descriptor(r, 0, 3);
       return SyncReadRecordByIndex(&record);
     },
     palm::kErrNoSuchRecord},
    {"read a missing id",
     [](uint8_t r, uint8_t) {
       RecordDescriptor record = Descriptor(r, 7);
       return SyncReadRecordById(&record);
     },
     palm::kErrNoSuchRecord},
    {"read with a size but no buffer",
     [](uint8_t r, uint8_t) {
       // Record 1 exists and the handle is good, which leaves the size of 16 without a buffer as
       // the only fault.
       RecordDescriptor record = Descriptor(r, 1);
       record.bufferSize = 16;
       return SyncReadRecordById(&record);
     },
     palm::kErrBadArgument},
    {"read a closed handle",
     [](uint8_t, uint8_t) {
       // Handles are given out from the lowest free one up, so with two databases open 9 belongs
       // to neither.
       RecordDescriptor record = Descriptor(9, 1);
       return SyncReadRecordById(&record);
     },
     palm::kErrBadHandle},
    {"replace a missing id",
     [](uint8_t, uint8_t w) {
       // A write to an id that is not there is refused; it does not create a record with that id.
       uint32_t id = 7;
       return Write(w, &id, "x");
     },
     palm::kErrNoSuchRecord},
    {"delete a missing record",
     [](uint8_t, uint8_t w) {
       RecordDescriptor record = Descriptor(w, 7);
       return SyncDeleteRecord(&record);
     },
     palm::kErrNoSuchRecord},
    {"write to a read-only database",
     [](uint8_t r, uint8_t) {
       // The same write would succeed on the other handle, so the refusal comes from the mode of
       // the open.
       uint32_t id = 0;
       return Write(r, &id, "x");
     },
     palm::kErrReadOnly},
    {"delete a record of a read-only database",
     [](uint8_t r, uint8_t) {
       RecordDescriptor record = Descriptor(r, 1);
       return SyncDeleteRecord(&record);
     },
     palm::kErrReadOnly},
    {"write bytes from no buffer",
     [](uint8_t, uint8_t w) {
       // A new record of 4 bytes with a null buffer: the size promises data that is not there.
       RecordDescriptor record = Descriptor(w, 0);
       record.recordSize = 4;
       return SyncWriteRecord(&record);
     },
     palm::kErrBadArgument},
    {"delete a missing database", [](uint8_t, uint8_t) { return SyncDeleteDatabase("Missing", 0); },
     palm::kErrNoSuchDatabase},
    {"delete an open database", [](uint8_t, uint8_t) { return SyncDeleteDatabase("Sample", 0); },
     palm::kErrDatabaseOpen},
    {"create a name without a NUL",
     [](uint8_t, uint8_t) {
       CreateDescriptor create = CreateRequest("");
       // Fills the field to its last byte, so there is no NUL to end the name.
       std::memset(create.name, 'N', sizeof create.name);
       return SyncCreateDatabase(&create);
     },
     palm::kErrNameTooLong},
    {"create a name that is a path",
     [](uint8_t, uint8_t) {
       // A slash is refused by the memory store as well, as both stores run this table: a name
       // that one accepts must not fail with the other.
       CreateDescriptor create = CreateRequest("sub/dir");
       return SyncCreateDatabase(&create);
     },
     palm::kErrBadName},
};

TEST_P(SyncManager, AnswersEachFaultWithItsOwnCode) {
  std::string why;
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Writable"), &why), palm::kOk) << why;
  for (const ErrorCase &c : kErrorCases) {
    // Both databases are opened anew for each case and closed after it, so no case depends on what
    // the one before left behind, and what a refused call did change would be written by the close
    // and seen below.
    uint8_t readOnly = Open("Sample", kSyncModeRead);
    uint8_t writable = Open("Writable", kSyncModeReadWrite);
    int32_t result = c.call(readOnly, writable);
    EXPECT_EQ(result, c.code) << c.what << " answered " << palm::ErrorName(result);
    EXPECT_EQ(SyncCloseDatabase(readOnly), 0) << c.what;
    EXPECT_EQ(SyncCloseDatabase(writable), 0) << c.what;
    // The comparison covers the modification number too: a refused change must not count as a
    // change.
    EXPECT_EQ(Stored("Sample"), SampleDatabase()) << c.what;
    EXPECT_EQ(Stored("Writable"), SampleDatabase("Writable")) << c.what;
  }
  // No refused create or open may have left a new database behind.
  EXPECT_EQ(store->ListDatabases(), (std::vector<std::string>{"Sample", "Writable"}));
}

// A handle is one byte and 0 is none, so 255 databases can be open at once. With "Sample" the
// store holds 256, which makes the last open fail for want of a handle and nothing else.
TEST_P(SyncManager, HandsOutHandlesUntilAllAreInUse) {
  std::string why;
  std::vector<uint8_t> handles;
  for (int i = 0; i < 255; ++i) {
    Database database = SampleDatabase(std::string("D").append(std::to_string(i)));
    database.records.clear();
    ASSERT_EQ(store->StoreDatabase(database, &why), palm::kOk) << why;
    handles.push_back(Open(database.name.c_str(), kSyncModeRead));
  }
  EXPECT_EQ(handles.front(), 1);
  EXPECT_EQ(handles.back(), 255);
  EXPECT_EQ(OpenNamed("Sample", 0, kSyncModeRead), palm::kErrTooManyOpen);
  // Frees a handle in the middle, so the next open shows that a closed handle is given out again.
  EXPECT_EQ(SyncCloseDatabase(7), 0);
  EXPECT_EQ(Open("Sample", kSyncModeRead), 7) << "the lowest free handle";
  // Closes whatever is still open in one call, here all 255, and answers 0 when none of them
  // failed.
  EXPECT_EQ(palm::CloseOpenDatabases(), 0);
  EXPECT_TRUE(palm::OpenDatabaseHandles().empty());
}

TEST_P(SyncManager, InjectedFailuresAnswerTheirCodeAndDoNothing) {
  // Decimal 16962, the form in which the trace line below shows it.
  constexpr int32_t kInjected = 0x4242;
  // The three kinds count differently: the first by calls of any operation, the second by calls of
  // one operation, and both strike once. The third strikes at each call of its operation until the
  // failures are cleared.
  palm::InjectFailureAtCall(2, kInjected);                      // the 2nd call of all
  palm::InjectFailureAtCall(SyncOp::WriteRecord, 2, kInjected); // the 2nd write
  palm::InjectFailure(SyncOp::DeleteDatabase, kInjected);       // every delete

  uint8_t handle = Open("Sample", kSyncModeReadWrite); // call 1
  uint16_t count = 0;
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), kInjected); // call 2
  // An injected failure stops the call before it does anything, so the count keeps the value it
  // went in with.
  EXPECT_EQ(count, 0);
  uint32_t id = 0;
  EXPECT_EQ(Write(handle, &id, "a"), 0);
  uint32_t refused = 0;
  EXPECT_EQ(Write(handle, &refused, "b"), kInjected);
  EXPECT_EQ(refused, 0u);
  uint32_t third = 0;
  // The third write goes through, as the failure was set for the second alone.
  EXPECT_EQ(Write(handle, &third, "c"), 0);
  EXPECT_EQ(SyncGetDBRecordCount(handle, &count), 0);
  // The sample's 3 records and the two writes that were let through.
  EXPECT_EQ(count, 5) << "the refused write added nothing";
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
  EXPECT_EQ(SyncDeleteDatabase("Sample", 0), kInjected);
  EXPECT_EQ(SyncDeleteDatabase("Sample", 0), kInjected);
  EXPECT_TRUE(store->HasDatabase("Sample"));

  std::vector<palm::SyncCall> trace = palm::SyncTrace();
  // Open, count, three writes, count, close and two deletes. HasDatabase asks the store directly
  // and leaves no line.
  ASSERT_EQ(trace.size(), 9u);
  EXPECT_EQ(trace[1].line, "SyncGetDBRecordCount handle=1 -> 16962 (injected)");
  EXPECT_EQ(trace[3].op, SyncOp::WriteRecord);
  EXPECT_EQ(trace[3].result, kInjected);

  // Shows that the deletes failed because of the injection: with it gone, the same call succeeds.
  palm::ClearInjectedFailures();
  EXPECT_EQ(SyncDeleteDatabase("Sample", 0), 0);
}

// Pins the text of each line: arguments before the arrow, then the result in decimal and, only if
// it is 0, the values given back. The calls' results are not checked here, because the lines show
// them.
TEST_P(SyncManager, TracesEveryCallWithItsArgumentsAndResults) {
  uint32_t registration = 0;
  SyncRegisterConduit(&registration);
  uint8_t handle = Open("Sample", kSyncModeReadWrite);
  ReadRecord(handle, true, 0, 64);
  ReadRecord(handle, false, 99, 64);
  uint32_t id = 0;
  Write(handle, &id, "new");
  CreateDescriptor create = CreateRequest("Sample");
  SyncCreateDatabase(&create);
  SyncCloseDatabase(handle);
  SyncUnregisterConduit(registration);
  // The new record's id 4194304 is 0x00400000, the sample's seed, which was free. 16643 is the
  // answer to the missing id 99, and 16395 the one to creating a name that exists.
  EXPECT_EQ(palm::SyncTraceLines(),
            (std::vector<std::string>{
                "SyncRegisterConduit -> 0 handle=1",
                "SyncOpenDatabase name=\"Sample\" card=0 mode=0xC0 -> 0 handle=1",
                "SyncReadRecordByIndex handle=1 index=0 capacity=64 -> 0 id=1 size=5",
                "SyncReadRecordById handle=1 id=99 capacity=64 -> 16643",
                "SyncWriteRecord handle=1 id=0 attributes=0x40 size=3 -> 0 id=4194304",
                "SyncCreateDatabase name=\"Sample\" creator=WTRY type=Data flags=8 version=1 -> "
                "16395",
                "SyncCloseDatabase handle=1 -> 0",
                "SyncUnregisterConduit handle=1 -> 0",
            }));
}

TEST_P(SyncManager, ResetForgetsEverythingButWhatTheStoreKept) {
  uint8_t handle = Open("Sample", kSyncModeReadWrite);
  uint32_t id = 0;
  // Left open on purpose: the session ends without a close, and the write must survive all the
  // same, as it was answered with 0.
  ASSERT_EQ(Write(handle, &id, "kept without a close"), 0);
  // This setting and the failure injected next are there for the reset to undo; the checks below
  // look for the version 3 and for an open that succeeds.
  palm::SetSyncApiVersion(1, 0);
  palm::InjectFailure(SyncOp::OpenDatabase, 0x4242);
  palm::ResetSyncManager();
  palm::SetSyncTracing(true);

  EXPECT_TRUE(palm::SyncTrace().empty());
  EXPECT_TRUE(palm::OpenDatabaseHandles().empty());
  EXPECT_EQ(palm::AttachedHandheld(), nullptr);
  // The reset let go of the handheld, so the open fails until one is attached again, although the
  // store still has the database.
  EXPECT_EQ(OpenNamed("Sample", 0, kSyncModeRead), palm::kErrNoHandheld);
  uint32_t major = 0, minor = 0;
  SyncGetAPIVersion(&major, &minor);
  EXPECT_EQ(major, 3u);
  palm::AttachHandheld(store.get());
  EXPECT_EQ(OpenNamed("Sample", 0, kSyncModeRead), 0) << "no failure left injected";
  // The sample's three records and the one written, with the modification number raised as a close
  // would have done.
  Database kept = Stored("Sample");
  ASSERT_EQ(kept.records.size(), 4u) << "a write answered 0 outlasts the end of the session";
  EXPECT_EQ(kept.records.back(), (palm::Record{id, kRecordAttrDirty, "kept without a close"}));
  EXPECT_EQ(kept.modificationNumber, SampleDatabase().modificationNumber + 1);
}

// Runs each TEST_P above once over the memory store and once over the folder store, so an
// expectation in them must hold for both.
INSTANTIATE_TEST_SUITE_P(Both, SyncManager, testing::ValuesIn(kStores), StoreKindName);

// What only a folder of files can show.
class SyncManagerOverFiles : public testing::Test {
protected:
  // Unlike the other fixture, this one stores nothing: the folder starts empty, and each test puts
  // its own files there.
  void SetUp() override {
    palm::ResetSyncManager();
    palm::SetSyncTracing(true);
    palm::AttachHandheld(store.get());
  }
  void TearDown() override { palm::ResetSyncManager(); }
  // A database lies in the file of its own name with ".pdb" added, directly in the folder.
  std::string pathOf(const std::string &name) const { return dir.path() + "/" + name + ".pdb"; }
  Database Stored() {
    Database database;
    std::string why;
    // Loads through a second store made over the same folder, so only what is on disk counts and
    // nothing that `store` may hold in memory.
    EXPECT_EQ(palm::MakeFolderHandheld(dir.path())->LoadDatabase("Sample", &database, &why),
              palm::kOk)
        << why;
    return database;
  }

  TempDir dir;
  std::unique_ptr<palm::Handheld> store = palm::MakeFolderHandheld(dir.path());
};

TEST_F(SyncManagerOverFiles, AMalformedFileIsRefusedLeftAsItIsAndTheRestWorks) {
  const std::string broken = std::string(100, 'x'); // a name without a NUL
  // 100 bytes are more than the 78 of a header, so the file is refused for its name and not for
  // its length.
  WriteWholeFile(pathOf("Broken"), broken);
  WriteWholeFile(pathOf("Sample"), palm::FormatPdb(SampleDatabase()));

  uint8_t handle = 0;
  EXPECT_EQ(SyncOpenDatabase("Broken", 0, &handle, kSyncModeReadWrite), palm::kErrMalformedFile);
  // A delete refuses the damaged file as well, and a create finds its name taken. In this way
  // neither destroys bytes that might still be rescued, as the comparison below confirms.
  EXPECT_EQ(SyncDeleteDatabase("Broken", 0), palm::kErrMalformedFile);
  CreateDescriptor create = CreateRequest("Broken");
  EXPECT_EQ(SyncCreateDatabase(&create), kSyncErrDatabaseExists);
  EXPECT_EQ(ReadWholeFile(pathOf("Broken")), broken);
  std::vector<std::string> problems = palm::SyncProblems();
  // One problem from the open and one from the delete. The create adds none, since a name already
  // taken says nothing about damage.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find(pathOf("Broken")), std::string::npos) << problems[0];

  EXPECT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeReadWrite), 0);
  uint32_t id = 0;
  EXPECT_EQ(Write(handle, &id, "still works"), 0);
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
}

TEST_F(SyncManagerOverFiles, AFailedWriteOnCloseIsReportedAndLosesNothing) {
  WriteWholeFile(pathOf("Sample"), palm::FormatPdb(SampleDatabase()));
  uint8_t handle = 0;
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeReadWrite), 0);
  uint32_t id = 0;
  ASSERT_EQ(Write(handle, &id, "kept"), 0);
  // A directory under this name stands in the way of the rewrite that the close makes, so the
  // close fails after the write itself has succeeded.
  std::filesystem::create_directory(pathOf("Sample") + ".new");
  EXPECT_EQ(SyncCloseDatabase(handle), palm::kErrIo);
  EXPECT_TRUE(palm::OpenDatabaseHandles().empty()) << "the handle is closed all the same";
  // The old file is intact byte for byte: a rewrite that fails must not have touched it.
  EXPECT_EQ(ReadWholeFile(pathOf("Sample")), palm::FormatPdb(SampleDatabase()));
  ASSERT_EQ(palm::SyncProblems().size(), 1u);
  EXPECT_NE(palm::SyncProblems()[0].find(pathOf("Sample")), std::string::npos);

  // The write lives on in the journal, and the next close after a change folds it.
  std::filesystem::remove(pathOf("Sample") + ".new");
  // Opens the database with the journal still beside it, so the record "kept" is there before
  // "second" is added.
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeReadWrite), 0);
  uint32_t second = 0;
  ASSERT_EQ(Write(handle, &second, "second"), 0);
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
  EXPECT_FALSE(FileExists(dir.path() + "/Sample.journal"));
  Database stored;
  std::string why;
  // Parses the .pdb file itself and does not ask the store, which could still supply the records
  // from a journal. Both writes must have reached the file.
  ASSERT_EQ(palm::ParsePdb(ReadWholeFile(pathOf("Sample")), &stored, &why), palm::kOk) << why;
  ASSERT_EQ(stored.records.size(), 5u);
  EXPECT_EQ(stored.records[3].data, "kept");
  EXPECT_EQ(stored.records[4].data, "second");
  // One step for each of the two sessions that changed something, the one whose close failed
  // included.
  EXPECT_EQ(stored.modificationNumber, SampleDatabase().modificationNumber + 2);
}

// A change the store cannot keep is the call's own failure: the store's code, the problem named,
// nothing changed in the open database nor on disk.
TEST_F(SyncManagerOverFiles, AChangeTheStoreCannotKeepFailsWithItsCodeAndChangesNothing) {
  WriteWholeFile(pathOf("Sample"), palm::FormatPdb(SampleDatabase()));
  uint8_t handle = 0;
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeReadWrite), 0);
  // Each case makes one change through the open handle and gives its result. Ids 1 and 2 exist in
  // the sample, so without the fault the replace and the delete would succeed.
  struct Case {
    const char *what;
    std::function<int32_t()> call;
  };
  const Case cases[] = {
      {"a new record",
       [&] {
         uint32_t id = 0;
         int32_t result = Write(handle, &id, "new");
         EXPECT_EQ(id, 0u) << "no id handed out";
         return result;
       }},
      {"a replaced record",
       [&] {
         uint32_t id = 1;
         return Write(handle, &id, "replaced");
       }},
      {"a deleted record",
       [&] {
         RecordDescriptor record{};
         record.dbHandle = handle;
         record.recordId = 2;
         return SyncDeleteRecord(&record);
       }},
  };
  for (const Case &c : cases) {
    // Clears the count of file operations, so that the fault set next strikes at the first one the
    // call makes, and at all that follow. The database was opened earlier and is not affected.
    ResetFileFaults();
    InjectFileFault(1, FileFault::FailOnward, EIO);
    EXPECT_EQ(c.call(), palm::kErrIo) << c.what;
    // The disk works again before the checks, so what they find is the state the failed change
    // left and not another failure.
    ResetFileFaults();
    uint16_t count = 0;
    EXPECT_EQ(SyncGetDBRecordCount(handle, &count), 0);
    EXPECT_EQ(count, 3) << c.what;
    RecordDescriptor first{};
    first.dbHandle = handle;
    // With no buffer the read gives only the size, which is enough to tell: "first" has 5 bytes,
    // "replaced" would have 8.
    first.recordIndex = 0;
    EXPECT_EQ(SyncReadRecordByIndex(&first), 0);
    EXPECT_EQ(uint32_t(first.recordSize), 5u) << c.what << ": still \"first\"";
    // Position 0 means that the problem's text starts with the path of the journal, the file that
    // could not be written.
    EXPECT_EQ(palm::SyncProblems().back().find(dir.path() + "/Sample.journal"), 0u)
        << palm::SyncProblems().back();
  }
  // All three changes were refused, so the database counts as unchanged, and the close has neither
  // records nor a new modification number to write.
  EXPECT_EQ(SyncCloseDatabase(handle), 0) << "nothing to write";
  EXPECT_EQ(Stored(), SampleDatabase());
  // The store works again once the disk does.
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeReadWrite), 0);
  uint32_t id = 0;
  EXPECT_EQ(Write(handle, &id, "new"), 0);
  // The failed write did not use up an id either: the seed still stands where the sample has it.
  EXPECT_EQ(id, 0x00400000u) << "the id the failed write would have had";
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
}

// A database opened to read is read from its file as its records are asked for: a file cut
// since it was opened no longer holds what its record list says, and the read of a record past
// its new end fails as the open of a damaged database does, the problem named.
TEST_F(SyncManagerOverFiles, ARecordReadFromAFileCutSinceItsOpenFailsAsADamagedDatabase) {
  Database large = SampleDatabase();
  // Three records long enough for a cut to fall inside one of them, each filled with a letter of
  // its own: 'h' for id 7, 'i' for 8 and 'j' for 9. None of the ids is used in the sample.
  for (uint32_t id : {7u, 8u, 9u})
    large.records.push_back({id, 0, std::string(40000, char('a' + id))});
  WriteWholeFile(pathOf("Sample"), palm::FormatPdb(large));
  uint8_t handle = 0;
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeRead), 0);
  std::string buffer(40000, '\0');
  // Reads a record by index into the shared buffer. 40000 still fits the 16 bits of bufferSize.
  auto read = [&](uint16_t index) {
    RecordDescriptor record{};
    record.dbHandle = handle;
    record.recordIndex = index;
    record.buffer = reinterpret_cast<uint8_t *>(buffer.data());
    record.bufferSize = uint16_t(buffer.size());
    return SyncReadRecordByIndex(&record);
  };
  // Index 3 is the first of the long records. Reading it before the cut shows that the handle and
  // the buffer work, so the later failure is due to the cut alone.
  EXPECT_EQ(read(3), 0);
  EXPECT_EQ(buffer, std::string(40000, 'a' + 7));
  // Record 4 starts near 40 KB, record 5 near 80 KB.
  std::filesystem::resize_file(pathOf("Sample"), 70000);
  // The cut goes unnoticed until a record beyond it is read, as no call has looked at the file
  // since.
  EXPECT_TRUE(palm::SyncProblems().empty());
  EXPECT_EQ(read(4), palm::kErrMalformedFile);
  ASSERT_EQ(palm::SyncProblems().size(), 1u);
  EXPECT_EQ(palm::SyncProblems()[0].find(pathOf("Sample") + ": record 4 runs past the end"), 0u)
      << palm::SyncProblems()[0];
  EXPECT_EQ(SyncCloseDatabase(handle), 0);
  // An open compares the record list with the size of the file, so it refuses now what the earlier
  // open had accepted.
  EXPECT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeRead), palm::kErrMalformedFile)
      << "refused at its open from now on";
}

// A database opened to read holds its file open; once it is closed, or the session ends, the
// file is free again for a rewrite and a removal, which Windows refuses while a file is open.
TEST_F(SyncManagerOverFiles, AFileOpenedToReadIsFreeAgainOnceClosed) {
  std::string why;
  ASSERT_EQ(store->StoreDatabase(SampleDatabase(), &why), palm::kOk) << why;
  ASSERT_EQ(store->StoreDatabase(SampleDatabase("Other"), &why), palm::kOk) << why;
  uint8_t handle = 0;
  ASSERT_EQ(SyncOpenDatabase("Sample", 0, &handle, kSyncModeRead), 0);
  RecordDescriptor record{};
  record.dbHandle = handle;
  // Makes the open handle really read from the file before it is closed.
  ASSERT_EQ(SyncReadRecordByIndex(&record), 0);
  ASSERT_EQ(SyncCloseDatabase(handle), 0);
  Database changed = SampleDatabase();
  changed.records.pop_back();
  // Rewriting the file and then deleting it are the two operations that a handle left open would
  // hinder.
  EXPECT_EQ(store->StoreDatabase(changed, &why), palm::kOk) << why;
  EXPECT_EQ(SyncDeleteDatabase("Sample", 0), 0);

  ASSERT_EQ(SyncOpenDatabase("Other", 0, &handle, kSyncModeRead), 0);
  // Here the session ends with the database still open, and the reset must release the file as a
  // close does. The removal then goes through the store, since no handheld is attached any more.
  palm::ResetSyncManager();
  EXPECT_EQ(store->RemoveDatabase("Other", &why), palm::kOk) << why;
  EXPECT_TRUE(store->ListDatabases().empty());
}

// The entries come back in the order they were added, each with its text, activity and number; an
// empty text is kept as an entry of its own.
TEST(HotSyncLog, KeepsEntriesInOrder) {
  palm::ResetHotSyncLog();
  HotSyncLogAdd("", kActivityStart, 0);
  HotSyncLogAdd("Open DB failed", kActivityText, 0);
  HotSyncLogAdd("Web Tray", kActivityEnd, 7);
  // A null text is answered with an error, yet it still leaves an entry with an empty text, so the
  // log shows that a call was made.
  EXPECT_EQ(HotSyncLogAdd(nullptr, kActivityWarning, 0), palm::kErrBadArgument);
  EXPECT_EQ(palm::HotSyncLogEntries(), (std::vector<palm::LogEntry>{
                                           {"", kActivityStart, 0},
                                           {"Open DB failed", kActivityText, 0},
                                           {"Web Tray", kActivityEnd, 7},
                                           {"", kActivityWarning, 0},
                                       }));
  palm::ResetHotSyncLog();
  EXPECT_TRUE(palm::HotSyncLogEntries().empty());
}

} // namespace
