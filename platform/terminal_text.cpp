// Converting the handheld's Windows-1252 texts for the terminal, and the terminal's texts for
// the handheld.
#include "platform/terminal_text.h"

#include <clocale>
#include <cstdio>

#include "platform/composed_names.h"
#include "platform/console.h"
#include "platform/windows_1252.h"

#if !defined(_WIN32)
namespace {

void AppendEscaped(std::string &out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

std::string ByteText(unsigned char byte) {
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", byte);
  return text;
}

// A character given as its UTF-8 sequence, named by its code point, and shown in quotes too
// unless it is a control character.
std::string CharacterText(const std::string &sequence, char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return c < 0xA0 ? std::string(code) : "\"" + sequence + "\" (" + code + ")";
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
  for (unsigned char byte : text) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    // Below U+00A0 stands a byte that Windows-1252 leaves undefined.
    char32_t c = CharacterOfWindows1252Byte(byte);
    if (!utf8 || c < 0xA0) {
      AppendEscaped(out, byte);
      continue;
    }
    AppendUtf8(c, out);
  }
  return out;
#endif
}

bool HandheldText(const std::string &typed, std::string &text, [[maybe_unused]] std::string &why) {
#if defined(_WIN32)
  text = typed;
  return true;
#else
  const bool utf8 = LocaleIsUtf8();
  // A letter typed as a letter and a combining mark is the letter of the code page.
  const std::string given = utf8 ? ComposedForWindows1252(typed) : typed;
  text.clear();
  for (size_t at = 0; at < given.size();) {
    unsigned char lead = static_cast<unsigned char>(given[at]);
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++at;
      continue;
    }
    if (!utf8) {
      const char *locale = std::setlocale(LC_CTYPE, nullptr);
      why = ByteText(lead) + " is not ASCII, and no other characters are read in the locale \"" +
            (locale ? locale : "C") + "\"; give such texts in a UTF-8 locale (such as " +
            "LC_ALL=C.UTF-8)";
      return false;
    }
    size_t start = at;
    char32_t c = 0;
    if (!ReadUtf8Character(given, at, c)) {
      why = ByteText(lead) + " is not UTF-8, the terminal's character set";
      return false;
    }
    int byte = Windows1252ByteOf(c);
    if (byte < 0) {
      why = CharacterText(given.substr(start, at - start), c) +
            " cannot be kept on the handheld: Windows-1252, the character set of its texts, "
            "has no place for it";
      return false;
    }
    text += static_cast<char>(byte);
  }
  return true;
#endif
}
