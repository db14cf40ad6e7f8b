// The .pdb reader against any bytes: it refuses or reads without a fault, and what it reads
// writes back as a file that reads as the same database and writes back to the same bytes. The
// file's start and size alone refuse it the same way, or list where each record's bytes lie.
#include <cstddef>
#include <cstdint>
#include <string>

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  palm::Database database;
  std::string why, startWhy;
  const std::string start =
      bytes.substr(0, palm::PdbStartSize(bytes.substr(0, palm::kPdbHeaderSize)));
  const int32_t result = palm::ParsePdb(bytes, &database, &why);
  FUZZ_CHECK(palm::CheckPdbStart(start, bytes.size(), &startWhy) == result);
  FUZZ_CHECK(startWhy == (result == palm::kOk ? "" : why));
  if (result != palm::kOk) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(palm::PdbRecordCount(start) == database.records.size());
  for (size_t i = 0; i < database.records.size(); ++i) {
    const palm::ListedRecord listed = palm::PdbListedRecord(start, bytes.size(), i);
    FUZZ_CHECK(listed.uniqueId == database.records[i].uniqueId);
    FUZZ_CHECK(bytes.compare(listed.offset, listed.size, database.records[i].data) == 0);
  }
  const std::string written = palm::FormatPdb(database);
  palm::Database reread;
  FUZZ_CHECK(palm::ParsePdb(written, &reread, &why) == palm::kOk);
  FUZZ_CHECK(reread == database);
  FUZZ_CHECK(palm::FormatPdb(reread) == written);
  return 0;
}
