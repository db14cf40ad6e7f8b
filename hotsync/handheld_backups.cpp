// Taking, listing and restoring the backups of a handheld.
#include "hotsync/handheld_backups.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "hotsync/folder_copy.h"
#include "hotsync/run_lock.h"
#include "palm/handheld.h"
#include "palm/handheld_user.h"
#include "platform/ansi_path.h"
#include "platform/clock.h"
#include "platform/fold_case.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace fs = std::filesystem;

namespace {

// "20261225-051500", from the one clock of the stand-in.
std::string TimeStamp() {
  return UtcTimeText(CurrentTime(), "%Y%m%d-%H%M%S");
}

// The two parts of a backup.
constexpr const char *kHandheldPart = kBackupHandheldFolder;
constexpr const char *kUserPart = "conduits";

// The name under which a backup is made, until it is whole.
constexpr const char *kPartialEnding = ".partial";

bool EndsWith(const std::string &name, const char *ending) {
  size_t length = std::strlen(ending);
  return name.size() >= length && name.compare(name.size() - length, length, ending) == 0;
}

// The handheld's databases: the store writes NAME.pdb.new and renames it over NAME.pdb. Their
// journals, written in place, are copied.
bool IsReplacedDatabase(const std::string &fileName) {
  return EndsWith(fileName, ".pdb");
}

// The conduit's shortcut stamps: what the listing said of each shortcut when its URL was last
// read, which only ever spares the next run reads. A backup holds them, but one that differs
// from the newest backup in them alone holds the same handheld and conduit record.
constexpr const char *kShortcutStampsFile = "SHORTCUTS.STAMPS";

// The conduit's snapshot files and its shortcut stamps: each written under a temporary name
// ("...%new.txt", which is truncated when a run makes it again; "shortcuts.stamps.new") and
// moved into place, or kept as it is. Its log, which every run truncates and writes, is copied.
bool IsReplacedSnapshotFile(const std::string &fileName) {
  std::string folded = FoldedCase(fileName);
  return (EndsWith(folded, ".TXT") && folded != "LOG.TXT" && !EndsWith(folded, "%NEW.TXT")) ||
         folded == kShortcutStampsFile;
}

// Copies the conduit folders of the user's folder (its folders but the backups) into to.
bool CopyConduitFolders(const std::string &userFolder, const std::string &to, std::string &why) {
  std::error_code error;
  fs::create_directories(PathFromAnsi(to), error);
  for (fs::directory_iterator entry(PathFromAnsi(userFolder), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = AnsiFromPath(entry->path().filename());
    if (name == kBackupsFolderName || !entry->is_directory(error))
      continue;
    if (!CopyFolder(AnsiFromPath(entry->path()), to + kPathSeparator + name, why, "",
                    IsReplacedSnapshotFile))
      return false;
  }
  if (error)
    why = TerminalText(userFolder) + ": " + error.message();
  return !error;
}

bool IsJournal(const std::string &fileName) {
  return EndsWith(fileName, ".journal");
}

// The files below folder by their path relative to it, but for the lock file of a running
// HotSync; whether they could all be listed.
bool FilesBelow(const fs::path &folder, std::map<std::string, fs::path> &files) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename() == kRunLockFileName || entry->is_directory(error))
      continue;
    files[AnsiFromPath(entry->path().lexically_relative(folder))] = entry->path();
  }
  return !error;
}

// Whether two files hold the same bytes: one file under two links, or two of equal bytes.
bool SameBytes(const fs::path &a, const fs::path &b) {
  std::error_code error;
  if (fs::equivalent(a, b, error))
    return true;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error)
    return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  constexpr std::streamsize kBlock = 65536;
  auto blocks = std::make_unique<char[]>(2 * kBlock);
  char *one = blocks.get(), *other = one + kBlock;
  while (first && second) {
    std::streamsize got = first.read(one, kBlock).gcount();
    if (second.read(other, kBlock).gcount() != got || std::memcmp(one, other, size_t(got)) != 0)
      return false;
    if (got < kBlock)
      return first.eof() && second.eof();
  }
  return false;
}

