// An open handheld database that closes itself, and the checked record read that both
// handheld passes use.
#pragma once

#include <cstdint>

#include "api/sync_manager.h"

// The conduit's own failure code: what a pass finds wrong by itself (a record larger than its
// buffer, a header it cannot use, exhausted memory).
constexpr int32_t kConduitFailure = 0x4001;

// A database handle of the Sync Manager, closed on every path out of the scope that opened it.
class PalmDatabase {
public:
  PalmDatabase() = default;
  PalmDatabase(const PalmDatabase &) = delete;
  PalmDatabase &operator=(const PalmDatabase &) = delete;
  ~PalmDatabase() { close(); }

  // Opens name on card 0 in mode (kSyncModeRead or kSyncModeReadWrite); the Sync Manager's
  // result, 0 when open.
  int32_t open(const char *name, int32_t mode);
  // Takes over a handle that the create operation left open.
  void adopt(uint8_t handle);
  void close();

  bool isOpen() const { return open_; }
  uint8_t handle() const { return handle_; }

private:
  uint8_t handle_ = 0;
  bool open_ = false;
};

// A record read of the Sync Manager: SyncReadRecordByIndex or SyncReadRecordById.
using RecordReader = int32_t(HOTSYNC_CALL *)(RecordDescriptor *);

// Reads a record through read into the descriptor's buffer, whose capacity the caller has put
// in recordSize and bufferSize.
// 0 when the whole record is in the buffer; the Sync Manager's code when the call fails;
// kConduitFailure when the record is larger than the buffer.
int32_t ReadWholeRecord(RecordReader read, RecordDescriptor &record);
