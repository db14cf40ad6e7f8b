// The system calls beneath the durable files on Windows: the C run-time's descriptors with its
// share modes and _commit, and MoveFileExA, which writes a move through.
#include "platform/system_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdio.h>
#include <sys/stat.h>

namespace system_files {

namespace {

constexpr int kWriteFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

// Opens path with flags (to make a file: with read and write permission), shared as `share`
// says (_SH_DENYNO, _SH_DENYRW).
Handle Opened(const char *path, int flags, int share) {
  int descriptor = _sopen(path, flags, share, _S_IREAD | _S_IWRITE);
  return descriptor < 0 ? kNoHandle : descriptor;
}

int Descriptor(Handle file) {
  return static_cast<int>(file);
}

} // namespace

Handle Open(const char *path, WritableFile::Open how) {
  switch (how) {
  case WritableFile::Open::Truncate:
    return Opened(path, kWriteFlags | _O_CREAT | _O_TRUNC, _SH_DENYNO);
  case WritableFile::Open::Keep:
    return Opened(path, kWriteFlags | _O_CREAT, _SH_DENYNO);
  case WritableFile::Open::Exclusive:
    // An open that finds another opener fails before it cuts the file.
    return Opened(path, kWriteFlags | _O_CREAT | _O_TRUNC, _SH_DENYRW);
  }
  return kNoHandle;
}

Handle OpenNew(const char *path, const char *model) {
  (void)model; // Windows keeps no permission bits to carry over
  DeleteFileA(path);
  return Opened(path, kWriteFlags | _O_CREAT | _O_EXCL, _SH_DENYNO);
}

bool Write(Handle file, const char *data, size_t size, const uint64_t *offset) {
  int descriptor = Descriptor(file);
  if (offset != nullptr && _lseeki64(descriptor, static_cast<__int64>(*offset), SEEK_SET) < 0)
    return false;
  while (size > 0) {
    unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    int written = _write(descriptor, data, chunk);
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool Cut(Handle file, uint64_t length) {
  return _chsize(Descriptor(file), static_cast<long>(length)) == 0;
}

bool Force(Handle file) {
  return _commit(Descriptor(file)) == 0;
}

void StartForcing(Handle file) {
  (void)file; // no such hint on Windows: Force does it all
}

bool Close(Handle file) {
  return _close(Descriptor(file)) == 0;
}

bool ForceFile(const char *path) {
  Handle file = Opened(path, _O_RDWR | _O_BINARY | _O_NOINHERIT, _SH_DENYNO);
  if (file == kNoHandle)
    return false;
  bool forced = Force(file);
  return Close(file) && forced;
}

bool ForceFolder(const char *folder) {
  (void)folder; // Windows keeps a folder's names without being asked
  return true;
}

bool MoveOver(const char *from, const char *to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Remove(const char *path) {
  return DeleteFileA(path) != 0;
}

} // namespace system_files
