// A text file with CRLF line ends on every platform, the moves and deletions of the conduit's
// own files, and the switch that fails them for tests.
#include "conduit/state/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/fold_case.h"

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

struct CloseFile {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using FileCloser = std::unique_ptr<std::FILE, CloseFile>;

constexpr size_t kReadChunkSize = 64 * 1024;

long faultAt = 0;
bool faultStops = false;
long operations = 0;

// Counts one operation that changes a file; true when the switch fails it.
bool FaultInjected() {
  ++operations;
  if (faultAt == 0)
    return false;
  return operations == faultAt || (faultStops && operations > faultAt);
}

#if !defined(_WIN32)
// Creates or truncates path for writing, refused while another opener holds it, as the Windows
// share mode "deny read and write" refuses it. The lock is taken before the file is truncated,
// so a refused opener leaves it as it was; it lasts until the file is closed.
std::FILE *OpenUnshared(const char *path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE *file = fdopen(fd, "wb");
  if (file == nullptr)
    ::close(fd);
  return file;
}
#endif

} // namespace

bool TextFile::open(const char *path, Mode mode) {
  close();
  failed_ = false;
  cut_ = false;
  if (mode == Mode::Read) {
    if (!readWhole(path))
      return false;
    path_ = path;
    return true;
  }
  if (FaultInjected())
    return false;
  switch (mode) {
  case Mode::Read:
    break;
  case Mode::Write:
    file_ = std::fopen(path, "wb");
    break;
  case Mode::WriteExclusive:
#if defined(_WIN32)
    file_ = _fsopen(path, "wb", _SH_DENYRW);
#else
    file_ = OpenUnshared(path);
#endif
    break;
  }
  if (file_ == nullptr)
    return false;
  // The run-time library's own buffer: a write call every few kilobytes, also for the log,
  // whose twenty thousand lines of a large first HotSync would otherwise be as many calls.
  path_ = path;
  return true;
}

// Reads the file at path whole into contents_; false when it cannot be opened or read.
bool TextFile::readWhole(const char *path) {
  if (ReadOperationFails("open", path))
    return false;
  // Closed on every way out, memory that runs out while the file is read among them: Windows
  // would refuse to replace or delete a file that a lost handle holds open.
  FileCloser file(std::fopen(path, "rb"));
  if (file == nullptr)
    return false;
  contents_.clear();
  position_ = 0;
  char chunk[kReadChunkSize];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    contents_.append(chunk, got);
  bool read = !std::ferror(file.get());
  file.reset();
  reading_ = read;
  if (!read)
    contents_.clear();
  return read;
}

bool TextFile::close() {
  bool sound = !failed_;
  if (reading_) {
    reading_ = false;
    contents_.clear();
    contents_.shrink_to_fit();
  }
  if (file_ != nullptr && std::fclose(file_) != 0)
    sound = false;
  file_ = nullptr;
  path_.clear();
  return sound;
}

bool TextFile::write(const char *text) {
  if (file_ == nullptr)
    return false;
  if (FaultInjected()) {
    failed_ = true;
    return false;
  }
  for (const char *p = text; *p;) {
    const char *lineEnd = std::strchr(p, '\n');
    size_t length = lineEnd ? static_cast<size_t>(lineEnd - p) : std::strlen(p);
    if (length != 0 && std::fwrite(p, 1, length, file_) != length)
      failed_ = true;
    if (lineEnd == nullptr)
      break;
    if (std::fwrite("\r\n", 1, 2, file_) != 2)
      failed_ = true;
    p = lineEnd + 1;
  }
  return !failed_;
}

bool TextFile::commit() {
  if (file_ == nullptr || failed_)
    return false;
  if (FaultInjected() || std::fflush(file_) != 0) {
    failed_ = true;
    return false;
  }
#if defined(_WIN32)
  if (_commit(_fileno(file_)) != 0)
    failed_ = true;
#else
  if (fsync(fileno(file_)) != 0)
    failed_ = true;
#endif
  return !failed_;
}

bool TextFile::startCommit() {
  if (file_ == nullptr || failed_)
    return false;
  if (std::fflush(file_) != 0) {
    failed_ = true;
    return false;
  }
#if defined(__linux__)
  // Only a hint: the commit that follows makes the file durable whatever this did.
  sync_file_range(fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool TextFile::readLine(std::string &line) {
  line.clear();
  if (!reading_)
    return false;
  if (position_ >= contents_.size()) {
    cut_ = true;
    return false;
  }
  size_t end = contents_.find('\n', position_);
  if (end == std::string::npos) {
    cut_ = true;
    end = contents_.size();
  }
  line.assign(contents_, position_, end - position_);
  position_ = end + 1;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

bool TextFile::atEnd() {
  return !reading_ || position_ >= contents_.size();
}

bool CommitTextFile(const char *path) {
  if (FaultInjected())
    return false;
#if defined(_WIN32)
  std::FILE *file = std::fopen(path, "r+b");
  if (file == nullptr)
    return false;
  bool committed = _commit(_fileno(file)) == 0;
  return std::fclose(file) == 0 && committed;
#else
  int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool committed = fsync(fd) == 0;
  return ::close(fd) == 0 && committed;
#endif
}

namespace {

// True when the rest of file holds what writing text would leave; read a chunk at a time, so
// that a large file never needs room of its size.
bool StreamHolds(std::FILE *file, const std::string &text) {
  char chunk[kReadChunkSize];
  size_t at = 0;       // the next byte of text to match
  int lineEndLeft = 0; // bytes of a CR LF still to match
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    for (size_t i = 0; i < got;) {
      if (lineEndLeft > 0) {
        if (chunk[i] != (lineEndLeft == 2 ? '\r' : '\n'))
          return false;
        --lineEndLeft;
        ++i;
        continue;
      }
      if (at == text.size())
        return false; // the file is longer
      size_t end = text.find('\n', at);
      if (end == std::string::npos)
        end = text.size();
      size_t length = std::min(end - at, got - i);
      if (std::memcmp(chunk + i, text.data() + at, length) != 0)
        return false;
      i += length;
      at += length;
      if (at == end && end < text.size()) {
        ++at;
        lineEndLeft = 2;
      }
    }
  }
  return !std::ferror(file) && at == text.size() && lineEndLeft == 0;
}

} // namespace

bool FileHolds(const char *path, const std::string &text) {
  FileCloser file(std::fopen(path, "rb"));
  if (file == nullptr)
    return false;
  return StreamHolds(file.get(), text);
}

std::string FileNameKey(const std::string &path) {
#if defined(_WIN32)
  return FoldedCase(path);
#else
  return path;
#endif
}

bool MoveTextFile(const char *from, const char *to) {
  return !FaultInjected() && RenamePath(from, to) == 0;
}

bool DeleteTextFile(const char *path) {
  return !FaultInjected() && DeleteFilePath(path);
}

bool CommitFolder(const char *folder) {
  if (FaultInjected())
    return false;
#if defined(_WIN32)
  (void)folder;
  return true;
#else
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // A file system that cannot commit a folder (EINVAL) keeps nothing more by being asked.
  bool committed = fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return committed;
#endif
}

void SetTextFileFault(long k, bool stop) {
  faultAt = k;
  faultStops = stop;
  operations = 0;
}

long CountedTextFileOperations() {
  return operations;
}
