// The lock file on Windows: the file opened without sharing, and deleted by the system when
// the handle closes, also when the process dies. Opening it fails with a sharing violation
// while another holds it, and is refused for a moment while a closed one is being deleted.
#include "platform/lock_file.h"

#include <windows.h>

#include "platform/last_error.h"

LockFile::Attempt LockFile::take(const std::string &path, std::string *why) {
  release();
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    file_ = reinterpret_cast<std::intptr_t>(file);
    path_ = path;
    return Attempt::Taken;
  }
  DWORD error = GetLastError();
  *why = path + ": cannot be opened: " + LastErrorText();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
    return Attempt::Held;
  return error == ERROR_ACCESS_DENIED ? Attempt::Refused : Attempt::Failed;
}

void LockFile::release() {
  if (!held())
    return;
  CloseHandle(reinterpret_cast<HANDLE>(file_)); // deletes the file
  file_ = kNoFile;
  path_.clear();
}
