// Windows-1252, the code page of the handheld's texts and of the Favorites folder's names, to
// and from UTF-8, the encoding of bookmark files and of names on the POSIX file system.
#pragma once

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
std::string Utf8ToWindows1252(const std::string &text, Unconvertible replacement, int &unconverted);
