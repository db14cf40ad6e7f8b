// Windows device names.
#include "platform/device_names.h"

#include <cstring>
#include <initializer_list>

#include "platform/fold_case.h"

namespace {

// Whether the first length bytes of text spell word (lower case) in any letter case.
bool SpellsIgnoringAsciiCase(const char *text, size_t length, const char *word) {
  // Equal lengths are settled first, so the loop below never indexes past the end of word.
  if (std::strlen(word) != length)
    return false;
  for (size_t i = 0; i < length; ++i) {
    if (LowerCase(text[i]) != word[i])
      return false;
  }
  return true;
}

bool IsDevicePortDigit(char c) {
  // A plain char may be signed, and 0xB9 would then be negative and match none of the codes
  // compared here.
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || u == 0xB9 || u == 0xB2 || u == 0xB3;
}

} // namespace

bool IsWindowsDeviceName(const char *name) {
  size_t length = std::strcspn(name, ".");
  // "con .txt" gives length 4 up to the dot; dropping the blank leaves 3, which matches "con".
  while (length > 0 && name[length - 1] == ' ')
    --length;
  for (const char *device : {"con", "prn", "aux", "nul"}) {
    if (SpellsIgnoringAsciiCase(name, length, device))
      return true;
  }
  // The length test comes first, so name[3] is read only when it belongs to the part before the
  // dot.
  if (length != 4 || !IsDevicePortDigit(name[3]))
    return false;
  return SpellsIgnoringAsciiCase(name, 3, "com") || SpellsIgnoringAsciiCase(name, 3, "lpt");
}
