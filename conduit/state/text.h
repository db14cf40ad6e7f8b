// An owned, NUL-terminated 8-bit text that may be absent: every text field of the sync state.
#pragma once

#include <cstring>

class Text {
public:
  Text() = default;
  Text(const Text &) = delete;
  Text &operator=(const Text &) = delete;
  ~Text() { release(); }

  // Releases the old text and stores a fresh copy of text; no text (nullptr) leaves the
  // field absent, and so does a copy for which memory cannot be had, which then throws
  // std::bad_alloc so that the run ends.
  void set(const char *text);

  // The text, or nullptr when absent. Absent and empty are different values; every empty text
  // shares one, so that the many empty texts of a large tree take no memory of their own.
  const char *get() const { return text_; }
  bool absent() const { return text_ == nullptr; }
  // The text, with absent read as empty: for writers and comparisons that treat them alike.
  const char *orEmpty() const { return text_ ? text_ : ""; }

private:
  void release();

  const char *text_ = nullptr;
};

// Exact byte comparison of two texts that may be absent; absent equals only absent.
bool TextsEqual(const char *a, const char *b);
