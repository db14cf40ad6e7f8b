// Windows-1252 to and from UTF-8: Latin-1 but for 0x80-0x9F, which hold the typographic
// characters that this table lists.
#include "platform/windows_1252.h"

#include <cstdio>

namespace {

// The characters of 0x80-0x9F; the unassigned bytes stand for themselves.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the UTF-8 sequence that starts with lead, 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead < 0xC2)
    return 0; // a continuation byte, or the lead of an overlong two-byte form
  if (lead < 0xE0)
    return 2;
  if (lead < 0xF0)
    return 3;
  if (lead < 0xF5)
    return 4;
  return 0;
}

} // namespace

char32_t CharacterOfWindows1252Byte(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0)
    return kHighControls[byte - 0x80];
  return byte;
}

int Windows1252ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c < 0x100))
    return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c)
      return 0x80 + i;
  }
  return -1;
}

void AppendUtf8(char32_t c, std::string &out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

bool ReadUtf8Character(std::string_view text, size_t &at, char32_t &c) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = SequenceLength(lead);
  if (length == 0 || length > text.size() - at)
    return false;
  char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80)
      return false;
    value = (value << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
    return false;
  c = value;
  at += length;
  return true;
}

bool IsUtf8(std::string_view text) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    if (!ReadUtf8Character(text, at, c))
      return false;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char byte : text)
    AppendUtf8(CharacterOfWindows1252Byte(byte), out);
  return out;
}

std::string Utf8ToWindows1252(std::string_view text, Unconvertible replacement, int &unconverted) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = 0;
    int byte = ReadUtf8Character(text, i, c) ? Windows1252ByteOf(c) : -1;
    if (i == start)
      ++i; // a byte that starts no character, replaced as one
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else if (replacement == Unconvertible::PercentEscape) {
      for (size_t k = start; k < i; ++k) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(text[k]));
        out += escaped;
      }
      ++unconverted;
    } else {
      out += '?';
      ++unconverted;
    }
  }
  return out;
}