// Whether the database of this name holds the same in both stores, but for what the store
// changes at every write of it.
bool SameDatabase(palm::Handheld &live, palm::Handheld &saved, const std::string &name) {
  palm::Database a, b;
  std::string why;
  if (live.LoadDatabase(name, &a, &why) != 0 || saved.LoadDatabase(name, &b, &why) != 0)
    return false;
  for (palm::Database *database : {&a, &b}) {
    database->modificationDate = database->backupDate = database->modificationNumber = 0;
  }
  return a == b;
}

// The names of the databases whose files are among files (by their paths below the folder):
// NAME for each NAME.pdb of the folder itself.
std::vector<std::string> DatabasesAmong(const std::map<std::string, fs::path> &files) {
  std::vector<std::string> names;
  for (const auto &entry : files) {
    const std::string &file = entry.first;
    if (IsReplacedDatabase(file) && file.find_first_of("/\\") == std::string::npos)
      names.push_back(file.substr(0, file.size() - std::strlen(".pdb")));
  }
  return names;
}

// Whether the handheld folder holds what the handheld part of a backup holds: the same database
// files (an empty one, which a loss of power may leave, tells them apart too), each holding the
// same database.
bool SameHandheld(const std::string &handheldFolder, const std::string &backupPart) {
  std::map<std::string, fs::path> live, saved;
  if (!FilesBelow(PathFromAnsi(handheldFolder), live) ||
      !FilesBelow(PathFromAnsi(backupPart), saved))
    return false;
  std::vector<std::string> names = DatabasesAmong(live);
  if (names != DatabasesAmong(saved))
    return false;
  std::unique_ptr<palm::Handheld> liveStore = palm::MakeFolderHandheld(handheldFolder);
  std::unique_ptr<palm::Handheld> savedStore = palm::MakeFolderHandheld(backupPart);
  // A database file that is one file with the backup's, and no journal beside either, holds the
  // same without a read of it: the one rewritten since is read.
  for (const std::string &name : names) {
    std::string file = name + ".pdb", journal = name + ".journal";
    bool linked = !live.count(journal) && !saved.count(journal) &&
                  SameBytes(live[file], saved[file]);
    if (!linked && !SameDatabase(*liveStore, *savedStore, name))
      return false;
  }
  auto others = [](const std::map<std::string, fs::path> &files) {
    std::map<std::string, fs::path> kept;
    for (const auto &[name, path] : files)
      if (!IsReplacedDatabase(name) && !IsJournal(name))
        kept[name] = path;
    return kept;
  };
  std::map<std::string, fs::path> liveOthers = others(live), savedOthers = others(saved);
  if (liveOthers.size() != savedOthers.size())
    return false;
  for (const auto &[name, path] : liveOthers) {
    auto found = savedOthers.find(name);
    if (found == savedOthers.end() || !SameBytes(path, found->second))
      return false;
  }
  return true;
}

// Whether the user's conduit folders hold what the conduit part of a backup holds, but for
// each conduit's log of its last run.
bool SameConduitFolders(const std::string &userFolder, const std::string &backupPart) {
  auto files = [](const std::string &folder, bool user, std::map<std::string, fs::path> &found) {
    std::error_code error;
    for (fs::directory_iterator entry(PathFromAnsi(folder), error), end; !error && entry != end;
         entry.increment(error)) {
      std::string name = AnsiFromPath(entry->path().filename());
      if ((user && name == kBackupsFolderName) || !entry->is_directory(error))
        continue;
      std::map<std::string, fs::path> below;
      if (!FilesBelow(entry->path(), below))
        return false;
      found[name + kPathSeparator] = entry->path();
      for (const auto &[file, path] : below) {
        std::string folded = FoldedCase(file);
        if (folded != "LOG.TXT" && folded != kShortcutStampsFile)
          found[name + kPathSeparator + file] = path;
      }
    }
    return !error;
  };
  std::map<std::string, fs::path> live, saved;
  if (!files(userFolder, true, live) || !files(backupPart, false, saved) ||
      live.size() != saved.size())
    return false;
  for (const auto &[name, path] : live) {
    auto found = saved.find(name);
    if (found == saved.end() || (name.back() != kPathSeparator && !SameBytes(path, found->second)))
      return false;
  }
  return true;
}

} // namespace

