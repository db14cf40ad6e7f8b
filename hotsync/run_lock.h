// One HotSync at a time: an exclusive lock on a folder (the user's folder, the handheld), held
// through a lock file in it for as long as a run or a change of the handheld lasts.
#pragma once

#include <chrono>
#include <string>

#include "platform/lock_file.h"

// The lock file in a locked folder: no .pdb, so that the handheld's store and the checks before
// a HotSync pass it over, and gone again once the lock is released.
constexpr const char *kRunLockFileName = ".hotsync-lock";
// How long a run waits for a lock that another one holds, in milliseconds; tests shorten it.
constexpr const char *kRunLockWaitVariable = "WEBTRAY_HOTSYNC_LOCK_WAIT";
constexpr std::chrono::milliseconds kRunLockDefaultWait{3000};

// An exclusive lock on one folder, held through kRunLockFileName in it (a LockFile, which the
// system lets go of when the process ends however it ends, so a run that was killed never
// leaves the folder locked); released when destroyed.
class RunLock {
public:
  enum class Outcome {
    Taken,  // held until release
    Busy,   // another lock holder kept it for the whole wait
    Failed, // the lock file cannot be made or opened (why says so)
  };

  // Takes the lock of folder (which must exist), trying again until wait has passed while
  // another holds it. Releases a lock this object held before.
  Outcome take(const std::string &folder, std::chrono::milliseconds wait, std::string *why);
  // Removes the lock file and lets the lock go; nothing when none is held.
  void release() { file_.release(); }
  bool held() const { return file_.held(); }

private:
  LockFile file_;
};

// $WEBTRAY_HOTSYNC_LOCK_WAIT as a number of milliseconds, else kRunLockDefaultWait.
std::chrono::milliseconds RunLockWait();

// The lock of folder for a command, waited for RunLockWait(): throws a usage error (exit 2)
// with busyMessage when another run keeps it, and with the reason when the lock file cannot be
// had.
RunLock HoldRunLock(const std::string &folder, const std::string &busyMessage);
