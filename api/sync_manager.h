// The Sync Manager operations as the conduit calls them: the conduit's only way to the handheld.
//
// On Windows these are imported from SYNC20.dll, by ordinal except for the two named ones
// (SYNC20.def); elsewhere they come from the stand-in shared library of palm/. Every
// operation returns 0 for success or the Sync Manager's own error code, which callers hand
// upward unchanged; the one code the conduit interprets is kSyncErrDatabaseExists.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define HOTSYNC_CALL __cdecl
#else
#define HOTSYNC_CALL
#endif

// Open modes.
constexpr int32_t kSyncModeRead = 0x80;
constexpr int32_t kSyncModeReadWrite = 0xC0;

// The create operation's answer when a database of that name exists already.
constexpr int32_t kSyncErrDatabaseExists = 0x400B;

// Attribute byte of every record the conduit writes: the record's dirty bit.
constexpr uint8_t kRecordAttrDirty = 0x40;

#pragma pack(push, 1)

// The record descriptor through which every record operation passes its arguments and
// results. Packed, little-endian; 28 bytes in the 32-bit build (the 64-bit build keeps the
// field order with a pointer-sized buffer field).
struct RecordDescriptor {
  uint8_t dbHandle;    // in, always
  uint32_t recordId;   // in: read by id, write (0 = new record), delete; out: read by index, new write
  uint16_t recordIndex;  // in: read by index
  uint8_t attributes;    // in: write, always kRecordAttrDirty
  uint8_t unused[6];     // zero in every descriptor the conduit builds
  uint32_t recordSize;   // before a read: capacity; before a write: bytes to write; after a read: length
  uint16_t bufferSize;   // before a read: capacity
  uint8_t *buffer;       // the record bytes
  uint32_t reserved;     // as unused
};

// The database creation descriptor. Packed, 52 bytes.
struct CreateDescriptor {
  uint8_t dbHandle;  // out: handle of the new database, left open
  uint32_t creator;  // four-character code, first character in the most significant byte
  uint32_t flags;
  uint8_t card;
  char name[32];     // NUL-terminated, rest zero
  uint32_t type;
  uint16_t version;
  uint32_t reserved;
};

#pragma pack(pop)

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RecordDescriptor) == 28);
static_assert(offsetof(RecordDescriptor, dbHandle) == 0);
static_assert(offsetof(RecordDescriptor, recordId) == 1);
static_assert(offsetof(RecordDescriptor, recordIndex) == 5);
static_assert(offsetof(RecordDescriptor, attributes) == 7);
static_assert(offsetof(RecordDescriptor, unused) == 8);
static_assert(offsetof(RecordDescriptor, recordSize) == 14);
static_assert(offsetof(RecordDescriptor, bufferSize) == 18);
static_assert(offsetof(RecordDescriptor, buffer) == 20);
static_assert(offsetof(RecordDescriptor, reserved) == 24);

static_assert(sizeof(CreateDescriptor) == 52);
static_assert(offsetof(CreateDescriptor, dbHandle) == 0);
static_assert(offsetof(CreateDescriptor, creator) == 1);
static_assert(offsetof(CreateDescriptor, flags) == 5);
static_assert(offsetof(CreateDescriptor, card) == 9);
static_assert(offsetof(CreateDescriptor, name) == 10);
static_assert(offsetof(CreateDescriptor, type) == 42);
static_assert(offsetof(CreateDescriptor, version) == 46);
static_assert(offsetof(CreateDescriptor, reserved) == 48);
#endif

// Packs a four-character code ("WTRY", "Data") with its first character most significant.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
         uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

extern "C" {

// Ordinal 22. Registers the conduit for this HotSync; *handle is set to 0 by the caller.
int32_t HOTSYNC_CALL SyncRegisterConduit(uint32_t *handle);
// Ordinal 23. Unregisters; the result is not used.
int32_t HOTSYNC_CALL SyncUnregisterConduit(uint32_t handle);
// By name. Version of the Sync Manager interface.
int32_t HOTSYNC_CALL SyncGetAPIVersion(uint32_t *major, uint32_t *minor);
// Ordinal 26. Opens a database by name on a memory card in kSyncModeRead or kSyncModeReadWrite.
int32_t HOTSYNC_CALL SyncOpenDatabase(const char *name, int32_t card, uint8_t *handle,
                                      int32_t mode);
// Ordinal 27. Creates a database and leaves it open; kSyncErrDatabaseExists if the name is taken.
int32_t HOTSYNC_CALL SyncCreateDatabase(CreateDescriptor *create);
// Ordinal 28. Closes a database.
int32_t HOTSYNC_CALL SyncCloseDatabase(uint8_t handle);
// Ordinal 29. Deletes a (closed) database by name.
int32_t HOTSYNC_CALL SyncDeleteDatabase(const char *name, int32_t card);
// By name. Number of records of an open database.
int32_t HOTSYNC_CALL SyncGetDBRecordCount(uint8_t handle, uint16_t *count);
// Ordinal 32. Writes a record: recordId 0 adds one and returns its new id.
int32_t HOTSYNC_CALL SyncWriteRecord(RecordDescriptor *record);
// Ordinal 33. Deletes the record of recordId.
int32_t HOTSYNC_CALL SyncDeleteRecord(RecordDescriptor *record);
// Ordinal 35. Reads the record of recordId.
int32_t HOTSYNC_CALL SyncReadRecordById(RecordDescriptor *record);
// Ordinal 36. Reads the record at recordIndex and returns its id.
int32_t HOTSYNC_CALL SyncReadRecordByIndex(RecordDescriptor *record);

} // extern "C"
