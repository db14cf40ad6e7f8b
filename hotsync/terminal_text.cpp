// Converting Windows-1252 texts for the terminal.
#include "hotsync/terminal_text.h"

#include <clocale>
#include <cstdio>

#include "platform/console.h"

#if !defined(_WIN32)
namespace {

// The code points of bytes 0x80 to 0x9F in Windows-1252; 0 where it defines none.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendEscaped(std::string &out, unsigned char byte) {
  // Exactly fits the backslash, the x, two hex digits and the terminating null.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

// Writes two or three bytes, enough for codes from 0x80 to 0xFFFF; TerminalText copies ASCII
// itself and never passes it here. For example, 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

} // namespace
#endif

void UseTerminalLocale() {
  std::setlocale(LC_CTYPE, "");
}

std::string TerminalText(const std::string &text) {
#if defined(_WIN32)
  return text;
#else
  const bool utf8 = LocaleIsUtf8();
  std::string out;
  // The bytes are read as unsigned: where char is signed, those above 0x7F would be negative, pass
  // the ASCII test and go out unconverted.
  for (unsigned char byte : text) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    // From 0xA0 on, a Windows-1252 byte equals its code point, so only 0x80 to 0x9F need the
    // table.
    char32_t code = byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
    if (!utf8 || code == 0) {
      AppendEscaped(out, byte);
      continue;
    }
    AppendUtf8(out, code);
  }
  return out;
#endif
}
