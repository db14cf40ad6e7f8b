// Making one record change in a database, for the memory store and for a journal's replay.
#include "palm/record_change.h"

#include <algorithm>

namespace palm {

// Finds the record by its unique id, then erases it, replaces it in place or appends it, and last
// sets the header fields from the change. The checks come before the first write, so a refused
// change leaves the database as it was.
bool ApplyRecordChange(RecordChange change, Database *database, std::string *why) {
  uint32_t id = change.record.uniqueId;
  if (id == 0 || id > kMaxUniqueId) {
    *why = "a change of a record with unique id " + std::to_string(id);
    return false;
  }
  std::vector<Record> &records = database->records;
  auto found = std::find_if(records.begin(), records.end(),
                            [id](const Record &record) { return record.uniqueId == id; });
  if (change.remove && found == records.end()) {
    *why = "a delete of record " + std::to_string(id) + ", which is not there";
    return false;
  }
  // Only an append can hit this limit: replacing a record in a full database adds none and still
  // goes through.
  if (!change.remove && found == records.end() && records.size() >= kMaxRecords) {
    *why = "a record past the last one a file can count";
    return false;
  }
  if (change.remove)
    records.erase(found);
  else if (found != records.end())
    *found = std::move(change.record);
  else
    records.push_back(std::move(change.record));
  database->uniqueIdSeed = change.uniqueIdSeed;
  database->modificationNumber = change.modificationNumber;
  database->modificationDate = change.modificationDate;
  return true;
}

} // namespace palm
