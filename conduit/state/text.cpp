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
  // The field stays absent, and the run must end: an absent name would make a category or a
  // bookmark look deleted on one side.
  if (text_ == nullptr)
    throw std::bad_alloc();
  std::memcpy(text_, text, size);
}

bool TextsEqual(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}
