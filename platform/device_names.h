// The names that Windows takes for devices rather than files, on every build: a Favorites
// folder or a conduit folder written on one build must mean the same files on the other.
#pragma once

// True when a file or folder named name (with any extension) would open a device on
// Windows: the part before the first dot, without trailing blanks, is CON, PRN, AUX, NUL,
// COM0 to COM9 or LPT0 to LPT9 (also with the superscript digits 1, 2 and 3 of the ANSI code
// page), in any letter case.
bool IsWindowsDeviceName(const char *name);
