// Letter case folded the ASCII way, whatever the locale: only the letters A to Z and a to z
// change, every other byte stays as it is. Equal texts are equal either way, but the order of
// folded texts is not: folded up, the letters come before [\]^_ and `; folded down, after
// them. Windows folds file, section and key names up (FoldCase), and lists a folder in that
// order; the conduit orders and matches bookmark and category names folded down (LowerCase).
#pragma once

#include <cstring>
#include <string>

// c with the letters a to z turned into A to Z; every other byte unchanged.
inline char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// The same for a UTF-16 code unit.
inline char16_t FoldCase(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
// text with every letter folded so: file names that Windows takes for one are equal.
inline std::string FoldedCase(std::string text) {
  for (char &c : text)
    c = FoldCase(c);
  return text;
}

// c with the letters A to Z turned into a to z; every other byte unchanged.
inline char LowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// text with every letter folded so.
inline std::string LowerCased(std::string text) {
  for (char &c : text)
    c = LowerCase(c);
  return text;
}

// Compares two names with their letters folded down (LowerCase), bytes by unsigned value: <0,
// 0 or >0; null reads as "".
inline int CompareIgnoringAsciiCase(const char *a, const char *b) {
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a ? a : "");
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b ? b : "");
  auto lower = [](unsigned char c) { return static_cast<unsigned char>(LowerCase(char(c))); };
  for (; *x && lower(*x) == lower(*y); ++x, ++y) {
  }
  return lower(*x) - lower(*y);
}

// Whether text ends in ending, letters in any case.
inline bool EndsWithIgnoringCase(const std::string &text, const char *ending) {
  size_t length = std::strlen(ending);
  if (text.size() < length)
    return false;
  for (size_t i = 0; i < length; ++i) {
    if (FoldCase(text[text.size() - length + i]) != FoldCase(ending[i]))
      return false;
  }
  return true;
}
