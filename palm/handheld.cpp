// The two handheld stores: databases in memory, and one .pdb file per database in a folder
// with a journal of the changes made since the file was last written.
#include "palm/handheld.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>

#include "palm/errors.h"
#include "palm/journal_file.h"
#include "palm/pdb_file.h"
#include "palm/store_files.h"
#include "platform/ansi_path.h"
#include "platform/device_names.h"
#include "platform/last_error.h"

namespace palm {

Handheld::~Handheld() = default;

int32_t Handheld::OpenToRead(const std::string &name, std::unique_ptr<DatabaseReader> *reader,
                             std::string *why) const {
  Database database;
  if (int32_t result = LoadDatabase(name, &database, why); result != kOk)
    return result;
  *reader = std::make_unique<HeldDatabase>(std::move(database));
  return kOk;
}

bool IsSafeDatabaseName(const std::string &name) {
  if (name.empty() || IsWindowsDeviceName(name.c_str()))
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || uint8_t(c) < 0x20 || c == 0x7F;
  });
}

namespace {

// kOk, or the code for a name that no database may have, with the reason in *why.
int32_t CheckName(const std::string &name, std::string *why) {
  if (name.size() > kMaxNameLength) {
    *why = "database name longer than 31 characters: \"" + name + "\"";
    return kErrNameTooLong;
  }
  if (!IsSafeDatabaseName(name)) {
    *why = "database name that no file may carry: \"" + name + "\"";
    return kErrBadName;
  }
  return kOk;
}

// kOk, or the code for a database that no file can hold whole, with the reason in *why.
int32_t CheckStorable(const Database &database, std::string *why) {
  if (int32_t result = CheckName(database.name, why); result != kOk)
    return result;
  if (database.records.size() > kMaxRecords) {
    *why = "database \"" + database.name + "\" has more than 65535 records";
    return kErrDatabaseFull;
  }
  return kOk;
}

class MemoryHandheld final : public Handheld {
public:
  std::vector<std::string> ListDatabases() const override {
    std::vector<std::string> names;
    for (const auto &entry : databases_)
      names.push_back(entry.first);
    return names;
  }

  bool HasDatabase(const std::string &name) const override { return databases_.count(name) != 0; }

  int32_t LoadDatabase(const std::string &name, Database *database,
                       std::string *why) const override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    auto found = databases_.find(name);
    if (found == databases_.end()) {
      *why = "no database \"" + name + "\"";
      return kErrNoSuchDatabase;
    }
    *database = found->second;
    return kOk;
  }

  int32_t StoreDatabase(const Database &database, std::string *why) override {
    if (int32_t result = CheckStorable(database, why); result != kOk)
      return result;
    databases_[database.name] = database;
    return kOk;
  }

  int32_t CreateDatabase(const Database &database, std::string *why) override {
    return StoreDatabase(database, why);
  }

  int32_t RemoveDatabase(const std::string &name, std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    if (databases_.erase(name) == 0) {
      *why = "no database \"" + name + "\"";
      return kErrNoSuchDatabase;
    }
    return kOk;
  }

  int32_t ChangeRecord(const std::string &name, const RecordChange &change,
                       std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    auto found = databases_.find(name);
    if (found == databases_.end()) {
      *why = "no database \"" + name + "\"";
      return kErrNoSuchDatabase;
    }
    std::string reason;
    if (!ApplyRecordChange(change, &found->second, &reason)) {
      *why = "database \"" + name + "\": " + reason;
      return kErrBadArgument;
    }
    return kOk;
  }

private:
  std::map<std::string, Database> databases_;
};

constexpr const char *kExtension = ".pdb";
// The suffix of the new file written beside the old one before it replaces it.
constexpr const char *kNewFileSuffix = ".new";
// The extension of a database's journal: never that of a .pdb file nor of a new one.
constexpr const char *kJournalExtension = ".journal";

// What a folder store knows of a journal it writes to: the file, the base it applies to, and
// where its whole entries end.
struct OpenJournal {
  WritableFile file;
  JournalBase base;
  uint64_t length = 0;
  bool cleanTail = false; // nothing follows length in the file
};

class FolderHandheld final : public Handheld {
public:
  explicit FolderHandheld(std::string directory) : directory_(std::move(directory)) {}

