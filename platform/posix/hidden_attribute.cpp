// The hidden attribute on POSIX: the extended attribute "user.webtray.hidden" holding "1".
#include "platform/hidden_attribute.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "platform/file_faults.h"
#include "platform/posix/native_names.h"

namespace {

constexpr const char *kHiddenAttribute = "user.webtray.hidden";

// ReadHiddenAttribute for the native path.
bool ReadNativeHiddenAttribute(const std::string &native, bool &hidden) {
  struct stat status;
  if (stat(native.c_str(), &status) != 0)
    return false;
  char value = 0;
  // No such attribute, or a file system without extended attributes: not hidden.
  hidden = getxattr(native.c_str(), kHiddenAttribute, &value, 1) == 1 && value == '1';
  return true;
}

} // namespace

bool ReadHiddenAttribute(const char *path, bool &hidden) {
  return ReadNativeHiddenAttribute(NativePath(path), hidden);
}

bool HideFile(const char *path) {
  if (FileOperationFails("set attributes", path))
    return false;
  const std::string native = NativePath(path);
  bool hidden = false;
  if (!ReadNativeHiddenAttribute(native, hidden))
    return false;
  if (hidden)
    return true;
  return setxattr(native.c_str(), kHiddenAttribute, "1", 1, 0) == 0;
}
