// The backups of a handheld that the host keeps before every HotSync, as HotSync Manager backs up
// a handheld's databases: the last few, in the user's folder (DATA/NAME/backups/), each a folder
// named by the time it was taken. A backup holds the handheld's files and the user's conduit
// folders as they were, so that a restore puts back a handheld together with the conduits'
// record of their last HotSync with it: the next HotSync then merges what changed since on the
// desktop instead of taking the restored handheld for one that deleted it.
#pragma once

#include <string>
#include <vector>

constexpr const char *kBackupsFolderName = "backups";
// The folder of a backup that holds the handheld's files.
constexpr const char *kBackupHandheldFolder = "handheld";
constexpr size_t kKeptBackups = 5;

// The backup that holds a handheld as it is.
struct HandheldBackup {
  std::string name; // empty when the handheld holds no database: there is nothing to keep
  bool taken = false; // a new backup; false when the newest one holds the handheld already
};

// Copies the handheld's files and the user's conduit folders into a new backup of the user's
// (userFolder ends in a separator) and removes the oldest beyond kKeptBackups. The databases,
// the snapshot files and the shortcut stamps, which are only ever replaced whole by a rename,
// are linked rather than copied where the file system allows: the backup keeps the old bytes
// when they are replaced. No backup is taken of a handheld without databases (a wiped one), nor
// of one that the newest backup holds already: the same database files and records (whatever
// their modification dates and numbers, which every HotSync changes), the same other files and
// the same conduit folders but for each conduit's log of its last run ("log.txt") and its
// shortcut stamps ("shortcuts.stamps"), which only ever spare the next run reads. So runs that
// change nothing do not push the backups worth having out of the last few. False, with why, when the copy cannot be made;
// no half backup is left then.
bool BackUpHandheld(const std::string &handheldFolder, const std::string &userFolder,
                    HandheldBackup &backup, std::string &why);

// The names of the user's whole backups, oldest first.
std::vector<std::string> ListBackups(const std::string &userFolder);

// "2026-12-25 05:15:00 UTC", the time a backup of this name was taken.
std::string BackupTime(const std::string &name);

// Puts backup (a folder) back: each of its databases written whole through the handheld's
// store, the databases it does not hold removed, its HotSync user file, and the user's conduit
// folders as they were. False, with why, at the first failure.
bool RestoreHandheld(const std::string &backup, const std::string &handheldFolder,
                     const std::string &userFolder, std::string &why);
