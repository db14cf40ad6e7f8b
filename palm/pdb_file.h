// The Palm database file (.pdb): a Database to the file's bytes and back.
#pragma once

#include <cstdint>
#include <string>

#include "palm/database.h"
#include "palm/palm_api.h"

namespace palm {

// Reads a whole .pdb file's bytes into *database. Returns kOk, or kErrMalformedFile with the
// reason in *why ("record list runs past the end of the file"); *database is then unchanged.
// Refuses a file shorter than its header, a record list past the end, data offsets outside
// the file or out of order, two records with one unique id, and a name without a NUL.
PALM_API int32_t ParsePdb(const std::string &bytes, Database *database, std::string *why);

// The .pdb file of a database: header, record list, two bytes of padding, app-info, sort-info,
// record data. The caller keeps the name within 31 characters and the records within
// kMaxRecords; a longer name is cut to 31 characters.
PALM_API std::string FormatPdb(const Database &database);

// Now, in seconds since 1904-01-01 00:00:00 UTC.
PALM_API uint32_t PalmNow();

} // namespace palm
