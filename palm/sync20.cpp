// SYNC20: the Sync Manager operations under the names (and, on Windows, the ordinals of
// api/SYNC20.def) that the conduit imports; each hands over to palmcore.
#include "api/sync_manager.h"
#include "palm/sync_manager.h"

#if defined(_WIN32)
#define SYNC20_EXPORT
#else
// Gives the conduit a set of C-linkage functions, each of which passes its arguments unchanged to
// one palmcore function and returns that function's result code as it is. Nothing is checked,
// converted or remembered here, so handles, open databases and argument rules are all palmcore's
// concern. A change to a signature must be made to match what conduits were built against, since C
// linkage carries no parameter types that would expose a mismatch.
#define SYNC20_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncRegisterConduit(uint32_t *handle) {
  return palm::RegisterConduit(handle);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncUnregisterConduit(uint32_t handle) {
  return palm::UnregisterConduit(handle);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncGetAPIVersion(uint32_t *major, uint32_t *minor) {
  return palm::GetApiVersion(major, minor);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncOpenDatabase(const char *name, int32_t card, uint8_t *handle,
                                                    int32_t mode) {
  return palm::OpenDatabase(name, card, handle, mode);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncCreateDatabase(CreateDescriptor *create) {
  return palm::CreateDatabase(create);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncCloseDatabase(uint8_t handle) {
  return palm::CloseDatabase(handle);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncDeleteDatabase(const char *name, int32_t card) {
  return palm::DeleteDatabase(name, card);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncGetDBRecordCount(uint8_t handle, uint16_t *count) {
  return palm::GetRecordCount(handle, count);
}

// The caller's own descriptor is handed on by pointer, so whatever palmcore writes into it is what
// the conduit sees.
SYNC20_EXPORT int32_t HOTSYNC_CALL SyncWriteRecord(RecordDescriptor *record) {
  return palm::WriteRecord(record);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncDeleteRecord(RecordDescriptor *record) {
  return palm::DeleteRecord(record);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncReadRecordById(RecordDescriptor *record) {
  return palm::ReadRecordById(record);
}

SYNC20_EXPORT int32_t HOTSYNC_CALL SyncReadRecordByIndex(RecordDescriptor *record) {
  return palm::ReadRecordByIndex(record);
}

} // extern "C"