  std::vector<std::string> ListDatabases() const override {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(PathFromAnsi(directory_), error)) {
      std::string file = AnsiFromPath(entry.path().filename());
      std::string_view extension = kExtension;
      std::error_code sizeError;
      if (file.size() > extension.size() && file.ends_with(extension) &&
          entry.file_size(sizeError) > 0 && !sizeError)
        names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  bool HasDatabase(const std::string &name) const override {
    std::string why;
    return CheckName(name, &why) == kOk && IsFileWithBytes(PathOf(name));
  }

  int32_t LoadDatabase(const std::string &name, Database *database,
                       std::string *why) const override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    std::string path = PathOf(name);
    std::string bytes;
    if (int32_t result = ReadDatabaseFile(name, &bytes, why); result != kOk)
      return result;
    Database parsed;
    std::string reason;
    if (ParsePdb(bytes, &parsed, &reason) != kOk) {
      *why = path + ": " + reason;
      return kErrMalformedFile;
    }
    if (int32_t result = CheckHeldName(name, parsed.name, why); result != kOk)
      return result;
    Journal journal;
    if (int32_t result = ReadJournal(name, &journal, why); result != kOk)
      return result;
    if (journal.hasHeader && journal.base == BaseOfFile(bytes)) {
      for (size_t i = 0; i < journal.changes.size(); ++i) {
        if (!ApplyRecordChange(std::move(journal.changes[i]), &parsed, &reason)) {
          *why = JournalPathOf(name) + ": entry " + std::to_string(i + 1) + " does not apply to " +
                 path + ": " + reason;
          return kErrMalformedFile;
        }
      }
    }
    *database = std::move(parsed);
    return kOk;
  }

  int32_t OpenToRead(const std::string &name, std::unique_ptr<DatabaseReader> *reader,
                     std::string *why) const override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    // The changes of a journal are replayed over the whole database.
    if (IsFile(JournalPathOf(name)))
      return Handheld::OpenToRead(name, reader, why);
    ReadableFile file;
    uint64_t size = 0;
    if (int32_t result = OpenDatabaseFile(name, &file, &size, why); result != kOk)
      return result;
    std::unique_ptr<DatabaseReader> opened;
    std::string heldName;
    if (int32_t result = ReadPdbFile(std::move(file), size, PathOf(name), &opened, &heldName, why);
        result != kOk)
      return result;
    if (int32_t result = CheckHeldName(name, heldName, why); result != kOk)
      return result;
    *reader = std::move(opened);
    return kOk;
  }

  int32_t StoreDatabase(const Database &database, std::string *why) override {
    return WriteDatabase(database, true, why);
  }

  int32_t CreateDatabase(const Database &database, std::string *why) override {
    return WriteDatabase(database, false, why);
  }

  int32_t RemoveDatabase(const std::string &name, std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    RemoveLeftNewFiles();
    std::string path = PathOf(name);
    if (!IsFile(path)) {
      *why = path + ": no such file";
      return kErrNoSuchDatabase;
    }
    journals_.erase(name);
    if (!RemoveFile(path)) {
      *why = path + ": cannot be removed: " + LastErrorText();
      return kErrIo;
    }
    // A journal without its file applies to nothing: one that stays is removed before the next
    // file of that name is written.
    std::string journalPath = JournalPathOf(name);
    if (IsFile(journalPath) && FlushFolder(directory_))
      RemoveFile(journalPath);
    return kOk;
  }

  int32_t ChangeRecord(const std::string &name, const RecordChange &change,
                       std::string *why) override {
    if (int32_t result = CheckName(name, why); result != kOk)
      return result;
    RemoveLeftNewFiles();
    OpenJournal *journal = nullptr;
    if (int32_t result = JournalFor(name, &journal, why); result != kOk)
      return result;
    std::string entry = FormatJournalEntry(change);
    if (journal->length == 0)
      entry = FormatJournalHeader(journal->base) + entry;
    if (!journal->cleanTail && !journal->file.truncate(journal->length)) {
      *why =
          JournalPathOf(name) + ": cannot be cut back to its last whole entry: " + LastErrorText();
      return kErrIo;
    }
    journal->cleanTail = true;
    if (!journal->file.writeAt(journal->length, entry)) {
      *why = JournalPathOf(name) + ": cannot be written: " + LastErrorText();
      journal->cleanTail = journal->file.truncate(journal->length);
      return kErrIo;
    }
    journal->length += entry.size();
    return kOk;
  }

