// The hidden attribute on POSIX: the extended attribute "user.webtray.hidden" holding "1".
#include "platform/hidden_attribute.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/file_faults.h"

namespace {
constexpr const char *kHiddenAttribute = "user.webtray.hidden";
}

bool ReadHiddenAttribute(const char *path, bool &hidden) {
  struct stat status;
  if (stat(path, &status) != 0)
    return false;
  char value = 0;
  // No such attribute, or a file system without extended attributes: not hidden.
  hidden = getxattr(path, kHiddenAttribute, &value, 1) == 1 && value == '1';
  return true;
}

bool HideFile(const char *path) {
  if (FileOperationFails("set attributes", path))
    return false;
  bool hidden = false;
  if (!ReadHiddenAttribute(path, hidden))
    return false;
  if (hidden)
    return true;
  return setxattr(path, kHiddenAttribute, "1", 1, 0) == 0;
}
