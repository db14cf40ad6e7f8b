// The composition of names into the letters of Windows-1252. A table of our own, of the pairs
// whose composed form is in the code page, in place of the whole Unicode composition: only
// those pairs can come out of the normalisation as a byte of Windows-1252.
#include "platform/composed_names.h"

#include "platform/windows_1252.h"

namespace {

// For each combining mark, the letters it composes with and what each becomes.
struct MarkCompositions {
  char32_t mark;
  const char32_t *letters;
  const char32_t *composed;
};

const MarkCompositions kCompositions[] = {
    {0x0300, U"AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},     // grave
    {0x0301, U"AEIOUYaeiouy", U"ÁÉÍÓÚÝáéíóúý"}, // acute
    {0x0302, U"AEIOUaeiou", U"ÂÊÎÔÛâêîôû"},     // circumflex
    {0x0303, U"ANOano", U"ÃÑÕãñõ"},             // tilde
    {0x0308, U"AEIOUYaeiouy", U"ÄËÏÖÜŸäëïöüÿ"}, // diaeresis
    {0x030A, U"Aa", U"Åå"},                     // ring above
    {0x030C, U"SZsz", U"ŠŽšž"},                 // caron
    {0x0327, U"Cc", U"Çç"},                     // cedilla
};

// The characters that the normalisation replaces by another one, which is in the code page or
// composes into it.
const char32_t kSingletons[][2] = {
    {0x212A, U'K'}, {0x212B, U'Å'}, {0x037E, U';'},   {0x0387, U'·'},
    {0x1FEF, U'`'}, {0x1FFD, U'´'}, {0x0340, 0x0300}, {0x0341, 0x0301},
};

char32_t WithoutSingleton(char32_t c) {
  for (const auto &singleton : kSingletons) {
    if (singleton[0] == c)
      return singleton[1];
  }
  return c;
}

// What letter followed by mark composes into, or 0 when the pair has no letter of the code page.
char32_t Composed(char32_t letter, char32_t mark) {
  for (const MarkCompositions &compositions : kCompositions) {
    if (compositions.mark != mark)
      continue;
    for (size_t i = 0; compositions.letters[i] != 0; ++i) {
      if (compositions.letters[i] == letter)
        return compositions.composed[i];
    }
  }
  return 0;
}

} // namespace

std::string ComposedForWindows1252(std::string_view utf8) {
  if (!IsUtf8(utf8))
    return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  size_t lastStart = 0; // where the last character begins in out
  char32_t last = 0;    // and what it is; 0 before the first
  for (size_t at = 0; at < utf8.size();) {
    size_t start = at;
    char32_t c = 0;
    ReadUtf8Character(utf8, at, c);
    char32_t replaced = WithoutSingleton(c);
    if (char32_t composed = Composed(last, replaced)) {
      out.resize(lastStart);
      AppendUtf8(composed, out);
      last = composed;
      continue;
    }
    lastStart = out.size();
    last = replaced;
    if (replaced == c)
      out.append(utf8.substr(start, at - start));
    else
      AppendUtf8(replaced, out);
  }
  return out;
}
