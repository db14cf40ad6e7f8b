// The library copy: read through one buffer, written beside the target and moved over it by
// the platform's one replacement of a file.
#include "installer/library_copy.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/durable_file.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/last_error.h"

namespace {

// The size of the one buffer a copy takes.
constexpr size_t kBufferSize = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A failed copy: why names path and tells the system's reason, taken at once.
CopyResult Failed(const std::string &path, std::string *why) {
  if (why)
    *why = path + ": " + LastErrorText();
  return CopyResult::Failed;
}

} // namespace

CopyResult CopyLibraryFile(const std::string &source, const std::string &target,
                           std::string *why) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer)
    return CopyResult::OutOfMemory;
  if (ReadOperationFails("open", source.c_str()))
    return Failed(source, why);
  File in(OpenFileToRead(source.c_str()));
  if (!in)
    return Failed(source, why);
  FileReplacement copy;
  const std::string copyPath = target + ".new";
  if (!copy.begin(target, ".new"))
    return Failed(copyPath, why);
  size_t read;
  while ((read = std::fread(buffer.get(), 1, kBufferSize, in.get())) > 0)
    if (!copy.write(buffer.get(), read))
      return Failed(copyPath, why);
  if (std::ferror(in.get()))
    return Failed(source, why);
  if (!copy.finish(true))
    return Failed(target, why);
  return CopyResult::Copied;
}
