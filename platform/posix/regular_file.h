// Opening a file to read only when it is a regular file, without waiting on one that is not.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_faults.h"
#include "platform/posix/native_names.h"

// Why OpenRegularFile gave no file.
enum class OpenFailure {
  kNone,
  kMissing,    // nothing of that name, as the look before the open found
  kNotRegular, // something that is no regular file
  kOther,      // a file that is there and cannot be opened, or a read fault of the tests
};

// Opens the file at the ANSI path (found from the open folder; AT_FDCWD: from the working
// directory) for reading; -1 when it cannot be opened, or when it is no regular file: a FIFO would
// hold the open (and the run) until another program writes to it, and a device is no file of the
// user's. failure, when given, says which.
inline int OpenRegularFile(int folder, const char *path, OpenFailure *failure = nullptr) {
  OpenFailure ignored;
  OpenFailure &why = failure != nullptr ? *failure : ignored;
  why = OpenFailure::kOther;
  if (ReadOperationFails("open", path))
    return -1;
  const std::string native = NativePath(path, folder);
  struct stat status;
  if (fstatat(folder, native.c_str(), &status, 0) != 0) {
    if (errno == ENOENT) {
      why = OpenFailure::kMissing;
      return -1;
    }
  } else if (!S_ISREG(status.st_mode)) {
    why = OpenFailure::kNotRegular;
    return -1;
  }
  int file = openat(folder, native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0)
    return -1;
  // What was a regular file when it was looked at may have been replaced since.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = OpenFailure::kNotRegular;
    close(file);
    return -1;
  }
  why = OpenFailure::kNone;
  return file;
}
