// The lock that keeps a second HotSync (or a change of the handheld) out of a folder while one
// runs: natively an flock on a lock file, on Windows the lock file opened without sharing.
#include "hotsync/run_lock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <utility>

#include "hotsync/command_line.h"
#include "palm/host_environment.h"
#include "platform/last_error.h"
#include "platform/path.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRetryPause{50};

// One attempt at the lock.
enum class Attempt {
  Taken,
  Held,    // another holds it
  Refused, // Windows: cannot be opened for now, as while a file let go is being deleted
  Failed,  // why says so
};

std::string LockFileOf(const std::string &folder) {
  bool ended = !folder.empty() && (folder.back() == '/' || folder.back() == kPathSeparator);
  return folder + (ended ? "" : std::string(1, kPathSeparator)) + kRunLockFileName;
}

void Pause(std::chrono::milliseconds pause) {
#if defined(_WIN32)
  Sleep(static_cast<DWORD>(pause.count()));
#else
  struct timespec time = {static_cast<time_t>(pause.count() / 1000),
                          static_cast<long>(pause.count() % 1000) * 1000000L};
  nanosleep(&time, nullptr);
#endif
}

#if defined(_WIN32)
// The file opened without sharing, and deleted by the system when the handle closes, also when
// the process dies. Opening it fails with a sharing violation while another holds it, and is
// refused for a moment while a closed one is being deleted.
Attempt TryLock(const std::string &path, void **handle, std::string *why) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    *handle = file;
    return Attempt::Taken;
  }
  DWORD error = GetLastError();
  *why = path + ": cannot be opened: " + LastErrorText();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
    return Attempt::Held;
  return error == ERROR_ACCESS_DENIED ? Attempt::Refused : Attempt::Failed;
}
#else
// An flock on the file, which the kernel drops when the process ends however it ends. The
// holder removes the file as it lets go, so a lock taken on a file that is no longer the one at
// path keeps nobody out: it is given up and taken again on the file that is.
Attempt TryLock(const std::string &path, int *descriptor, std::string *why) {
  int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (file < 0) {
    *why = path + ": " + LastErrorText();
    return Attempt::Failed;
  }
  if (flock(file, LOCK_EX | LOCK_NB) != 0) {
    bool held = errno == EWOULDBLOCK;
    if (!held)
      *why = path + ": " + LastErrorText();
    close(file);
    return held ? Attempt::Held : Attempt::Failed;
  }
  struct stat held, named;
  if (fstat(file, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    *descriptor = file;
    return Attempt::Taken;
  }
  close(file);
  return Attempt::Held;
}
#endif

} // namespace

RunLock::RunLock(RunLock &&other) noexcept {
  *this = std::move(other);
}

RunLock &RunLock::operator=(RunLock &&other) noexcept {
  if (this == &other)
    return *this;
  release();
  path_ = std::move(other.path_);
#if defined(_WIN32)
  handle_ = std::exchange(other.handle_, nullptr);
#else
  descriptor_ = std::exchange(other.descriptor_, -1);
#endif
  return *this;
}

RunLock::~RunLock() {
  release();
}

bool RunLock::held() const {
#if defined(_WIN32)
  return handle_ != nullptr;
#else
  return descriptor_ >= 0;
#endif
}

RunLock::Outcome RunLock::take(const std::string &folder, std::chrono::milliseconds wait,
                               std::string *why) {
  release();
  std::string path = LockFileOf(folder);
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
#if defined(_WIN32)
    Attempt attempt = TryLock(path, &handle_, why);
#else
    Attempt attempt = TryLock(path, &descriptor_, why);
#endif
    if (attempt == Attempt::Taken) {
      path_ = path;
      return Outcome::Taken;
    }
    if (attempt == Attempt::Failed)
      return Outcome::Failed;
    Clock::time_point now = Clock::now();
    // Still refused after the whole wait: a file that cannot be opened, not one being deleted.
    if (now >= deadline)
      return attempt == Attempt::Refused ? Outcome::Failed : Outcome::Busy;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    Pause(std::max(std::chrono::milliseconds(1), std::min(kRetryPause, left)));
  }
}

void RunLock::release() {
  if (!held())
    return;
#if defined(_WIN32)
  CloseHandle(static_cast<HANDLE>(handle_)); // deletes the file
  handle_ = nullptr;
#else
  // Removed while still locked, so that nobody takes the lock on a file that is going away.
  unlink(path_.c_str());
  close(descriptor_);
  descriptor_ = -1;
#endif
  path_.clear();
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
