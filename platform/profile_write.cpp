// The checks before a profile write, shared by the Win32 and POSIX implementations.
#include "platform/profile_write.h"

#include <cstring>

#include "platform/files.h"

bool IsProfileTextAllowed(const char *section, const char *key, const char *value,
                          const char *file) {
  // A null key or value would make the Win32 call delete instead of write.
  if (!section || !key || !value || !file)
    return false;
  return !std::strpbrk(section, "\r\n") && !std::strpbrk(key, "\r\n") &&
         !std::strpbrk(value, "\r\n");
}

bool IsProfileWriteAllowed(const char *section, const char *key, const char *value,
                           const char *file) {
  return IsProfileTextAllowed(section, key, value, file) && !IsReadOnly(file);
}
