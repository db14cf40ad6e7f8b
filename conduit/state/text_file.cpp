// A text file with CRLF line ends on every platform, the moves and deletions of the conduit's
// own files, and the switch that fails them for tests.
#include "conduit/state/text_file.h"

#include <cerrno>

#include "platform/files.h"

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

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
  if (mode != Mode::Read && FaultInjected())
    return false;
  switch (mode) {
  case Mode::Read:
    file_ = std::fopen(path, "rb");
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
  if (file_ != nullptr)
    path_ = path;
  return file_ != nullptr;
}

void TextFile::close() {
  if (file_ == nullptr)
    return;
  std::fclose(file_);
  file_ = nullptr;
  path_.clear();
}

bool TextFile::write(const char *text) {
  if (file_ == nullptr)
    return false;
  if (FaultInjected()) {
    failed_ = true;
    return false;
  }
  for (const char *p = text; *p; ++p) {
    if (*p == '\n' && std::fputc('\r', file_) == EOF)
      failed_ = true;
    if (std::fputc(static_cast<unsigned char>(*p), file_) == EOF)
      failed_ = true;
  }
  if (std::fflush(file_) != 0)
    failed_ = true;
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

bool TextFile::readLine(std::string &line) {
  line.clear();
  if (file_ == nullptr)
    return false;
  int c = std::fgetc(file_);
  if (c == EOF) {
    cut_ = true;
    return false;
  }
  for (; c != EOF && c != '\n'; c = std::fgetc(file_))
    line.push_back(static_cast<char>(c));
  if (c == EOF)
    cut_ = true;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

bool TextFile::atEnd() {
  if (file_ == nullptr)
    return true;
  int c = std::fgetc(file_);
  if (c == EOF)
    return true;
  std::ungetc(c, file_);
  return false;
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
