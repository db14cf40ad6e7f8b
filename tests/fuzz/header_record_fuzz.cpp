// The main database's header record against any bytes: it decodes without a fault, and the
// write-back keeps every byte but the reset word, which reads back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "conduit/handheld/records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckHeader(const uint8_t *data, size_t size) {
  HeaderRecord header = DecodeHeader(data, size);
  std::vector<uint8_t> written = EncodeHeaderForWriteBack(header);
  FUZZ_CHECK(written.size() == kHeaderRecordSize);
  HeaderRecord reread = DecodeHeader(written.data(), written.size());
  FUZZ_CHECK(reread.version == header.version);
  FUZZ_CHECK(reread.flags == header.flags);
  FUZZ_CHECK(reread.categoryListId == header.categoryListId);
  // Every byte but the reset word is kept as read, and bytes past the end read as 0.
  for (size_t i = 0; i < kHeaderRecordSize; ++i) {
    if (i == kHeaderResetWordOffset || i == kHeaderResetWordOffset + 1) {
      FUZZ_CHECK(written[i] == 0);
      continue;
    }
    FUZZ_CHECK(written[i] == (i < size ? data[i] : 0));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The record lies in a buffer of its own size, so that a read past it is seen.
  std::vector<uint8_t> record(data, data + size);
  CheckHeader(record.data(), record.size());
  return 0;
}
