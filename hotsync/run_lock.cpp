// The lock that keeps a second HotSync (or a change of the handheld) out of a folder while one
// runs: where its lock file lives, how long a run waits for it and what it says when it cannot
// have it.
#include "hotsync/run_lock.h"

#include <algorithm>
#include <thread>

#include "hotsync/command_line.h"
#include "platform/environment.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRetryPause{50};

std::string LockFileOf(const std::string &folder) {
  bool ended = !folder.empty() && (folder.back() == '/' || folder.back() == kPathSeparator);
  return folder + (ended ? "" : std::string(1, kPathSeparator)) + kRunLockFileName;
}

// A failure to take the lock, the lock file's reason (its path and the system's words) put in
// the terminal's character set.
RunLock::Outcome Failure(std::string *why) {
  if (why != nullptr)
    *why = TerminalText(*why);
  return RunLock::Outcome::Failed;
}

} // namespace

RunLock::Outcome RunLock::take(const std::string &folder, std::chrono::milliseconds wait,
                               std::string *why) {
  release();
  std::string path = LockFileOf(folder);
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    LockFile::Attempt attempt = file_.take(path, why);
    if (attempt == LockFile::Attempt::Taken)
      return Outcome::Taken;
    if (attempt == LockFile::Attempt::Failed)
      return Failure(why);
    Clock::time_point now = Clock::now();
    // Still refused after the whole wait: a file that cannot be opened, not one being deleted.
    if (now >= deadline)
      return attempt == LockFile::Attempt::Refused ? Failure(why) : Outcome::Busy;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    std::this_thread::sleep_for(
        std::max(std::chrono::milliseconds(1), std::min(kRetryPause, left)));
  }
}

std::chrono::milliseconds RunLockWait() {
  long long milliseconds = 0;
  if (!ParseInteger(EnvironmentValue(kRunLockWaitVariable), 0, 24LL * 3600 * 1000, milliseconds))
    return kRunLockDefaultWait;
  return std::chrono::milliseconds(milliseconds);
}

RunLock HoldRunLock(const std::string &folder, const std::string &busyMessage) {
  RunLock lock;
  std::string why;
  switch (lock.take(folder, RunLockWait(), &why)) {
  case RunLock::Outcome::Taken:
    return lock;
  case RunLock::Outcome::Busy:
    FailUsage(busyMessage);
  case RunLock::Outcome::Failed:
    break;
  }
  FailUsage("cannot lock " + why);
}
