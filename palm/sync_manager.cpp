// The stand-in Sync Manager's operations and its test controls, over the attached Handheld.
//
// All state lives here, in palmcore, so that the SYNC20 shim, the host and the tests share it.
// Calls come one at a time on one thread, as HotSync makes them; there is no locking.
#include "palm/sync_manager.h"

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "palm/database_reader.h"
#include "palm/device_random.h"
#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "palm/record_change.h"
#include "palm/sync_manager_control.h"

namespace palm {
namespace {

// Runs the Sync Manager calls against the attached Handheld and keeps a copy of each open database
// in one process-wide state. Each operation goes through Perform, which counts it, may answer with
// an injected failure, and otherwise runs the body that checks arguments and does the work. Reads
// are served from the open copy; a record change goes to the Handheld first and to the copy after,
// and closing a changed database has the Handheld store it whole. A Handheld must be attached
// before databases can be opened, and the controls at the end set up, inspect and reset that
// state.
constexpr uint32_t kDefaultMajor = 3;
constexpr uint32_t kDefaultMinor = 0;
constexpr unsigned kFirstHandle = 1;
constexpr unsigned kLastHandle = 255;

struct OpenDatabaseState {
  std::string name;
  // What the reads read: for a database opened to read, its records as the store reads them.
  std::unique_ptr<DatabaseReader> records;
  // Opened to write: the database that `records` holds, as the store keeps it, every change
  // made; null when opened to read.
  Database *database = nullptr;
  // Of database->records, once a write needs them (UniqueIdsOf).
  std::optional<std::set<uint32_t>> uniqueIds;
  uint32_t openedModificationNumber = 0;
  // Set by the first kept change; CloseDatabase has the Handheld store the database only when this
  // is true.
  bool changed = false;
};

// A failure to hand out in place of running an operation. It is not used up when it strikes: it
// stays until the injections are cleared or the state is reset.
struct Injection {
  std::optional<SyncOp> op; // none: any operation
  uint32_t k = 0;           // 0: every call
  int32_t code = 0;
};

struct SyncManagerState {
  // Not owned: nothing here deletes it, so the caller must keep it alive while it is attached.
  Handheld *handheld = nullptr;
  uint32_t major = kDefaultMajor;
  uint32_t minor = kDefaultMinor;
  bool registered = false;
  // Keyed by handle. A map keeps its entries in place when others come and go, so a pointer from
  // FindOpen holds until that handle is erased.
  std::map<uint8_t, OpenDatabaseState> open;
  std::vector<Injection> injections;
  uint32_t calls = 0;
  std::map<SyncOp, uint32_t> callsOf;
  bool tracing = false;
  std::vector<SyncCall> trace;
  // Reasons the Handheld gave for failures, kept here because the caller of an operation receives
  // only a number.
  std::vector<std::string> problems;
};

SyncManagerState &State() {
  static SyncManagerState state;
  return state;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Takes the highest byte first: 0x44415441 gives "DATA".
std::string FourChars(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8)
    text.push_back(char(uint8_t(code >> shift)));
  return text;
}

// A name argument as the trace shows it; at most 32 characters are read.
std::string Quoted(const char *name) {
  if (name == nullptr)
    return "(null)";
  // The bound keeps the trace from running through a name that lacks its NUL, since this text is
  // made before the name is checked.
  return "\"" + std::string(name, strnlen(name, kMaxNameLength + 1)) + "\"";
}

// The code of the failure injected for this call, if one is due.
std::optional<int32_t> InjectedFailure(SyncOp op, uint32_t call, uint32_t callOfOp) {
  // The injections are tried in the order they were added, and the first that matches wins. One
  // without an operation is compared with the count over all operations, one with an operation
  // with that operation's own count.
  for (const Injection &injection : State().injections) {
    if (!injection.op && injection.k == call)
      return injection.code;
    // An empty op never equals a given operation, so an injection meant for any operation cannot
    // match here by accident.
    if (injection.op == op && (injection.k == 0 || injection.k == callOfOp))
      return injection.code;
  }
  return std::nullopt;
}

// The trace text of a call's arguments: given, or made by a function when the call is traced,
// for the calls made once a record or a database.
std::string ArgumentsText(const std::string &arguments) {
  return arguments;
}
// The constraint leaves plain strings and literals to the overload above; only something callable
// without arguments comes here.
template <std::invocable Make> std::string ArgumentsText(const Make &make) {
  return make();
}

// Runs one operation: counts it, answers an injected failure or runs `body`, and traces it.
// `body(returned)` gives the result and appends what it hands back to `returned`, which is
// kept only when the call is traced.
template <class Arguments, class Body>
int32_t Perform(SyncOp op, const Arguments &arguments, Body body) {
  // The operations are reached through C entry points, which an exception must not cross. A failed
  // allocation, for example, becomes kErrInternal; the call stays counted but may be missing from
  // the trace.
  try {
    SyncManagerState &state = State();
    // Counted before the injection is looked up, so the first call is number 1 and a call that is
    // made to fail still takes a number.
    uint32_t call = ++state.calls;
    uint32_t callOfOp = ++state.callsOf[op];
    std::string line;
    if (state.tracing) {
      // The text is made before the body runs, so it shows the arguments as the caller passed
      // them; a new record appears with id 0 here and its real id after the arrow. It also means
      // that the functions making the text must cope with null pointers themselves.
      std::string text = ArgumentsText(arguments);
      line = std::string(SyncOpName(op)) + (text.empty() ? "" : " ") + text;
    }
    // The body is skipped entirely, so an injected failure changes nothing: a close that is made
    // to fail this way leaves the database open.
    if (std::optional<int32_t> code = InjectedFailure(op, call, callOfOp)) {
      if (state.tracing)
        state.trace.push_back({op, *code, line + " -> " + std::to_string(*code) + " (injected)"});
      return *code;
    }
    std::string returned;
    int32_t result = body(returned);
    if (!state.tracing)
      return result;
    line += " -> " + std::to_string(result) + (returned.empty() ? "" : " ") + returned;
    state.trace.push_back({op, result, std::move(line)});
    return result;
  } catch (...) {
    return kErrInternal;
  }
}

void NoteProblem(const std::string &why) {
  State().problems.push_back(why);
}

// kOk, or the code for a name argument that is null or too long (read no further than 32).
int32_t CheckNameArgument(const char *name) {
  if (name == nullptr)
    return kErrBadArgument;
  // With a limit of 31, a length of 32 means no NUL was found in the first 32 characters, which is
  // too long whatever follows.
  if (strnlen(name, kMaxNameLength + 1) > kMaxNameLength)
    return kErrNameTooLong;
  return kOk;
}

bool IsOpen(const std::string &name) {
  for (const auto &entry : State().open)
    if (entry.second.name == name)
      return true;
  return false;
}

// The lowest free database handle, or 0 when all are in use.
uint8_t FreeHandle() {
  // The counter is wider than the handle on purpose: a uint8_t would wrap from 255 to 0 and the
  // loop would not end when all handles are taken.
  for (unsigned handle = kFirstHandle; handle <= kLastHandle; ++handle)
    if (State().open.count(uint8_t(handle)) == 0)
      return uint8_t(handle);
  return 0;
}

OpenDatabaseState *FindOpen(uint8_t handle) {
  auto found = State().open.find(handle);
  return found == State().open.end() ? nullptr : &found->second;
}

// Finds the open database a record descriptor names: kOk with *entry set, kErrBadArgument for
// no descriptor, kErrBadHandle, or kErrReadOnly when `forWriting` and it was opened to read.
int32_t FindOpenFor(const RecordDescriptor *record, bool forWriting, OpenDatabaseState **entry) {
  if (record == nullptr)
    return kErrBadArgument;
  *entry = FindOpen(record->dbHandle);
  if (*entry == nullptr)
    return kErrBadHandle;
  if (forWriting && (*entry)->database == nullptr)
    return kErrReadOnly;
  return kOk;
}

// Makes database `name` open for reading under a free handle, its reads reading `records`;
// returns the handle, 0 when none is free.
uint8_t OpenHandle(const std::string &name, std::unique_ptr<DatabaseReader> records) {
  uint8_t handle = FreeHandle();
  if (handle == 0)
    return 0;
  OpenDatabaseState &entry = State().open[handle];
  entry.name = name;
  entry.records = std::move(records);
  return handle;
}

// Makes `database` open for writing under a free handle; returns the handle, 0 when none is
// free.
uint8_t OpenToWrite(Database database) {
  auto held = std::make_unique<HeldDatabase>(std::move(database));
  Database &whole = held->database();
  uint8_t handle = OpenHandle(whole.name, std::move(held));
  if (handle != 0) {
    OpenDatabaseState &entry = State().open[handle];
    entry.database = &whole;
    entry.openedModificationNumber = whole.modificationNumber;
  }
  return handle;
}

// The unique ids of the open database's records, gathered at the first call.
std::set<uint32_t> &UniqueIdsOf(OpenDatabaseState &entry) {
  if (!entry.uniqueIds) {
    entry.uniqueIds.emplace();
    for (const Record &record : entry.database->records)
      entry.uniqueIds->insert(record.uniqueId);
  }
  return *entry.uniqueIds;
}

// The next unique id from the database's seed that no record has: 24 bits, never 0. Returns 0
// when every id is taken.
uint32_t FreshUniqueId(OpenDatabaseState &entry) {
  const std::set<uint32_t> &taken = UniqueIdsOf(entry);
  uint32_t id = entry.database->uniqueIdSeed & kMaxUniqueId;
  for (uint32_t tries = 0; tries <= kMaxUniqueId; ++tries, id = (id + 1) & kMaxUniqueId) {
    if (id != 0 && taken.count(id) == 0)
      return id;
  }
  return 0;
}

// Has the store keep `change` to the open database, then makes it in the open copy; on failure
// the copy is as it was. The first change after the open grows the modification number by one;
// every change sets the modification date to now.
int32_t KeepChange(OpenDatabaseState &entry, RecordChange change) {
  change.modificationNumber = entry.openedModificationNumber + 1;
  change.modificationDate = PalmNow();
  std::string why;
  if (int32_t result = State().handheld->ChangeRecord(entry.name, change, &why); result != kOk) {
    NoteProblem(why);
    return result;
  }
  uint32_t id = change.record.uniqueId;
  bool removed = change.remove;
  ApplyRecordChange(std::move(change), entry.database, &why);
  if (removed)
    UniqueIdsOf(entry).erase(id);
  else
    UniqueIdsOf(entry).insert(id);
  entry.changed = true;
  return kOk;
}

bool HasRecord(const OpenDatabaseState &entry, uint32_t id) {
  return entry.records->indexOf(id) < entry.records->recordCount();
}

// Reads the open database's record at `index` into *record: kOk, kErrNoSuchRecord past the last
// one, or the store's code for a file that it cannot read (the problem noted).
int32_t ReadAt(OpenDatabaseState &entry, size_t index, RecordView *record) {
  if (index >= entry.records->recordCount())
    return kErrNoSuchRecord;
  std::string why;
  int32_t result = entry.records->read(index, record, &why);
  if (result != kOk)
    NoteProblem(why);
  return result;
}

// Hands `record` to the caller through the descriptor: at most bufferSize bytes, the whole size.
int32_t CopyOut(const RecordView &record, RecordDescriptor *descriptor, std::string &returned) {
  if (descriptor->buffer == nullptr && descriptor->bufferSize != 0)
    return kErrBadArgument;
  size_t copied = std::min<size_t>(record.data.size(), descriptor->bufferSize);
  if (copied != 0)
    std::memcpy(descriptor->buffer, record.data.data(), copied);
  descriptor->recordSize = uint32_t(record.data.size());
  descriptor->recordId = record.uniqueId;
  descriptor->attributes = record.attributes;
  if (State().tracing)
    returned =
        "id=" + std::to_string(record.uniqueId) + " size=" + std::to_string(record.data.size());
  return kOk;
}

std::string ReadArguments(const RecordDescriptor *record, bool byIndex) {
  if (record == nullptr)
    return "(null)";
  return "handle=" + std::to_string(record->dbHandle) +
         (byIndex ? " index=" + std::to_string(record->recordIndex)
                  : " id=" + std::to_string(record->recordId)) +
         " capacity=" + std::to_string(record->bufferSize);
}

} // namespace

int32_t RegisterConduit(uint32_t *handle) {
  return Perform(SyncOp::RegisterConduit, "", [&](std::string &returned) {
    if (handle == nullptr)
      return kErrBadArgument;
    // Only one registration exists at a time; a second one fails until UnregisterConduit ends the
    // first. The other operations do not ask whether it was made.
    if (State().registered)
      return kErrRegistered;
    State().registered = true;
    *handle = kRegistrationHandle;
    returned = "handle=" + std::to_string(kRegistrationHandle);
    return kOk;
  });
}

int32_t UnregisterConduit(uint32_t handle) {
  return Perform(SyncOp::UnregisterConduit, "handle=" + std::to_string(handle), [&](std::string &) {
    // Having no registration is reported ahead of a wrong handle, so a second unregister gives
    // kErrNotRegistered even with the right handle.
    if (!State().registered)
      return kErrNotRegistered;
    if (handle != kRegistrationHandle)
      return kErrBadHandle;
    State().registered = false;
    return kOk;
  });
}

int32_t GetApiVersion(uint32_t *major, uint32_t *minor) {
  return Perform(SyncOp::GetApiVersion, "", [&](std::string &returned) {
    if (major == nullptr || minor == nullptr)
      return kErrBadArgument;
    *major = State().major;
    *minor = State().minor;
    returned = "version=" + std::to_string(*major) + "." + std::to_string(*minor);
    return kOk;
  });
}

int32_t OpenDatabase(const char *name, int32_t card, uint8_t *handle, int32_t mode) {
  auto arguments = [&] {
    return "name=" + Quoted(name) + " card=" + std::to_string(card) +
           " mode=" + Hex(uint32_t(mode));
  };
  return Perform(SyncOp::OpenDatabase, arguments, [&](std::string &returned) {
    if (int32_t result = CheckNameArgument(name); result != kOk)
      return result;
    if (handle == nullptr || card != 0 || (mode != kSyncModeRead && mode != kSyncModeReadWrite))
      return kErrBadArgument;
    if (State().handheld == nullptr)
      return kErrNoHandheld;
    if (IsOpen(name))
      return kErrDatabaseOpen;
    if (FreeHandle() == 0)
      return kErrTooManyOpen;
    // A database opened to read is read from the store as its records are asked for; one opened
    // to write is held whole.
    std::unique_ptr<DatabaseReader> reader;
    Database database;
    std::string why;
    bool toRead = mode == kSyncModeRead;
    int32_t result = toRead ? State().handheld->OpenToRead(name, &reader, &why)
                            : State().handheld->LoadDatabase(name, &database, &why);
    if (result != kOk) {
      if (result != kErrNoSuchDatabase)
        NoteProblem(why);
      return result;
    }
    *handle = toRead ? OpenHandle(name, std::move(reader)) : OpenToWrite(std::move(database));
    if (State().tracing)
      returned = "handle=" + std::to_string(*handle);
    return kOk;
  });
}

int32_t CreateDatabase(CreateDescriptor *create) {
  auto arguments = [&]() -> std::string {
    if (create == nullptr)
      return "(null)";
    return "name=\"" + std::string(create->name, strnlen(create->name, sizeof create->name)) +
           "\" creator=" + FourChars(create->creator) + " type=" + FourChars(create->type) +
           " flags=" + std::to_string(create->flags) +
           " version=" + std::to_string(create->version);
  };
  return Perform(SyncOp::CreateDatabase, arguments, [&](std::string &returned) {
    if (create == nullptr || create->card != 0)
      return kErrBadArgument;
    if (std::memchr(create->name, '\0', sizeof create->name) == nullptr)
      return kErrNameTooLong;
    if (State().handheld == nullptr)
      return kErrNoHandheld;
    std::string name = create->name;
    if (IsOpen(name) || State().handheld->HasDatabase(name))
      return kErrDatabaseExists;
    if (FreeHandle() == 0)
      return kErrTooManyOpen;
    Database database;
    database.name = name;
    database.attributes = uint16_t(create->flags);
    database.version = create->version;
    database.creationDate = database.modificationDate = PalmNow();
    database.type = create->type;
    database.creator = create->creator;
    database.uniqueIdSeed = NewUniqueIdSeed();
    std::string why;
    if (int32_t result = State().handheld->CreateDatabase(database, &why); result != kOk) {
      NoteProblem(why);
      return result;
    }
    create->dbHandle = OpenToWrite(std::move(database));
    if (State().tracing)
      returned = "handle=" + std::to_string(create->dbHandle);
    return kOk;
  });
}

int32_t CloseDatabase(uint8_t handle) {
  auto arguments = [&] { return "handle=" + std::to_string(handle); };
  return Perform(SyncOp::CloseDatabase, arguments, [&](std::string &) {
    OpenDatabaseState *entry = FindOpen(handle);
    if (entry == nullptr)
      return kErrBadHandle;
    int32_t result = kOk;
    if (entry->changed) {
      Database &database = *entry->database;
      database.modificationDate = PalmNow();
      std::string why;
      result = State().handheld->StoreDatabase(database, &why);
      if (result != kOk)
        NoteProblem(why + " (the changes made are kept all the same)");
    }
    State().open.erase(handle);
    return result;
  });
}

int32_t DeleteDatabase(const char *name, int32_t card) {
  auto arguments = [&] { return "name=" + Quoted(name) + " card=" + std::to_string(card); };
  return Perform(SyncOp::DeleteDatabase, arguments, [&](std::string &) {
    if (int32_t result = CheckNameArgument(name); result != kOk)
      return result;
    if (card != 0)
      return kErrBadArgument;
    if (State().handheld == nullptr)
      return kErrNoHandheld;
    // An open database has to be closed first, since its handle would otherwise go on sending
    // changes to a database that is gone.
    if (IsOpen(name))
      return kErrDatabaseOpen;
    // A file that does not load is left as it is, like every use of it.
    Database database;
    std::string why;
    // The loaded content is thrown away; only the result matters, and it decides whether the
    // removal is tried.
    int32_t result = State().handheld->LoadDatabase(name, &database, &why);
    if (result == kOk)
      result = State().handheld->RemoveDatabase(name, &why);
    if (result != kOk && result != kErrNoSuchDatabase)
      NoteProblem(why);
    return result;
  });
}

int32_t GetRecordCount(uint8_t handle, uint16_t *count) {
  auto arguments = [&] { return "handle=" + std::to_string(handle); };
  return Perform(SyncOp::GetRecordCount, arguments, [&](std::string &returned) {
    OpenDatabaseState *entry = FindOpen(handle);
    if (entry == nullptr)
      return kErrBadHandle;
    if (count == nullptr)
      return kErrBadArgument;
    *count = uint16_t(entry->records->recordCount());
    if (State().tracing)
      returned = "count=" + std::to_string(*count);
    return kOk;
  });
}

int32_t WriteRecord(RecordDescriptor *record) {
  auto arguments = [&]() -> std::string {
    if (record == nullptr)
      return "(null)";
    return "handle=" + std::to_string(record->dbHandle) +
           " id=" + std::to_string(record->recordId) + " attributes=" + Hex(record->attributes) +
           " size=" + std::to_string(record->recordSize);
  };
  return Perform(SyncOp::WriteRecord, arguments, [&](std::string &returned) {
    OpenDatabaseState *entry = nullptr;
    if (int32_t result = FindOpenFor(record, true, &entry); result != kOk)
      return result;
    if (record->buffer == nullptr && record->recordSize != 0)
      return kErrBadArgument;
    RecordChange change;
    change.record = {
        record->recordId, record->attributes,
        std::string(reinterpret_cast<const char *>(record->buffer), record->recordSize)};
    change.uniqueIdSeed = entry->database->uniqueIdSeed;
    if (record->recordId != 0) {
      if (!HasRecord(*entry, record->recordId))
        return kErrNoSuchRecord;
      return KeepChange(*entry, std::move(change));
    }
    if (entry->database->records.size() >= kMaxRecords)
      return kErrDatabaseFull;
    uint32_t id = FreshUniqueId(*entry);
    if (id == 0)
      return kErrDatabaseFull;
    change.record.uniqueId = id;
    change.uniqueIdSeed = id + 1;
    if (int32_t result = KeepChange(*entry, std::move(change)); result != kOk)
      return result;
    record->recordId = id;
    if (State().tracing)
      returned = "id=" + std::to_string(id);
    return kOk;
  });
}

int32_t DeleteRecord(RecordDescriptor *record) {
  auto arguments = [&]() -> std::string {
    if (record == nullptr)
      return "(null)";
    return "handle=" + std::to_string(record->dbHandle) + " id=" + std::to_string(record->recordId);
  };
  return Perform(SyncOp::DeleteRecord, arguments, [&](std::string &) {
    OpenDatabaseState *entry = nullptr;
    if (int32_t result = FindOpenFor(record, true, &entry); result != kOk)
      return result;
    if (!HasRecord(*entry, record->recordId))
      return kErrNoSuchRecord;
    RecordChange change;
    change.remove = true;
    change.record.uniqueId = record->recordId;
    change.uniqueIdSeed = entry->database->uniqueIdSeed;
    return KeepChange(*entry, std::move(change));
  });
}

int32_t ReadRecordById(RecordDescriptor *record) {
  return Perform(
      SyncOp::ReadRecordById, [&] { return ReadArguments(record, false); },
      [&](std::string &returned) {
        OpenDatabaseState *entry = nullptr;
        if (int32_t result = FindOpenFor(record, false, &entry); result != kOk)
          return result;
        RecordView found;
        if (int32_t result = ReadAt(*entry, entry->records->indexOf(record->recordId), &found);
            result != kOk)
          return result;
        return CopyOut(found, record, returned);
      });
}

int32_t ReadRecordByIndex(RecordDescriptor *record) {
  return Perform(
      SyncOp::ReadRecordByIndex, [&] { return ReadArguments(record, true); },
      [&](std::string &returned) {
        OpenDatabaseState *entry = nullptr;
        if (int32_t result = FindOpenFor(record, false, &entry); result != kOk)
          return result;
        RecordView found;
        if (int32_t result = ReadAt(*entry, record->recordIndex, &found); result != kOk)
          return result;
        return CopyOut(found, record, returned);
      });
}

// The controls.

const char *SyncOpName(SyncOp op) {
  switch (op) {
  case SyncOp::RegisterConduit:
    return "SyncRegisterConduit";
  case SyncOp::UnregisterConduit:
    return "SyncUnregisterConduit";
  case SyncOp::GetApiVersion:
    return "SyncGetAPIVersion";
  case SyncOp::OpenDatabase:
    return "SyncOpenDatabase";
  case SyncOp::CreateDatabase:
    return "SyncCreateDatabase";
  case SyncOp::CloseDatabase:
    return "SyncCloseDatabase";
  case SyncOp::DeleteDatabase:
    return "SyncDeleteDatabase";
  case SyncOp::GetRecordCount:
    return "SyncGetDBRecordCount";
  case SyncOp::WriteRecord:
    return "SyncWriteRecord";
  case SyncOp::DeleteRecord:
    return "SyncDeleteRecord";
  case SyncOp::ReadRecordById:
    return "SyncReadRecordById";
  case SyncOp::ReadRecordByIndex:
    return "SyncReadRecordByIndex";
  }
  return "Sync?";
}

void AttachHandheld(Handheld *handheld) {
  // The open copies belong to the previous Handheld and are dropped without StoreDatabase being
  // called, so their handles stop working. Close them first if the store is to fold their changes
  // in.
  State().open.clear();
  State().handheld = handheld;
}

Handheld *AttachedHandheld() {
  return State().handheld;
}

void SetSyncApiVersion(uint32_t major, uint32_t minor) {
  State().major = major;
  State().minor = minor;
}

// k counts from the last reset, not from this call: after 5 calls, k = 7 strikes the second one
// from now.
void InjectFailureAtCall(uint32_t k, int32_t code) {
  State().injections.push_back({std::nullopt, k, code});
}

void InjectFailure(SyncOp op, int32_t code) {
  State().injections.push_back({op, 0, code});
}

void InjectFailureAtCall(SyncOp op, uint32_t k, int32_t code) {
  State().injections.push_back({op, k, code});
}

void ClearInjectedFailures() {
  State().injections.clear();
}

void SetSyncTracing(bool on) {
  // Switching tracing off keeps the lines gathered so far; only a reset discards them. Calls are
  // counted either way.
  State().tracing = on;
}

uint32_t SyncCallCount() {
  return State().calls;
}

std::vector<SyncCall> SyncTrace() {
  return State().trace;
}

std::vector<std::string> SyncTraceLines() {
  std::vector<std::string> lines;
  for (const SyncCall &call : State().trace)
    lines.push_back(call.line);
  return lines;
}

std::vector<std::string> SyncProblems() {
  return State().problems;
}

std::vector<uint8_t> OpenDatabaseHandles() {
  std::vector<uint8_t> handles;
  for (const auto &entry : State().open)
    handles.push_back(entry.first);
  return handles;
}

int32_t CloseOpenDatabases() {
  int32_t first = kOk;
  // Walks a separate list of handles, because CloseDatabase erases from the map. These closes are
  // ordinary operations: they are counted and traced, and can meet injected failures. A failure
  // does not stop the loop, and the first code is the one returned.
  for (uint8_t handle : OpenDatabaseHandles())
    if (int32_t result = CloseDatabase(handle); result != kOk && first == kOk)
      first = result;
  return first;
}

void ResetSyncManager() {
  // Also detaches the Handheld and drops the open databases without storing them, so a new
  // Handheld must be attached before the next open.
  State() = SyncManagerState();
}

} // namespace palm
