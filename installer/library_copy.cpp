// The library copy through the C run-time's files, a new file moved over the old one.
#include "installer/library_copy.h"

#include <cstdio>
#include <memory>
#include <new>

#if defined(_WIN32)
#include <windows.h>

#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The size of the one buffer a copy takes.
constexpr size_t kBufferSize = 64 * 1024;

long faultAt = 0;
long steps = 0;

// Counts a step; true when the test's switch fails it.
bool StepFails() {
  ++steps;
  return faultAt != 0 && steps == faultAt;
}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::string &path, const char *mode) {
  if (StepFails())
    return nullptr;
  return File(std::fopen(path.c_str(), mode));
}

// Writes what was written to out onto the disk and closes it; false on any failure.
bool CommitAndClose(File out) {
  bool committed = !StepFails() && std::fflush(out.get()) == 0;
#if defined(_WIN32)
  committed = committed && _commit(_fileno(out.get())) == 0;
#else
  committed = committed && fsync(fileno(out.get())) == 0;
#endif
  bool closeFails = StepFails();
  bool closed = std::fclose(out.release()) == 0 && !closeFails;
  return committed && closed;
}

// Copies every byte of in to out; false on a read or write error.
bool CopyBytes(std::FILE *in, std::FILE *out, char *buffer) {
  for (;;) {
    if (StepFails())
      return false;
    size_t read = std::fread(buffer, 1, kBufferSize, in);
    if (read == 0)
      return std::feof(in) && !std::ferror(in);
    if (StepFails() || std::fwrite(buffer, 1, read, out) != read)
      return false;
  }
}

// Moves from over to, which may exist.
bool MoveOver(const std::string &from, const std::string &to) {
  if (StepFails())
    return false;
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

CopyResult CopyLibraryFile(const std::string &source, const std::string &target) {
  std::unique_ptr<char[]> buffer(StepFails() ? nullptr : new (std::nothrow) char[kBufferSize]);
  if (!buffer)
    return CopyResult::OutOfMemory;
  File in = OpenFile(source, "rb");
  if (!in)
    return CopyResult::Failed;
  std::string partial = target + ".new";
  File out = OpenFile(partial, "wb");
  if (!out)
    return CopyResult::Failed;
  bool whole = CopyBytes(in.get(), out.get(), buffer.get()) && CommitAndClose(std::move(out));
  if (!whole || !MoveOver(partial, target)) {
    out.reset();
    std::remove(partial.c_str());
    return CopyResult::Failed;
  }
  return CopyResult::Copied;
}

void SetCopyFault(long k) {
  faultAt = k;
  steps = 0;
}

long CountedCopySteps() {
  return steps;
}
