// A bookmark record against any bytes: it is refused or read without a fault, and the texts
// read build the same bytes up to the fifth terminator, which read back as the same texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "conduit/handheld/records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckBookmark(const uint8_t *data, size_t size) {
  BookmarkTexts texts;
  texts.name = "untouched";
  if (!ParseBookmarkRecord(data, size, texts)) {
    FUZZ_CHECK(texts.name == "untouched" && texts.url.empty());
    return;
  }
  std::vector<uint8_t> written;
  FUZZ_CHECK(BuildBookmarkRecord(texts.name.c_str(), texts.url.c_str(), texts.text3.c_str(),
                                 texts.text4.c_str(), texts.text5.c_str(), written));
  BookmarkTexts reread;
  FUZZ_CHECK(ParseBookmarkRecord(written.data(), written.size(), reread));
  // The conduit keeps the texts as C strings: a stored byte kScrambleKey in the fourth one
  // reads as a 0 byte, which ends it there.
  auto kept = [](const std::string &text) { return std::string(text.c_str()); };
  FUZZ_CHECK(reread.name == texts.name && reread.url == texts.url && reread.text3 == texts.text3 &&
             reread.text4 == kept(texts.text4) && reread.text5 == texts.text5);
  if (texts.text4 == kept(texts.text4)) {
    FUZZ_CHECK(written.size() <= size && std::memcmp(written.data(), data, written.size()) == 0);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The record lies in a buffer of its own size, so that a read past it is seen.
  std::vector<uint8_t> record(data, data + size);
  CheckBookmark(record.data(), record.size());
  return 0;
}
