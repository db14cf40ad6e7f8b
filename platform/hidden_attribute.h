// The hidden attribute (0x02) of a file, as GetFileAttributesA and SetFileAttributesA keep it.
// POSIX has no such attribute: there it is an extended attribute of the file of our own.
#pragma once

// False when the file's attributes cannot be read (a missing file); else hidden tells.
bool ReadHiddenAttribute(const char *path, bool &hidden);

// Sets the hidden attribute and keeps the others. False when the attributes cannot be read or
// set; a file that is hidden already is left as it is.
bool HideFile(const char *path);
