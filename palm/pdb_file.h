// The Palm database file (.pdb): a Database to the file's bytes and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "palm/database.h"
#include "palm/palm_api.h"

namespace palm {

// Reads a whole .pdb file's bytes into *database. Returns kOk, or kErrMalformedFile with the
// reason in *why ("record list runs past the end of the file"); *database is then unchanged.
// Every byte must belong to one piece: refuses a file shorter than its header, a name without a
// NUL, a resource database, a record list continued elsewhere, a record list past the end,
// anything but 0 or 2 bytes of padding between the record list and the first piece (or the end
// of a file without pieces), data offsets outside the file or out of order (app-info, sort-info,
// then the records; a record of no bytes shares its offset with the next), unique id 0, and two
// records with one unique id.
PALM_API int32_t ParsePdb(const std::string &bytes, Database *database, std::string *why);

// Every refusal of ParsePdb needs no more of a file than its size, its header and its record
// list: a reader that reads the records' bytes only when they are asked for checks the file
// whole at its start.

// The bytes of a .pdb file's header.
constexpr size_t kPdbHeaderSize = 78;

// How many bytes at the start of a .pdb file hold its header and its record list, by the record
// count of `header`, the file's first kPdbHeaderSize bytes; kPdbHeaderSize when it is shorter.
PALM_API size_t PdbStartSize(std::string_view header);

// Checks the start of a .pdb file of fileSize bytes as ParsePdb checks the whole file, with its
// results and reasons: `start` is the file's first PdbStartSize bytes, or all of a file shorter
// than them.
PALM_API int32_t CheckPdbStart(std::string_view start, uint64_t fileSize, std::string *why);

// A record as the record list lists it: its unique id, its attributes and where its bytes lie.
struct ListedRecord {
  uint32_t uniqueId = 0;
  uint8_t attributes = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The record count and the name that the start of a file that CheckPdbStart accepted gives.
PALM_API size_t PdbRecordCount(std::string_view start);
PALM_API std::string PdbName(std::string_view start);

// Record `index` (below PdbRecordCount) of a file of fileSize bytes whose start CheckPdbStart
// accepted.
PALM_API ListedRecord PdbListedRecord(std::string_view start, uint64_t fileSize, size_t index);

// The .pdb file of a database: header, record list, two bytes of padding, app-info, sort-info,
// record data. The caller keeps the name within 31 characters and the records within
// kMaxRecords; a longer name is cut to 31 characters.
PALM_API std::string FormatPdb(const Database &database);

// Now, in seconds since 1904-01-01 00:00:00 UTC.
PALM_API uint32_t PalmNow();

} // namespace palm
