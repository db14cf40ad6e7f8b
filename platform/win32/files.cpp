// File and folder operations through the Win32 and C run-time calls.
#include "platform/files.h"

#include <windows.h>

#include <commdlg.h>
#include <direct.h>
#include <io.h>
#include <stdio.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/file_faults.h"
#include "platform/file_title.h"

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

// The name after the path's last separator.
std::string NameOf(const char *path) {
  std::string name = path;
  size_t separator = name.find_last_of("\\/:");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

// The volume and the index of the file at path; false when it cannot be opened.
bool IdentifyFile(const char *path, BY_HANDLE_FILE_INFORMATION &information) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  return known;
}

} // namespace

std::string FileTitle(const char *path) {
  // The shell's own title, whose extension depends on the user's settings (and which Wine
  // always keeps); the extension of a shortcut is then dropped as the shell drops it.
  std::string title;
  short size = GetFileTitleA(path, nullptr, 0);
  if (size > 0) {
    std::vector<char> buffer(static_cast<size_t>(size));
    if (GetFileTitleA(path, buffer.data(), size) == 0)
      title = buffer.data();
  }
  if (title.empty())
    title = NameOf(path);
  return DropShortcutExtension(std::move(title));
}

bool MakeDirectory(const char *path) {
  if (FileOperationFails("make folder", path))
    return false;
  return _mkdir(path) == 0;
}

bool RemoveEmptyDirectory(const char *path) {
  if (FileOperationFails("remove folder", path))
    return false;
  return _rmdir(path) == 0;
}

int RenamePath(const char *from, const char *to) {
  if (FileOperationFails("rename", from))
    return -1;
  return rename(from, to) == 0 ? 0 : -1;
}

bool DeleteFilePath(const char *path) {
  if (FileOperationFails("delete", path))
    return false;
  return DeleteFileA(path) != 0;
}

bool PathExists(const char *path) {
  return GetFileAttributesA(path) != kNoAttributes;
}

bool IsSameFile(const char *a, const char *b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return IdentifyFile(a, first) && IdentifyFile(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool CanOpenFileForReading(const char *path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(file);
  return true;
}

std::FILE *OpenFileToRead(const char *path) {
  return fopen(path, "rb");
}

int64_t SizeOfOpenFile(std::FILE *file) {
  // Nothing is buffered yet, so the descriptor's offset can go to the end and back to the start;
  // a pipe or a device has no end to go to, and fopen opens no folder here. _lseeki64 rather than
  // _fstat64, which the msvcrt of Windows XP lacks.
  const int descriptor = _fileno(file);
  const int64_t size = _lseeki64(descriptor, 0, SEEK_END);
  if (size < 0)
    return -1;
  return _lseeki64(descriptor, 0, SEEK_SET) == 0 ? size : -1;
}

int64_t ReadOpenFileAt(std::FILE *file, uint64_t offset, char *bytes, size_t size) {
  const int descriptor = _fileno(file);
  if (_lseeki64(descriptor, static_cast<int64_t>(offset), SEEK_SET) < 0)
    return -1;
  size_t held = 0;
  while (held < size) {
    // _read takes at most INT_MAX bytes a call.
    unsigned wanted = static_cast<unsigned>(std::min<size_t>(size - held, INT_MAX));
    int got = _read(descriptor, bytes + held, wanted);
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    held += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(held);
}

bool FileHoldsExactly(const char *path, const std::string &bytes) {
  FILE *file = OpenFileToRead(path);
  if (file == nullptr)
    return false;
  // One byte more than expected tells a longer file from one that holds the bytes.
  std::string held(bytes.size() + 1, '\0');
  size_t count = fread(held.data(), 1, held.size(), file);
  fclose(file);
  return count == bytes.size() && held.compare(0, count, bytes) == 0;
}

bool IsReadOnly(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool SetReadOnly(const char *path, bool readOnly) {
  if (FileOperationFails("set attributes", path))
    return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == kNoAttributes)
    return false;
  attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY)
                        : (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // A file without any other attribute is "normal"; 0 would be refused.
  if (attributes == 0)
    attributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path, attributes) != 0;
}

bool GetWorkingDirectory(char *buffer, size_t size) {
  if (size == 0 || size > static_cast<size_t>(INT_MAX))
    return false;
  return _getcwd(buffer, static_cast<int>(size)) != nullptr;
}

bool ChangeWorkingDirectory(const char *path) {
  return _chdir(path) == 0;
}