std::vector<std::string> ListBackups(const std::string &userFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(PathFromAnsi(userFolder + kBackupsFolderName), error), end;
       !error && entry != end; entry.increment(error)) {
    std::string name = AnsiFromPath(entry->path().filename());
    if (entry->is_directory(error) && !EndsWith(name, kPartialEnding))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string BackupTime(const std::string &name) {
  // "20261225-051500", with "-02" and so on for a second backup of one second.
  if (name.size() < 15 || name[8] != '-')
    return "";
  return name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2) + " " +
         name.substr(9, 2) + ":" + name.substr(11, 2) + ":" + name.substr(13, 2) + " UTC";
}

bool BackUpHandheld(const std::string &handheldFolder, const std::string &userFolder,
                    HandheldBackup &backup, std::string &why) {
  backup = HandheldBackup();
  std::string folder = userFolder + kBackupsFolderName + kPathSeparator;
  std::vector<std::string> kept = ListBackups(userFolder);
  if (!kept.empty()) {
    std::string newest = folder + kept.back() + kPathSeparator;
    if (SameHandheld(handheldFolder, newest + kHandheldPart) &&
        SameConduitFolders(userFolder, newest + kUserPart)) {
      backup.name = kept.back();
      return true;
    }
  }
  if (palm::MakeFolderHandheld(handheldFolder)->ListDatabases().empty())
    return true;
  std::string name = TimeStamp();
  std::error_code error;
  for (int again = 2; fs::exists(PathFromAnsi(folder + name), error); ++again)
    name = TimeStamp() + (again < 10 ? "-0" : "-") + std::to_string(again);
  // Made under a temporary name, so that a backup that is listed is whole.
  std::string partial = folder + name + kPartialEnding;
  if (!CopyFolder(handheldFolder, partial + kPathSeparator + kHandheldPart, why, "",
                  IsReplacedDatabase) ||
      !CopyConduitFolders(userFolder, partial + kPathSeparator + kUserPart, why)) {
    fs::remove_all(PathFromAnsi(partial), error);
    return false;
  }
  fs::rename(PathFromAnsi(partial), PathFromAnsi(folder + name), error);
  if (error) {
    why = TerminalText(folder + name) + ": " + error.message();
    fs::remove_all(PathFromAnsi(partial), error);
    return false;
  }
  backup.name = name;
  backup.taken = true;
  std::vector<std::string> names = ListBackups(userFolder);
  for (size_t i = 0; i + kKeptBackups < names.size(); ++i)
    fs::remove_all(PathFromAnsi(folder + names[i]), error);
  return true;
}

bool RestoreHandheld(const std::string &backupFolder, const std::string &handheldFolder,
                     const std::string &userFolder, std::string &why) {
  std::string backup = backupFolder + kPathSeparator + kHandheldPart;
  std::unique_ptr<palm::Handheld> saved = palm::MakeFolderHandheld(backup);
  std::unique_ptr<palm::Handheld> handheld = palm::MakeFolderHandheld(handheldFolder);
  std::vector<std::string> names = saved->ListDatabases();
  for (const std::string &name : names) {
    palm::Database database;
    if (saved->LoadDatabase(name, &database, &why) != 0 ||
        handheld->StoreDatabase(database, &why) != 0) {
      why = TerminalText(why);
      return false;
    }
  }
  for (const std::string &name : handheld->ListDatabases()) {
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        handheld->RemoveDatabase(name, &why) != 0) {
      why = TerminalText(why);
      return false;
    }
  }
  std::error_code error;
  std::string userFile = kPathSeparator + std::string(palm::kHandheldUserFileName);
  if (fs::exists(PathFromAnsi(backup + userFile), error)) {
    fs::remove(PathFromAnsi(handheldFolder + userFile), error);
    fs::copy_file(PathFromAnsi(backup + userFile), PathFromAnsi(handheldFolder + userFile), error);
  }
  if (error) {
    why = TerminalText(handheldFolder + userFile) + ": " + error.message();
    return false;
  }
  std::string conduits = backupFolder + kPathSeparator + kUserPart;
  for (fs::directory_iterator entry(PathFromAnsi(conduits), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string target = userFolder + AnsiFromPath(entry->path().filename());
    fs::remove_all(PathFromAnsi(target), error);
    if (error || !CopyFolder(AnsiFromPath(entry->path()), target, why)) {
      why = error ? TerminalText(target) + ": " + error.message() : why;
      return false;
    }
  }
  if (error)
    why = TerminalText(conduits) + ": " + error.message();
  return !error;
}
