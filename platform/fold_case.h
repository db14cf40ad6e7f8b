// Letter case as Windows folds it when it compares file, section and key names.
#pragma once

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
