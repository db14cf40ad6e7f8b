// The one conversion between the ANSI names that the rest of the system passes around
// (Windows-1252, as the conduit has them on Windows) and the names of the POSIX file system, which
// are UTF-8. Every path that the POSIX layer hands to the system goes through NativePath, and every
// name it takes from the system through AnsiFromNativePath or AnsiFromNativeText.
//
// A name on disk that is no valid UTF-8 is read as Windows-1252 bytes, as an earlier build wrote
// it, and is still found under its ANSI name, so that such folders and shortcuts keep their
// names. A name that Windows-1252 cannot spell reads in its "?" form, as the ANSI listing of
// Windows gives it, under which nothing can be opened. Where a folder holds a name both ways (the
// UTF-8 "é" and the Windows-1252 byte 0xE9), the UTF-8 one owns the ANSI name and the other reads
// in its "?" form.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>

// The native path of the ANSI path, found from folder (AT_FDCWD: the working directory): each
// part that holds a byte above 0x7F in its UTF-8 form, unless only its Windows-1252 bytes name
// something there (then those bytes), so that a part that is still to be made gets its UTF-8 name.
std::string NativePath(std::string_view ansi, int folder = AT_FDCWD);

// NativePath of ansi for a file that is about to be replaced: a file still under its Windows-1252
// name is first moved to its UTF-8 name, which it then keeps; where that move fails, the old
// name stays.
std::string NativePathRenewed(std::string_view ansi);

// The ANSI form of the native path, found from folder: each part valid UTF-8 is converted (a
// character outside Windows-1252 as "?"), any other part read as Windows-1252 bytes, or in its
// "?" form (each byte above 0x7F a "?") where its UTF-8 twin is there too.
std::string AnsiFromNativePath(std::string_view native, int folder = AT_FDCWD);

// Text of the system that is not looked up on disk (the environment): AnsiFromNativePath with no
// twin looked for, and the UTF-8 form of ANSI text.
std::string AnsiFromNativeText(std::string_view native);
std::string NativeText(std::string_view ansi);
