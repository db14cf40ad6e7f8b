// A database opened to read: its records in order, each one's unique id and attributes at hand
// and its bytes handed out when it is read. Over a database held whole, or over its .pdb file
// kept open, whose header and record list were read and checked when it was opened and whose
// records' bytes are read from it as they are asked for, a block at a time: a large database
// opened only to be read is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "palm/database.h"
#include "palm/palm_api.h"
#include "palm/store_files.h"

namespace palm {

// A record as a read hands it out; its bytes stay with the reader until its next read.
struct RecordView {
  uint32_t uniqueId = 0;
  uint8_t attributes = 0;
  std::string_view data;
};

class PALM_API DatabaseReader {
public:
  virtual ~DatabaseReader();

  // The number of records.
  virtual size_t recordCount() const = 0;
  // The index of the record of unique id `id`; recordCount() when no record has it.
  virtual size_t indexOf(uint32_t id) const = 0;
  // Reads record `index` (below recordCount()) into *record. kOk; for a file read as it is asked
  // for, kErrMalformedFile when the file no longer holds the record's bytes (something cut it
  // since it was opened) and kErrIo when it cannot be read, with *why naming the file.
  virtual int32_t read(size_t index, RecordView *record, std::string *why) = 0;
};

// A reader over a database held whole, which its holder may change between reads.
class PALM_API HeldDatabase final : public DatabaseReader {
public:
  explicit HeldDatabase(Database database);

  Database &database() { return database_; }

  size_t recordCount() const override;
  size_t indexOf(uint32_t id) const override;
  int32_t read(size_t index, RecordView *record, std::string *why) override;

private:
  Database database_;
};

// Takes `file`, the .pdb file at `path` (of `size` bytes, at least one), to read its records
// from: its header and record list are read and checked now, every check that ParsePdb makes of
// a whole file (CheckPdbStart), and the file stays open as long as the reader. kOk with *reader
// and the header's database name in *name; kErrMalformedFile with ParsePdb's reason in *why, or
// kErrIo with the system's.
int32_t ReadPdbFile(ReadableFile file, uint64_t size, const std::string &path,
                    std::unique_ptr<DatabaseReader> *reader, std::string *name, std::string *why);

} // namespace palm
