// The .pdb reader against any bytes: it refuses or reads without a fault, and what it reads
// writes back as a file that reads as the same database and writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  palm::Database database;
  std::string why;
  if (palm::ParsePdb(bytes, &database, &why) != palm::kOk) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const std::string written = palm::FormatPdb(database);
  palm::Database reread;
  FUZZ_CHECK(palm::ParsePdb(written, &reread, &why) == palm::kOk);
  FUZZ_CHECK(reread == database);
  FUZZ_CHECK(palm::FormatPdb(reread) == written);
  return 0;
}
