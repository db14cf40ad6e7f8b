// The names of the stand-in's result codes, for trace lines and test messages.
#include "palm/errors.h"

#include <cstdio>

namespace palm {

const char *ErrorName(int32_t code) {
  switch (code) {
  case kOk:
    return "Ok";
  case kErrDatabaseExists:
    return "ErrDatabaseExists";
  case kErrNoSuchDatabase:
    return "ErrNoSuchDatabase";
  case kErrBadHandle:
    return "ErrBadHandle";
  case kErrNoSuchRecord:
    return "ErrNoSuchRecord";
  case kErrReadOnly:
    return "ErrReadOnly";
  case kErrNameTooLong:
    return "ErrNameTooLong";
  case kErrBadName:
    return "ErrBadName";
  case kErrDatabaseOpen:
    return "ErrDatabaseOpen";
  case kErrMalformedFile:
    return "ErrMalformedFile";
  case kErrIo:
    return "ErrIo";
  case kErrBadArgument:
    return "ErrBadArgument";
  case kErrTooManyOpen:
    return "ErrTooManyOpen";
  case kErrDatabaseFull:
    return "ErrDatabaseFull";
  case kErrNotRegistered:
    return "ErrNotRegistered";
  case kErrRegistered:
    return "ErrRegistered";
  case kErrNoHandheld:
    return "ErrNoHandheld";
  case kErrInternal:
    return "ErrInternal";
  }
  // One buffer for the unnamed codes: callers use the text at once.
  static char text[16];
  std::snprintf(text, sizeof text, "0x%X", uint32_t(code));
  return text;
}

} // namespace palm
