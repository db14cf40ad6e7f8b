// Letter case as Windows folds it when it compares file, section and key names.
#pragma once

// c with the letters a to z turned into A to Z; every other byte unchanged.
inline char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
