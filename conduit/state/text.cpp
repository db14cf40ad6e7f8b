// Owned texts of the sync state.
#include "conduit/state/text.h"

#include <new>

void Text::set(const char *text) {
  delete[] text_;
  text_ = nullptr;
  if (text == nullptr)
    return;
  size_t size = std::strlen(text) + 1;
  text_ = new (std::nothrow) char[size];
  if (text_ != nullptr)
    std::memcpy(text_, text, size);
}

bool TextsEqual(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}
