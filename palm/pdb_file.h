// The Palm database file (.pdb): a Database to the file's bytes and back.
#pragma once

#include <cstdint>
#include <string>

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

// The .pdb file of a database: header, record list, two bytes of padding, app-info, sort-info,
// record data. The caller keeps the name within 31 characters and the records within
// kMaxRecords; a longer name is cut to 31 characters.
PALM_API std::string FormatPdb(const Database &database);

// Now, in seconds since 1904-01-01 00:00:00 UTC.
PALM_API uint32_t PalmNow();

} // namespace palm
