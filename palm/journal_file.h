// The journal of a database in a folder store: the record changes acknowledged since its .pdb
// file was last written whole, kept beside it as DIR/NAME.journal until the next rewrite.
//
// A journal is a 20-byte header and then one entry per change, all numbers big-endian.
//   header: "PDBJ", the format version 1 (4 bytes), the size and the CRC-32 of the .pdb file
//           it applies to (4 bytes each), the CRC-32 of the header's first 16 bytes
//   entry:  the payload's length (4 bytes), the CRC-32 of the length and the payload (4 bytes),
//           the payload: 'P' (put) or 'D' (delete), unique id (4), attributes (1), unique-id
//           seed (4), modification number (4), modification date (4), for a put the record's
//           bytes
// A journal whose header names other bytes than the .pdb file holds is left over from a rewrite
// that a crash stopped before the journal was removed: it applies to nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palm/palm_api.h"
#include "palm/record_change.h"

namespace palm {

// What a journal's header names: the .pdb file it applies to.
struct JournalBase {
  uint32_t size = 0;
  uint32_t crc = 0;

  bool operator==(const JournalBase &) const = default;
};

// The base that a .pdb file of these bytes is.
PALM_API JournalBase BaseOfFile(const std::string &pdbBytes);

// The header of a new journal over `base`.
std::string FormatJournalHeader(const JournalBase &base);
// The bytes that append `change` to a journal.
std::string FormatJournalEntry(const RecordChange &change);

struct Journal {
  // False for a file shorter than a header: one that a crash cut while its first change was
  // being written, which therefore holds no change that was acknowledged.
  bool hasHeader = false;
  JournalBase base;
  std::vector<RecordChange> changes;
  // The bytes of the header and the whole entries; what follows them is a torn last entry.
  size_t length = 0;
};

// Reads a journal's bytes. A last entry that runs past the end of the file, or that ends the
// file and fails its checksum, is the one a crash cut while writing it: it is dropped. Returns
// kOk, or kErrMalformedFile with the reason in *why (a damaged header, an entry that fails its
// checksum with more bytes after it, a payload that is no change); *journal is then unchanged.
int32_t ParseJournal(const std::string &bytes, Journal *journal, std::string *why);

} // namespace palm
