// Owned texts of the sync state.
#include "conduit/state/text.h"

#include <new>

namespace {
constexpr char kEmptyText[] = "";
} // namespace

void Text::release() {
  if (text_ != kEmptyText)
    delete[] text_;
  text_ = nullptr;
}

void Text::set(const char *text) {
  release();
  if (text == nullptr)
    return;
  if (*text == '\0') {
    text_ = kEmptyText;
    return;
  }
  size_t size = std::strlen(text) + 1;
  char *copy = new (std::nothrow) char[size];
  // The field stays absent, and the run must end: an absent name would make a category or a
  // bookmark look deleted on one side.
  if (copy == nullptr)
    throw std::bad_alloc();
  std::memcpy(copy, text, size);
  text_ = copy;
}

bool TextsEqual(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}
