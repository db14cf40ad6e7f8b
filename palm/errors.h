// The result codes of the stand-in Sync Manager and handheld store, all in one place.
//
// 0 is success. The codes lie in 0x4100..0x41FF, clear of the create operation's
// kSyncErrDatabaseExists (0x400B) and of the conduit's own failure code 0x4001.
#pragma once

#include <cstdint>

#include "palm/palm_api.h"

namespace palm {

constexpr int32_t kOk = 0;
// The create operation's answer when a database of that name exists (the contract's code).
constexpr int32_t kErrDatabaseExists = 0x400B;

constexpr int32_t kErrNoSuchDatabase = 0x4101; // no database of that name on the handheld
constexpr int32_t kErrBadHandle = 0x4102;      // a database or registration handle not open
constexpr int32_t kErrNoSuchRecord = 0x4103;   // no record of that id, or an index past the end
constexpr int32_t kErrReadOnly = 0x4104;       // a change to a database opened in read mode
constexpr int32_t kErrNameTooLong = 0x4105;    // a database name of more than 31 characters
constexpr int32_t kErrBadName = 0x4106;        // an empty name, or one no file may carry
constexpr int32_t kErrDatabaseOpen = 0x4107;   // the database is open already
constexpr int32_t kErrMalformedFile = 0x4108;  // the database's file is not a sound .pdb
constexpr int32_t kErrIo = 0x4109;             // the store could not read or write a file
constexpr int32_t kErrBadArgument = 0x410A;    // a null pointer, a card other than 0, a bad mode
constexpr int32_t kErrTooManyOpen = 0x410B;    // every database handle is in use
constexpr int32_t kErrDatabaseFull = 0x410C;   // 65535 records, or no free unique id
constexpr int32_t kErrNotRegistered = 0x410D;  // unregister without a registration
constexpr int32_t kErrRegistered = 0x410E;     // register while a conduit is registered
constexpr int32_t kErrNoHandheld = 0x410F;     // no handheld is attached
constexpr int32_t kErrInternal = 0x4110;       // an unexpected failure inside the stand-in

// The constant's name without its "k" ("ErrNoSuchDatabase"), "Ok", or the number in hex for
// a code of no name here.
PALM_API const char *ErrorName(int32_t code);

} // namespace palm
