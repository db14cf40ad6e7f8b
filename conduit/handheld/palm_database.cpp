// The self-closing database handle and the checked record read.
#include "conduit/handheld/palm_database.h"

int32_t PalmDatabase::open(const char *name, int32_t mode) {
  // Without this, a handle still open would be overwritten and never closed.
  close();
  int32_t result = SyncOpenDatabase(name ? name : "", 0, &handle_, mode);
  open_ = result == 0;
  return result;
}

void PalmDatabase::adopt(uint8_t handle) {
  close();
  handle_ = handle;
  open_ = true;
}

void PalmDatabase::close() {
  if (!open_)
    return;
  SyncCloseDatabase(handle_);
  open_ = false;
}

int32_t ReadWholeRecord(RecordReader read, RecordDescriptor &record) {
  // Kept before the read, which puts the record's length in recordSize: a capacity of 47 and a
  // length of 48 give kConduitFailure.
  const uint32_t capacity = record.bufferSize;
  int32_t result = read(&record);
  if (result != 0)
    return result;
  if (record.recordSize > capacity)
    return kConduitFailure;
  return 0;
}
