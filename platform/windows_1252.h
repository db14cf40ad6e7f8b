// Windows-1252, the code page of the handheld's texts and of the Favorites folder's names, to
// and from UTF-8, the encoding of bookmark files, of a UTF-8 terminal and of names on the POSIX
// file system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether text is valid UTF-8: no stray or missing continuation byte, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// The UTF-8 form of 8-bit text. The five bytes that Windows-1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same value, as Windows
// converts them, so that every byte comes back.
std::string Windows1252ToUtf8(std::string_view text);

// The Windows-1252 form of UTF-8 text (which must be valid UTF-8). A character that the code
// page lacks becomes replacement (a "?" for a name; for a URL "%" escapes of its UTF-8 bytes,
// which mean the same character there); unconverted counts them.
enum class Unconvertible { Question, PercentEscape };
std::string Utf8ToWindows1252(std::string_view text, Unconvertible replacement, int &unconverted);

// The character that byte stands for in Windows-1252; an unassigned byte, the control
// character of its value.
char32_t CharacterOfWindows1252Byte(unsigned char byte);

// The byte of character c in Windows-1252, or -1 when the code page lacks it.
int Windows1252ByteOf(char32_t c);

// Appends c (below U+10000, as every character of Windows-1252 is) to out in UTF-8.
void AppendUtf8(char32_t c, std::string &out);

// Reads the character whose UTF-8 sequence starts at text[at] into c and moves at past it.
// False, at left as it was, when no well-formed sequence starts there: a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate or a value past U+10FFFF.
bool ReadUtf8Character(std::string_view text, size_t &at, char32_t &c);
