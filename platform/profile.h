// Private-profile (INI) files with the meaning of the Win32 calls of the same role.
//
// Windows: GetPrivateProfileStringA, GetPrivateProfileIntA, WritePrivateProfileStringA.
// Elsewhere our own implementation keeps their rules: sections and keys found without regard
// to case, the first of two equal keys wins, blanks around keys and values dropped, a value in
// matching quotes read without them, the read cut to the buffer as Win32 cuts it, CRLF written.
#pragma once

#include <cstdint>
#include <string>

#if defined(WriteProfileString)
// <windows.h> makes this name a macro for its own call on win.ini; here it names ours.
// Include this header after <windows.h>.
#undef WriteProfileString
#endif

// Reads key of section from file into buffer (size bytes, always NUL-terminated when size > 0),
// or the default (its trailing spaces dropped) when the file, section or key is missing.
// Returns the number of characters copied, not counting the NUL: size - 1 when cut.
uint32_t ReadProfileString(const char *section, const char *key, const char *defaultValue,
                           char *buffer, uint32_t size, const char *file);

// The whole value of key, however long; the default when missing.
std::string ReadProfileText(const char *section, const char *key, const char *defaultValue,
                            const char *file);

// Reads key of section as a decimal integer (leading digits, optional sign), the default when
// missing.
int32_t ReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                       const char *file);

// Writes or replaces key of section in file; creates the file (never its folder) and adds a
// missing section or key. True on success.
bool WriteProfileString(const char *section, const char *key, const char *value, const char *file);
