// The system's own words for why a call failed, to follow the message that names what failed:
// "data/conduits.txt: cannot be read: Permission denied".
#pragma once

#include <string>

// Why the call just made failed: on POSIX the text of errno, on Windows that of the thread's
// last Win32 error, which the C run-time's file calls leave as the Win32 call beneath them set
// it. Take it right after the failing call, before any other: a later call may set another
// (building the message around it only allocates, which leaves it alone).
std::string LastErrorText();

// Sets the last error as a call failing with the errno value `error` (ENOSPC, EACCES, EIO) would
// leave it: errno, and on Windows the thread's Win32 error of that meaning too, so that
// LastErrorText tells it on either.
void SetLastErrorCode(int error);

// Keeps the last error across the calls made on the way out of a failure (closing, taking away
// what it left), which may set another: the failure's own error is back once the keeper goes.
class KeptLastError {
public:
  KeptLastError();
  KeptLastError(const KeptLastError &) = delete;
  KeptLastError &operator=(const KeptLastError &) = delete;
  ~KeptLastError();

private:
  int errno_;
  [[maybe_unused]] unsigned long systemError_; // the Win32 error; unused on POSIX
};
