// The library copy: read through one buffer, written beside the target and moved over it by
// the platform's one replacement of a file.
#include "installer/library_copy.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/durable_file.h"
#include "platform/file_faults.h"
#include "platform/files.h"

namespace {

// The size of the one buffer a copy takes.
constexpr size_t kBufferSize = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

CopyResult CopyLibraryFile(const std::string &source, const std::string &target) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer)
    return CopyResult::OutOfMemory;
  if (ReadOperationFails("open", source.c_str()))
    return CopyResult::Failed;
  File in(OpenFileToRead(source.c_str()));
  if (!in)
    return CopyResult::Failed;
  FileReplacement copy;
  if (!copy.begin(target, ".new"))
    return CopyResult::Failed;
  size_t read;
  while ((read = std::fread(buffer.get(), 1, kBufferSize, in.get())) > 0)
    if (!copy.write(buffer.get(), read))
      return CopyResult::Failed;
  if (std::ferror(in.get()) || !copy.finish(true))
    return CopyResult::Failed;
  return CopyResult::Copied;
}
