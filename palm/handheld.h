// The handheld store behind the Sync Manager: whole databases by name, kept in memory or as
// one .pdb file per database in a folder (DIR/NAME.pdb).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "palm/database.h"
#include "palm/palm_api.h"

namespace palm {

class PALM_API Handheld {
public:
  virtual ~Handheld();

  // The names of the databases, sorted. A folder store lists every NAME.pdb, sound or not.
  virtual std::vector<std::string> ListDatabases() const = 0;

  // True when a database of that name is there, sound or not.
  virtual bool HasDatabase(const std::string &name) const = 0;

  // Reads database `name` into *database. Returns kOk, kErrNoSuchDatabase, kErrBadName,
  // kErrMalformedFile or kErrIo; on failure *why says what went wrong and names the file, and
  // *database is unchanged.
  virtual int32_t LoadDatabase(const std::string &name, Database *database,
                               std::string *why) const = 0;

  // Writes the database whole under database.name, replacing any of that name. A folder store
  // writes a new file beside the old one and renames it over the old one, so that a crash
  // leaves one of them whole. Returns kOk, kErrBadName, kErrNameTooLong, kErrDatabaseFull
  // (more than kMaxRecords records, which the file's count cannot say) or kErrIo (*why).
  virtual int32_t StoreDatabase(const Database &database, std::string *why) = 0;

  // Removes database `name`. Returns kOk, kErrNoSuchDatabase, kErrBadName or kErrIo (*why).
  virtual int32_t RemoveDatabase(const std::string &name, std::string *why) = 0;
};

// A store that keeps its databases in memory, empty at first.
PALM_API std::unique_ptr<Handheld> MakeMemoryHandheld();

// A store over the folder `directory` (which must exist): database NAME is DIR/NAME.pdb.
// Names that a file cannot carry safely (IsSafeDatabaseName) are refused with kErrBadName.
PALM_API std::unique_ptr<Handheld> MakeFolderHandheld(const std::string &directory);

// True when a file may carry `name` safely on every platform: not empty, none of its
// characters '/', '\\', ':' or a control character, and not a Windows device name (CON, NUL,
// COM1, ... with or without an extension). Its length is checked apart: kErrNameTooLong.
PALM_API bool IsSafeDatabaseName(const std::string &name);

} // namespace palm
