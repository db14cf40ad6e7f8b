// One change to one record of a database, as the Sync Manager hands it to the store: the store
// keeps it at once (in memory, or in the database's journal) and folds it into the database
// file when the database is closed.
#pragma once

#include <cstdint>
#include <string>

#include "palm/database.h"
#include "palm/palm_api.h"

namespace palm {

struct RecordChange {
  bool remove = false; // delete the record of record.uniqueId; else put record
  Record record;       // put: replaces the record of its unique id, or is appended after the last
  // The database's header fields once the change is made.
  uint32_t uniqueIdSeed = 0;
  uint32_t modificationNumber = 0;
  uint32_t modificationDate = 0;

  bool operator==(const RecordChange &) const = default;
};

// Makes `change` in *database. False, with *database unchanged and the reason in *why, when it
// does not apply: a unique id of 0 or of more than 24 bits, a delete of a record that is not
// there, or an append past kMaxRecords records.
PALM_API bool ApplyRecordChange(RecordChange change, Database *database, std::string *why);

} // namespace palm
