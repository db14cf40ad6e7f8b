// The stand-in Sync Manager: every operation of the conduit's contract over the attached
// Handheld. The SYNC20 shim exports these under the contract's names and ordinals.
//
// Database handles run from 1 to 255, the lowest free one first. A database opened to write is
// read from the store whole when it is opened; one opened to read is read as its records are
// asked for (Handheld::OpenToRead), the store refusing at the open every file that it would
// refuse whole. Every record write or delete is handed to the store at once
// (Handheld::ChangeRecord) and answered 0 only once the store keeps it; a created database is
// written at once. The first change after an open grows the database's modification number by
// one and every change sets its modification date to now. A database closed after a change is
// written back whole, which folds the changes into its file. Every operation answers an
// injected failure when one is due (sync_manager_control.h), records one trace line, and never
// lets an exception out.
#pragma once

#include <cstdint>

#include "api/sync_manager.h"
#include "palm/palm_api.h"

namespace palm {

// The one registration handle the Sync Manager gives out.
constexpr uint32_t kRegistrationHandle = 1;

// kOk and *handle = kRegistrationHandle; kErrRegistered while registered already.
PALM_API int32_t RegisterConduit(uint32_t *handle);
// kOk; kErrNotRegistered when nothing is registered, kErrBadHandle for another handle.
PALM_API int32_t UnregisterConduit(uint32_t handle);
// The version set by SetSyncApiVersion (3.0 at first).
PALM_API int32_t GetApiVersion(uint32_t *major, uint32_t *minor);
// Opens `name` on card 0 in mode kSyncModeRead or kSyncModeReadWrite. kErrNoSuchDatabase,
// kErrNameTooLong, kErrBadName, kErrDatabaseOpen, kErrMalformedFile, kErrTooManyOpen,
// kErrBadArgument (card, mode, null pointer), kErrNoHandheld.
PALM_API int32_t OpenDatabase(const char *name, int32_t card, uint8_t *handle, int32_t mode);
// Creates the database the descriptor names (attributes = flags, dates now, modification
// number 0), writes it and leaves it open for writing with its handle in create->dbHandle.
// kErrDatabaseExists when the name is taken; else as OpenDatabase, and kErrIo.
PALM_API int32_t CreateDatabase(CreateDescriptor *create);
// Closes the handle, writing the database whole when it changed. kErrBadHandle; kErrIo when
// the write failed (the handle is closed all the same and the store keeps the changes).
PALM_API int32_t CloseDatabase(uint8_t handle);
// Removes a closed database. kErrNoSuchDatabase, kErrDatabaseOpen, kErrMalformedFile (the
// file is left as it is), kErrBadName, kErrNameTooLong, kErrBadArgument, kErrIo.
PALM_API int32_t DeleteDatabase(const char *name, int32_t card);
// *count = the number of records. kErrBadHandle, kErrBadArgument.
PALM_API int32_t GetRecordCount(uint8_t handle, uint16_t *count);
// recordId 0 appends a record (it becomes the last index) with a fresh unique id, returned in
// recordId: the first id from the database's unique-id seed on that no record has, skipping 0
// and wrapping at 24 bits; the seed then moves past it. A database the Sync Manager creates
// starts its seed at 1. Any other recordId replaces the data and attributes of the record of
// that id. recordSize bytes are taken from buffer.
// kErrBadHandle, kErrReadOnly, kErrNoSuchRecord, kErrDatabaseFull, kErrBadArgument; the
// store's code (kErrIo) when it cannot keep the change, and then nothing changed.
PALM_API int32_t WriteRecord(RecordDescriptor *record);
// Deletes the record of recordId. kErrBadHandle, kErrReadOnly, kErrNoSuchRecord; the store's
// code (kErrIo) when it cannot keep the change, and then nothing changed.
PALM_API int32_t DeleteRecord(RecordDescriptor *record);
// Reading: copies at most bufferSize bytes (the capacity) into buffer and sets recordSize to
// the record's whole length, recordId and attributes to the record's; a record longer than
// the buffer is answered kOk with that larger recordSize and only bufferSize bytes written.
// Reads the record of recordId. kErrBadHandle, kErrNoSuchRecord, kErrBadArgument; for a
// database opened to read, the store's kErrMalformedFile when its file was cut since the open
// and kErrIo when it cannot be read (the problem noted).
PALM_API int32_t ReadRecordById(RecordDescriptor *record);
// Reads the record at recordIndex (0 first, in the database's record order).
PALM_API int32_t ReadRecordByIndex(RecordDescriptor *record);

} // namespace palm