private:
  std::string PathOf(const std::string &name) const { return directory_ + "/" + name + kExtension; }
  std::string JournalPathOf(const std::string &name) const {
    return directory_ + "/" + name + kJournalExtension;
  }

  // Removes the new files ("NAME.pdb.new") that a rewrite stopped before its rename left
  // behind, once, before the store's first change: every change is made under the lock of one
  // HotSync, so none of them is being written. They are never read as databases; one that cannot
  // be removed stays until a rewrite of its database writes over it.
  void RemoveLeftNewFiles() {
    if (leftNewFilesRemoved_)
      return;
    leftNewFilesRemoved_ = true;
    std::error_code error;
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(PathFromAnsi(directory_), error)) {
      std::string file = AnsiFromPath(entry.path().filename());
      std::string path = AnsiFromPath(entry.path());
      if (file.ends_with(std::string(kExtension) + kNewFileSuffix) && IsFile(path))
        left.push_back(path);
    }
    for (const std::string &path : left)
      RemoveFile(path);
  }

  // Writes the database whole, replacing the file and the changes kept for it; the new file is
  // forced to the disk when `forced`. See StoreDatabase.
  int32_t WriteDatabase(const Database &database, bool forced, std::string *why) {
    if (int32_t result = CheckStorable(database, why); result != kOk)
      return result;
    RemoveLeftNewFiles();
    const std::string &name = database.name;
    std::string path = PathOf(name);
    std::string journalPath = JournalPathOf(name);
    std::string bytes = FormatPdb(database);

    bool applies = false, same = false;
    if (int32_t result = SettleJournalBefore(name, bytes, &applies, &same, why); result != kOk)
      return result;
    if (same) {
      if (!RemoveFile(journalPath)) {
        *why = journalPath + ": cannot be removed: " + LastErrorText();
        return kErrIo;
      }
      return kOk;
    }

    // A new file that does not reach its place is taken away again; whatever else may stand in
    // its way (a folder) is not the store's.
    std::string newPath = path + kNewFileSuffix;
    bool written = forced ? WriteFileDurably(newPath, bytes) : WriteFileBytes(newPath, bytes);
    if (!written) {
      *why = newPath + ": cannot be written: " + LastErrorText();
      if (IsFile(newPath))
        std::remove(newPath.c_str());
      return kErrIo;
    }
    if (!RenameOver(newPath, path)) {
      *why = path + ": cannot be replaced by " + newPath + ": " + LastErrorText();
      std::remove(newPath.c_str());
      return kErrIo;
    }
    // The old journal names the old file's bytes, so it applies to nothing now; it is removed
    // only once the rename is sure to last, and one that stays is harmless.
    if (applies && FlushFolder(directory_))
      RemoveFile(journalPath);
    return kOk;
  }

  // Before `name` is written whole as `bytes`: whether its journal applies to the file now in
  // place (*applies), which must then outlive that file, and whether the file holds these bytes
  // already (*same, only when the journal applies). Any other journal goes first, so that it
  // can never come to apply to the new file. The journal that this store writes to, with whole
  // entries in it, applies: nothing else writes to the file or to it while the store holds it.
  // Returns kOk or kErrIo (*why).
  int32_t SettleJournalBefore(const std::string &name, const std::string &bytes, bool *applies,
                              bool *same, std::string *why) {
    std::string path = PathOf(name);
    std::string journalPath = JournalPathOf(name);
    std::string current;
    if (auto open = journals_.find(name); open != journals_.end()) {
      bool own = open->second.length != 0;
      JournalBase base = open->second.base;
      journals_.erase(open); // closed, so that it can be removed
      if (own) {
        *applies = true;
        // Equal bases are most likely equal bytes: the file itself tells.
        if (bytes.size() == base.size && BaseOfFile(bytes) == base) {
          if (!ReadFileBytes(path, &current)) {
            *why = path + ": cannot be read: " + LastErrorText();
            return kErrIo;
          }
          *same = current == bytes;
        }
        return kOk;
      }
    }
    if (!IsFile(journalPath))
      return kOk;
    bool hasFile = IsFile(path);
    if (hasFile && !ReadFileBytes(path, &current)) {
      *why = path + ": cannot be read: " + LastErrorText();
      return kErrIo;
    }
    Journal journal;
    std::string ignored;
    *applies = hasFile && ReadJournal(name, &journal, &ignored) == kOk && journal.hasHeader &&
               journal.base == BaseOfFile(current);
    if (*applies) {
      *same = current == bytes;
      return kOk;
    }
    if (!RemoveFile(journalPath)) {
      *why = journalPath + ": cannot be removed: " + LastErrorText();
      return kErrIo;
    }
    FlushFolder(directory_);
    return kOk;
  }

  // Opens the database file of `name` to read, *size its size: kOk, kErrNoSuchDatabase or kErrIo
  // (*why). An empty file is what a loss of power may leave of a database created and not yet
  // written whole: it holds no database.
  int32_t OpenDatabaseFile(const std::string &name, ReadableFile *file, uint64_t *size,
                           std::string *why) const {
    std::string path = PathOf(name);
    if (!IsFile(path)) {
      *why = path + ": no such file";
      return kErrNoSuchDatabase;
    }
    int64_t known = file->open(path) ? file->size() : -1;
    if (known < 0) {
      *why = path + ": cannot be read: " + LastErrorText();
      return kErrIo;
    }
    if (known == 0) {
      *why = path + ": an empty file, which holds no database";
      return kErrNoSuchDatabase;
    }
    *size = uint64_t(known);
    return kOk;
  }

  // Reads the database file of `name` whole: kOk, kErrNoSuchDatabase or kErrIo (*why), as
  // OpenDatabaseFile.
  int32_t ReadDatabaseFile(const std::string &name, std::string *bytes, std::string *why) const {
    ReadableFile file;
    uint64_t size = 0;
    if (int32_t result = OpenDatabaseFile(name, &file, &size, why); result != kOk)
      return result;
    std::string read(size_t(size), '\0');
    int64_t got = file.readAt(0, read.data(), read.size());
    if (got < 0) {
      *why = PathOf(name) + ": cannot be read: " + LastErrorText();
      return kErrIo;
    }
    read.resize(size_t(got));
    *bytes = std::move(read);
    return kOk;
  }

  // kOk when the file of database `name` holds that database by its header (`held`); else
  // kErrMalformedFile (*why).
  int32_t CheckHeldName(const std::string &name, const std::string &held, std::string *why) const {
    if (held == name)
      return kOk;
    *why = PathOf(name) + ": holds database \"" + held + "\", not \"" + name + "\"";
    return kErrMalformedFile;
  }

  // Reads the journal of `name`, an empty one when there is none: kOk, kErrMalformedFile or
  // kErrIo (*why names the journal).
  int32_t ReadJournal(const std::string &name, Journal *journal, std::string *why) const {
    std::string path = JournalPathOf(name);
    *journal = Journal();
    if (!IsFile(path))
      return kOk;
    std::string bytes, reason;
    if (!ReadFileBytes(path, &bytes)) {
      *why = path + ": cannot be read: " + LastErrorText();
      return kErrIo;
    }
    if (ParseJournal(bytes, journal, &reason) != kOk) {
      *why = path + ": " + reason;
      return kErrMalformedFile;
    }
    return kOk;
  }

  // The journal that the next change of `name` goes to: the one kept open since the last one,
  // or the journal on disk when it applies to the database file (a later change goes after its
  // last whole entry), else a new one over the file as it is.
  int32_t JournalFor(const std::string &name, OpenJournal **journal, std::string *why) {
    if (auto found = journals_.find(name); found != journals_.end()) {
      *journal = &found->second;
      return kOk;
    }
    std::string bytes;
    if (int32_t result = ReadDatabaseFile(name, &bytes, why); result != kOk)
      return result;
    Journal onDisk;
    if (int32_t result = ReadJournal(name, &onDisk, why); result != kOk)
      return result;
    OpenJournal opened;
    opened.base = BaseOfFile(bytes);
    if (onDisk.hasHeader && onDisk.base == opened.base)
      opened.length = onDisk.length;
    std::string path = JournalPathOf(name);
    if (!opened.file.open(path)) {
      *why = path + ": cannot be opened for writing: " + LastErrorText();
      return kErrIo;
    }
    // Whatever lies past the whole entries (a torn entry, a journal of another file) is cut
    // before the next entry is written.
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(PathFromAnsi(path), error);
    opened.cleanTail = !error && size == opened.length;
    *journal = &journals_.emplace(name, std::move(opened)).first->second;
    return kOk;
  }

  std::string directory_;
  std::map<std::string, OpenJournal> journals_;
  bool leftNewFilesRemoved_ = false;
};

} // namespace

std::unique_ptr<Handheld> MakeMemoryHandheld() {
  return std::make_unique<MemoryHandheld>();
}

std::unique_ptr<Handheld> MakeFolderHandheld(const std::string &directory) {
  return std::make_unique<FolderHandheld>(directory);
}

} // namespace palm
