// What the host and the tests do to the stand-in Sync Manager: attach a handheld, set the API
// version, inject failures, read the call trace, reset.
//
// Trace lines read "<C name> <arguments> -> <result>" followed by what the call returned:
//   SyncOpenDatabase name="WebTrayDBMain" card=0 mode=0xC0 -> 0 handle=1
//   SyncReadRecordByIndex handle=1 index=0 capacity=64 -> 0 id=5 size=47
//   SyncWriteRecord handle=1 id=0 attributes=0x40 size=12 -> 0 id=7
//   SyncCreateDatabase name="WebTrayAB" creator=WTRY type=Data flags=8 version=1 -> 16395
// The result is decimal; an injected one is followed by " (injected)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palm/handheld.h"
#include "palm/palm_api.h"

namespace palm {

enum class SyncOp {
  RegisterConduit,
  UnregisterConduit,
  GetApiVersion,
  OpenDatabase,
  CreateDatabase,
  CloseDatabase,
  DeleteDatabase,
  GetRecordCount,
  WriteRecord,
  DeleteRecord,
  ReadRecordById,
  ReadRecordByIndex,
};

// The operation's C name, "SyncOpenDatabase".
PALM_API const char *SyncOpName(SyncOp op);

struct SyncCall {
  SyncOp op;
  int32_t result;
  std::string line; // the trace line
};

// The store the operations work on; not owned, nullptr to detach. Open databases are
// forgotten without a close: the store keeps what their changes were answered 0 for, as it
// would after a crash.
PALM_API void AttachHandheld(Handheld *handheld);
PALM_API Handheld *AttachedHandheld();

PALM_API void SetSyncApiVersion(uint32_t major, uint32_t minor);

// Injected failures: the call does nothing but answer `code` (and trace it). Counts start at
// 1 and include every call since the last reset, failed ones too.
// The k-th call of any operation.
PALM_API void InjectFailureAtCall(uint32_t k, int32_t code);
// Every call of `op`.
PALM_API void InjectFailure(SyncOp op, int32_t code);
// The k-th call of `op`.
PALM_API void InjectFailureAtCall(SyncOp op, uint32_t k, int32_t code);
PALM_API void ClearInjectedFailures();

// Tracing: off after a reset, so that a HotSync of many records keeps no lines it is not asked
// for; the calls are counted either way.
PALM_API void SetSyncTracing(bool on);
// The calls made since the last reset, traced or not.
PALM_API uint32_t SyncCallCount();

PALM_API std::vector<SyncCall> SyncTrace();
// The trace's lines alone, in order.
PALM_API std::vector<std::string> SyncTraceLines();

// The store's messages for failures it met (a malformed file, a change or a close it could not
// write), in order; each names the file. A database that is not there is no failure of the
// store.
PALM_API std::vector<std::string> SyncProblems();

// Handles of the databases open now, ascending.
PALM_API std::vector<uint8_t> OpenDatabaseHandles();

// Closes every open database as CloseDatabase does; returns kOk or the first failure.
PALM_API int32_t CloseOpenDatabases();

// Back to the start: no handheld, nothing open or registered, version 3.0, no injected
// failures, no tracing, empty trace and problems.
PALM_API void ResetSyncManager();

} // namespace palm
