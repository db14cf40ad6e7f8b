// Taking, listing and restoring the backups of a handheld.
#include "hotsync/handheld_backups.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "hotsync/folder_copy.h"
#include "palm/handheld.h"
#include "palm/handheld_user.h"
#include "platform/ansi_path.h"
#include "platform/clock.h"
#include "platform/fold_case.h"
#include "platform/path.h"

namespace fs = std::filesystem;

namespace {

// "20261225-051500", from the one clock of the stand-in.
std::string TimeStamp() {
  return UtcTimeText(CurrentTime(), "%Y%m%d-%H%M%S");
}

// The two parts of a backup.
constexpr const char *kHandheldPart = "handheld";
constexpr const char *kUserPart = "conduits";

bool EndsWith(const std::string &name, const char *ending) {
  size_t length = std::strlen(ending);
  return name.size() >= length && name.compare(name.size() - length, length, ending) == 0;
}

// The handheld's databases: the store writes NAME.pdb.new and renames it over NAME.pdb. Their
// journals, written in place, are copied.
bool IsReplacedDatabase(const std::string &fileName) {
  return EndsWith(fileName, ".pdb");
}

// The conduit's snapshot files: each written under a temporary name ("...%new.txt", which is
// truncated when a run makes it again) and moved into place, or kept as it is. Its log, which
// every run truncates and writes, is copied.
bool IsReplacedSnapshotFile(const std::string &fileName) {
  std::string folded = FoldedCase(fileName);
  return EndsWith(folded, ".TXT") && folded != "LOG.TXT" && !EndsWith(folded, "%NEW.TXT");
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
    why = userFolder + ": " + error.message();
  return !error;
}

} // namespace

std::vector<std::string> ListBackups(const std::string &userFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(PathFromAnsi(userFolder + kBackupsFolderName), error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->is_directory(error))
      names.push_back(AnsiFromPath(entry->path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool BackUpHandheld(const std::string &handheldFolder, const std::string &userFolder,
                    std::string &backup, std::string &why) {
  std::string folder = userFolder + kBackupsFolderName + kPathSeparator;
  std::string name = TimeStamp();
  std::error_code error;
  for (int again = 2; fs::exists(PathFromAnsi(folder + name), error); ++again)
    name = TimeStamp() + (again < 10 ? "-0" : "-") + std::to_string(again);
  // Made under a temporary name, so that a backup that is listed is whole.
  std::string partial = folder + name + ".partial";
  if (!CopyFolder(handheldFolder, partial + kPathSeparator + kHandheldPart, why, "",
                  IsReplacedDatabase) ||
      !CopyConduitFolders(userFolder, partial + kPathSeparator + kUserPart, why)) {
    fs::remove_all(PathFromAnsi(partial), error);
    return false;
  }
  fs::rename(PathFromAnsi(partial), PathFromAnsi(folder + name), error);
  if (error) {
    why = folder + name + ": " + error.message();
    fs::remove_all(PathFromAnsi(partial), error);
    return false;
  }
  backup = name;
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
        handheld->StoreDatabase(database, &why) != 0)
      return false;
  }
  for (const std::string &name : handheld->ListDatabases()) {
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        handheld->RemoveDatabase(name, &why) != 0)
      return false;
  }
  std::error_code error;
  std::string userFile = kPathSeparator + std::string(palm::kHandheldUserFileName);
  if (fs::exists(PathFromAnsi(backup + userFile), error)) {
    fs::remove(PathFromAnsi(handheldFolder + userFile), error);
    fs::copy_file(PathFromAnsi(backup + userFile), PathFromAnsi(handheldFolder + userFile), error);
  }
  if (error) {
    why = handheldFolder + userFile + ": " + error.message();
    return false;
  }
  std::string conduits = backupFolder + kPathSeparator + kUserPart;
  for (fs::directory_iterator entry(PathFromAnsi(conduits), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string target = userFolder + AnsiFromPath(entry->path().filename());
    fs::remove_all(PathFromAnsi(target), error);
    if (error || !CopyFolder(AnsiFromPath(entry->path()), target, why)) {
      why = error ? target + ": " + error.message() : why;
      return false;
    }
  }
  if (error)
    why = conduits + ": " + error.message();
  return !error;
}
