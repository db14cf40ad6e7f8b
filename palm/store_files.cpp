// The folder store's file operations over the C runtime's descriptors, with the count and the
// injected faults of the tests.
#include "palm/store_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

#include "palm/store_faults.h"
#include "platform/ansi_path.h"

namespace palm {
namespace {

struct FaultState {
  uint32_t count = 0;
  uint32_t k = 0; // 0: none
  StoreFault fault = StoreFault::Fail;
};

FaultState &Faults() {
  static FaultState state;
  return state;
}

enum class Fate { Do, Fail, DoThenStop };

// Counts one operation and says what becomes of it.
Fate NextOperation() {
  FaultState &faults = Faults();
  ++faults.count;
  if (faults.k == 0 || faults.count < faults.k)
    return Fate::Do;
  switch (faults.fault) {
  case StoreFault::Fail:
    return faults.count == faults.k ? Fate::Fail : Fate::Do;
  case StoreFault::FailOnward:
    return Fate::Fail;
  case StoreFault::Stop:
    return faults.count == faults.k ? Fate::DoThenStop : Fate::Do;
  }
  return Fate::Do;
}

// Fails an operation as the tests asked: the last error reads as the disk's own I/O error.
bool FailAsInjected() {
#if defined(_WIN32)
  SetLastError(ERROR_IO_DEVICE);
#else
  errno = EIO;
#endif
  return false;
}

// Ends the process as a kill would, when the operation just done was to be the last.
void StopIfDue(Fate fate) {
  if (fate == Fate::DoThenStop)
    _exit(kStoppedExitCode);
}

int OpenDescriptor(const std::string &path, bool truncate) {
#if defined(_WIN32)
  int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (truncate ? _O_TRUNC : 0);
  return _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
#else
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  return ::open(path.c_str(), flags, 0666);
#endif
}

void CloseDescriptor(int descriptor) {
#if defined(_WIN32)
  _close(descriptor);
#else
  ::close(descriptor);
#endif
}

bool WriteAllAt(int descriptor, uint64_t offset, const char *data, size_t size) {
#if defined(_WIN32)
  if (_lseeki64(descriptor, int64_t(offset), SEEK_SET) < 0)
    return false;
  while (size > 0) {
    int written = _write(descriptor, data, unsigned(std::min<size_t>(size, 1u << 30)));
    if (written <= 0)
      return false;
    data += written;
    size -= size_t(written);
  }
#else
  while (size > 0) {
    ssize_t written = pwrite(descriptor, data, size, off_t(offset));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= size_t(written);
    offset += uint64_t(written);
  }
#endif
  return true;
}

// One counted write: a failing one leaves the first half of the bytes.
bool CountedWriteAt(int descriptor, uint64_t offset, const std::string &bytes) {
  Fate fate = NextOperation();
  if (fate == Fate::Fail) {
    WriteAllAt(descriptor, offset, bytes.data(), bytes.size() / 2);
    return FailAsInjected();
  }
  bool written = WriteAllAt(descriptor, offset, bytes.data(), bytes.size());
  StopIfDue(fate);
  return written;
}

bool SyncDescriptor(int descriptor) {
  Fate fate = NextOperation();
  if (fate == Fate::Fail)
    return FailAsInjected();
#if defined(_WIN32)
  bool synced = _commit(descriptor) == 0;
#else
  bool synced = fsync(descriptor) == 0;
#endif
  StopIfDue(fate);
  return synced;
}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

uint32_t StoreOperationCount() {
  return Faults().count;
}

void InjectStoreFault(uint32_t k, StoreFault fault) {
  Faults().k = k;
  Faults().fault = fault;
}

void ResetStoreFaults() {
  Faults() = FaultState();
}

bool ReadFileBytes(const std::string &path, std::string *bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
    return false;
  std::string read;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    read.append(chunk, got);
  if (std::ferror(file.get()))
    return false;
  *bytes = std::move(read);
  return true;
}

bool IsFile(const std::string &path) {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFromAnsi(path), error);
}

bool IsFileWithBytes(const std::string &path) {
  std::error_code error;
  std::filesystem::path file = PathFromAnsi(path);
  return std::filesystem::is_regular_file(file, error) &&
         std::filesystem::file_size(file, error) > 0 && !error;
}

// Writes the whole file, then forces it to the disk when `forced`.
bool WriteWholeFile(const std::string &path, const std::string &bytes, bool forced) {
  int descriptor = OpenDescriptor(path, true);
  if (descriptor < 0)
    return false;
  bool written = CountedWriteAt(descriptor, 0, bytes) && (!forced || SyncDescriptor(descriptor));
  CloseDescriptor(descriptor);
  return written;
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  return WriteWholeFile(path, bytes, false);
}

bool WriteFileDurably(const std::string &path, const std::string &bytes) {
  return WriteWholeFile(path, bytes, true);
}

bool RenameOver(const std::string &from, const std::string &to) {
  Fate fate = NextOperation();
  if (fate == Fate::Fail)
    return FailAsInjected();
#if defined(_WIN32)
  bool moved =
      MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  bool moved = std::rename(from.c_str(), to.c_str()) == 0;
#endif
  StopIfDue(fate);
  return moved;
}

bool RemoveFile(const std::string &path) {
  Fate fate = NextOperation();
  if (fate == Fate::Fail)
    return FailAsInjected();
  bool removed = std::remove(path.c_str()) == 0;
  StopIfDue(fate);
  return removed;
}

bool FlushFolder(const std::string &folder) {
#if defined(_WIN32)
  (void)folder;
  return true;
#else
  Fate fate = NextOperation();
  if (fate == Fate::Fail)
    return FailAsInjected();
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool flushed = descriptor >= 0 && fsync(descriptor) == 0;
  if (descriptor >= 0)
    ::close(descriptor);
  StopIfDue(fate);
  return flushed;
#endif
}

WritableFile::WritableFile(WritableFile &&other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

WritableFile &WritableFile::operator=(WritableFile &&other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

bool WritableFile::open(const std::string &path) {
  close();
  descriptor_ = OpenDescriptor(path, false);
  return descriptor_ >= 0;
}

bool WritableFile::writeAt(uint64_t offset, const std::string &bytes) {
  return descriptor_ >= 0 && CountedWriteAt(descriptor_, offset, bytes);
}

bool WritableFile::truncate(uint64_t length) {
  if (descriptor_ < 0)
    return false;
  Fate fate = NextOperation();
  if (fate == Fate::Fail)
    return FailAsInjected();
#if defined(_WIN32)
  bool cut = _chsize(descriptor_, long(length)) == 0;
#else
  bool cut = ftruncate(descriptor_, off_t(length)) == 0;
#endif
  StopIfDue(fate);
  return cut;
}

void WritableFile::close() {
  if (descriptor_ < 0)
    return;
  CloseDescriptor(descriptor_);
  descriptor_ = -1;
}

} // namespace palm
