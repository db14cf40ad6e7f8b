// Private-profile (INI) files with the meaning of the Win32 calls of the same role.
//
// Windows: GetPrivateProfileStringA, GetPrivateProfileIntA, WritePrivateProfileStringA.
// Elsewhere our own implementation keeps their rules: sections and keys found without regard
// to case, the first of two equal keys wins, blanks around keys and values dropped, a value in
// matching quotes read without them, the read cut to the buffer as Win32 cuts it, CRLF written.
// Lines end at CR LF, LF or a lone CR; only the first section of a name counts; a line with
// "[" but no "]" opens no section and a line without "=" holds no key. A UTF-8 byte order
// mark is skipped and kept. A UTF-16 file (either byte order, with its mark) is read as 8-bit
// text, what does not fit reading as "?", and a write keeps it UTF-16 with every other character
// as it was; sections and keys are matched in UTF-16, so "?" never stands for another
// character. Windows converts through the ANSI code page; on POSIX an 8-bit byte is the UTF-16
// character of the same value.
//
// Section, key and file are never null: without them the Win32 calls would list names or
// delete instead.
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

// Reads key of section as an integer, the default when the key is missing or empty: one sign,
// then decimal digits, or hexadecimal, octal or binary ones after "0x", "0o" or "0b", up to the
// first character that is no digit (no digits read as 0).
int32_t ReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                       const char *file);

// What a read of one profile file found, where a caller must tell a file that is missing (it
// reads as empty) from one that is there and cannot be read now.
enum class ProfileRead {
  kRead,       // read whole, or missing
  kUnreadable, // there, but it cannot be opened or read (or is gone since it was listed)
  kNotAFile,   // something in its place that is no regular file: it reads as missing
};

// ReadProfileInt that says whether the file could be read; value is the default unless kRead.
ProfileRead TryReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                              const char *file, int32_t &value);

// Writes or replaces key of section in file; creates the file (never its folder) and adds a
// missing section or key. False for a read-only file and for a section, key or value that
// holds a line break (which would add lines of its own to the file), the last error
// (platform/last_error.h) then saying why as for any other failure: access denied, an invalid
// argument. True on success.
bool WriteProfileString(const char *section, const char *key, const char *value, const char *file);
