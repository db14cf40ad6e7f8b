// An exclusive lock held through a lock file, which the system lets go of when the process
// ends however it ends: on Windows the file opened without sharing and deleted when its handle
// closes, natively an flock on it. One attempt at a time; waiting is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class LockFile {
public:
  enum class Attempt {
    Taken,   // held until released
    Held,    // another holds it
    Refused, // Windows: cannot be opened for now, as while a file let go is being deleted
    Failed,  // why says so
  };

  LockFile() = default;
  LockFile(LockFile &&other) noexcept { *this = std::move(other); }
  LockFile &operator=(LockFile &&other) noexcept {
    if (this != &other) {
      release();
      path_ = std::move(other.path_);
      file_ = std::exchange(other.file_, kNoFile);
    }
    return *this;
  }
  LockFile(const LockFile &) = delete;
  LockFile &operator=(const LockFile &) = delete;
  ~LockFile() { release(); }

  // One attempt at the lock of the file at path, made when missing (hidden on Windows) and
  // never through a link natively. Releases a lock this object held before. On Failed, and on
  // Held and Refused on Windows, *why names path and the system's reason.
  Attempt take(const std::string &path, std::string *why);
  // Removes the lock file and lets the lock go; nothing when none is held.
  void release();
  bool held() const { return file_ != kNoFile; }

private:
  // The open file: a HANDLE on Windows, where INVALID_HANDLE_VALUE is -1, else a descriptor.
  static constexpr std::intptr_t kNoFile = -1;
  std::intptr_t file_ = kNoFile;
  std::string path_;
};
