// The category list record against any bytes: it is refused or read without a fault, and what
// is read builds the same bytes up to its closing string, which read back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "conduit/handheld/records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool SameList(const CategoryListRecord &a, const CategoryListRecord &b) {
  if (a.rootName != b.rootName || a.pairs.size() != b.pairs.size())
    return false;
  for (size_t i = 0; i < a.pairs.size(); ++i)
    if (a.pairs[i].displayName != b.pairs[i].displayName || a.pairs[i].dbName != b.pairs[i].dbName)
      return false;
  return true;
}

void CheckCategoryList(const uint8_t *data, size_t size) {
  CategoryListRecord list;
  list.rootName = "untouched";
  if (!ParseCategoryList(data, size, list)) {
    FUZZ_CHECK(list.rootName == "untouched" && list.pairs.empty());
    return;
  }
  std::vector<uint8_t> written = BuildCategoryList(list);
  FUZZ_CHECK(!written.empty());
  // Every byte up to the closing string is the record's own; what follows it is ignored.
  FUZZ_CHECK(written.size() <= size && std::memcmp(written.data(), data, written.size()) == 0);
  CategoryListRecord reread;
  FUZZ_CHECK(ParseCategoryList(written.data(), written.size(), reread));
  FUZZ_CHECK(SameList(reread, list));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The record lies in a buffer of its own size, so that a read past it is seen.
  std::vector<uint8_t> record(data, data + size);
  CheckCategoryList(record.data(), record.size());
  return 0;
}
