// The handheld store behind the Sync Manager: whole databases by name, kept in memory or as
// one .pdb file per database in a folder (DIR/NAME.pdb), and the record changes made to them,
// kept at once.
//
// What a store answers kOk to is kept: a folder store's change lasts through the end of the
// process right after the call (a kill, a crash), and a database written whole lasts through
// the loss of power as well. A database is created without forcing it to the disk, as its
// first whole write after the creation does that: a loss of power in between leaves it as it
// was created, missing, or an empty file, which holds no database. A failure leaves the store as
// it was before the call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "palm/database.h"
#include "palm/database_reader.h"
#include "palm/palm_api.h"
#include "palm/record_change.h"

namespace palm {

class PALM_API Handheld {
public:
  virtual ~Handheld();

  // The names of the databases, sorted. A folder store lists every NAME.pdb, sound or not, that
  // is not empty.
  virtual std::vector<std::string> ListDatabases() const = 0;

  // True when a database of that name is there, sound or not (an empty file is none).
  virtual bool HasDatabase(const std::string &name) const = 0;

  // Reads database `name`, with every change kept since it was last written whole, into
  // *database. Returns kOk, kErrNoSuchDatabase (also for an empty file), kErrBadName,
  // kErrMalformedFile or kErrIo; on
  // failure *why says what went wrong and names the file, and *database is unchanged.
  virtual int32_t LoadDatabase(const std::string &name, Database *database,
                               std::string *why) const = 0;

  // Opens database `name` to read its records: the database LoadDatabase would give, with its
  // results and reasons. A folder store opens a database without a journal beside it by its
  // file's header and record list, checked now as a load checks the whole file, and reads each
  // record's bytes from the file when it is asked for; the file stays open as long as *reader
  // (on Windows nothing may then replace or remove it). Any other database is loaded whole.
  virtual int32_t OpenToRead(const std::string &name, std::unique_ptr<DatabaseReader> *reader,
                             std::string *why) const;

  // Writes the database whole under database.name, replacing any of that name and the changes
  // kept for it. A folder store writes a new file beside the old one, forces it to the disk and
  // renames it over the old one, so that a crash leaves one of them whole; then it removes the
  // journal. Returns kOk, kErrBadName, kErrNameTooLong, kErrDatabaseFull (more than kMaxRecords
  // records, which the file's count cannot say) or kErrIo (*why).
  virtual int32_t StoreDatabase(const Database &database, std::string *why) = 0;

  // Writes a database that the store does not hold (HasDatabase is false) as StoreDatabase does,
  // except that a folder store does not force the new file to the disk: the creation lasts
  // through the end of the process, and through the loss of power once the database is next
  // written whole. Until then a loss of power may leave it missing or as an empty file; the
  // conduit makes a listed database that is missing anew. Same results as StoreDatabase.
  virtual int32_t CreateDatabase(const Database &database, std::string *why) = 0;

  // Removes database `name` and the changes kept for it. Returns kOk, kErrNoSuchDatabase,
  // kErrBadName or kErrIo (*why).
  virtual int32_t RemoveDatabase(const std::string &name, std::string *why) = 0;

  // Keeps `change` to database `name` at once: a memory store makes it, a folder store appends
  // it to the database's journal (DIR/NAME.journal), which every load replays until the next
  // StoreDatabase folds it into the file. The caller makes sure that the change applies to the
  // database as loaded (the Sync Manager does); a memory store refuses one that does not with
  // kErrBadArgument. Returns kOk, kErrNoSuchDatabase, kErrBadName, kErrNameTooLong,
  // kErrMalformedFile (a journal that cannot be trusted) or kErrIo (*why).
  virtual int32_t ChangeRecord(const std::string &name, const RecordChange &change,
                               std::string *why) = 0;
};

// A store that keeps its databases in memory, empty at first.
PALM_API std::unique_ptr<Handheld> MakeMemoryHandheld();

// A store over the folder `directory` (which must exist): database NAME is DIR/NAME.pdb, the
// changes kept since it was last written are DIR/NAME.journal (journal_file.h), and a new file
// is written as DIR/NAME.pdb.new before it replaces the old one (those that a stopped rewrite
// left are removed before the store's first change). Names that a file cannot
// carry safely (IsSafeDatabaseName) are refused with kErrBadName.
PALM_API std::unique_ptr<Handheld> MakeFolderHandheld(const std::string &directory);

// True when a file may carry `name` safely on every platform: not empty, none of its
// characters '/', '\\', ':' or a control character, and not a Windows device name (CON, NUL,
// COM1, ... with or without an extension). Its length is checked apart: kErrNameTooLong.
PALM_API bool IsSafeDatabaseName(const std::string &name);

} // namespace palm
