// The lock file natively: an flock on the file, which the kernel drops when the process ends
// however it ends. The holder removes the file as it lets go, so a lock taken on a file that is
// no longer the one at the path keeps nobody out: it is given up and the attempt answers Held,
// for the caller to try again on the file that is there now.
#include "platform/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"
#include "platform/posix/native_names.h"

LockFile::Attempt LockFile::take(const std::string &path, std::string *why) {
  release();
  const std::string native = NativePath(path);
  int file = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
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
  struct stat locked, named;
  if (fstat(file, &locked) == 0 && lstat(native.c_str(), &named) == 0 &&
      locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
    file_ = file;
    path_ = native; // the file's own name, which release removes
    return Attempt::Taken;
  }
  close(file);
  return Attempt::Held;
}

void LockFile::release() {
  if (!held())
    return;
  // Removed while still locked, so that nobody takes the lock on a file that is going away.
  unlink(path_.c_str());
  close(static_cast<int>(file_));
  file_ = kNoFile;
  path_.clear();
}
