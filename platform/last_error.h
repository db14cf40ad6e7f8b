// The system's own words for why a call failed, to follow the message that names what failed:
// "data/conduits.txt: cannot be read: Permission denied".
#pragma once

#include <string>

// Why the call just made failed: on POSIX the text of errno, on Windows that of the thread's
// last Win32 error, which the C run-time's file calls leave as the Win32 call beneath them set
// it. Take it right after the failing call, before any other: a later call may set another
// (building the message around it only allocates, which leaves it alone).
std::string LastErrorText();
