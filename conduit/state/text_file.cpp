// A text file with CRLF line ends on every platform, and the moves and deletions of the
// conduit's own files, over the platform's durable files.
#include "conduit/state/text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/fold_case.h"

namespace {

struct CloseFile {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using FileCloser = std::unique_ptr<std::FILE, CloseFile>;

constexpr size_t kReadChunkSize = 64 * 1024;

} // namespace

bool TextFile::open(const char *path, Mode mode) {
  close();
  failed_ = false;
  cut_ = false;
  bareLineFeed_ = false;
  readFailed_ = false;
  if (mode == Mode::Read) {
    if (ReadOperationFails("open", path))
      return false;
    source_ = OpenFileToRead(path);
    if (source_ == nullptr)
      return false;
    reading_ = true;
    // A file smaller than a block takes room of its size, and one read.
    const int64_t size = SizeOfOpenFile(source_);
    blockSize_ = size >= 0 && static_cast<uint64_t>(size) < kReadChunkSize
                     ? static_cast<size_t>(size) + 1
                     : kReadChunkSize;
    block_ = std::make_unique_for_overwrite<char[]>(blockSize_);
    position_ = 0;
    filled_ = 0;
    // The first block is read now, so that a file that cannot be read is refused here.
    if (!readMore() && readFailed_) {
      close();
      return false;
    }
    path_ = path;
    return true;
  }
  if (!file_.open(path, mode == Mode::WriteExclusive ? WritableFile::Open::Exclusive
                                                     : WritableFile::Open::Truncate))
    return false;
  path_ = path;
  return true;
}

bool TextFile::readMore() {
  if (source_ == nullptr)
    return false;
  if (position_ != 0) {
    std::memmove(block_.get(), block_.get() + position_, filled_ - position_);
    filled_ -= position_;
    position_ = 0;
  }
  if (filled_ == blockSize_) {
    auto larger = std::make_unique_for_overwrite<char[]>(2 * blockSize_);
    std::memcpy(larger.get(), block_.get(), filled_);
    block_ = std::move(larger);
    blockSize_ *= 2;
  }
  size_t got = std::fread(block_.get() + filled_, 1, blockSize_ - filled_, source_);
  filled_ += got;
  // A regular file gives less than was asked only at its end, or on an error.
  if (filled_ < blockSize_) {
    readFailed_ = std::ferror(source_) != 0;
    std::fclose(source_);
    source_ = nullptr;
  }
  return got > 0;
}

bool TextFile::close() {
  bool sound = !failed_;
  if (reading_) {
    reading_ = false;
    if (source_ != nullptr)
      std::fclose(source_);
    source_ = nullptr;
    block_.reset();
    blockSize_ = 0;
    position_ = 0;
    filled_ = 0;
  }
  if (!file_.close())
    sound = false;
  path_.clear();
  return sound;
}

bool TextFile::write(const char *text) {
  if (!file_.isOpen())
    return false;
  for (const char *p = text; *p;) {
    const char *lineEnd = std::strchr(p, '\n');
    size_t length = lineEnd ? static_cast<size_t>(lineEnd - p) : std::strlen(p);
    if (length != 0 && !file_.write(p, length))
      failed_ = true;
    if (lineEnd == nullptr)
      break;
    if (!file_.write("\r\n", 2))
      failed_ = true;
    p = lineEnd + 1;
  }
  return !failed_;
}

bool TextFile::commit() {
  if (!file_.isOpen() || failed_)
    return false;
  if (!file_.force())
    failed_ = true;
  return !failed_;
}

bool TextFile::startCommit() {
  if (!file_.isOpen() || failed_)
    return false;
  if (!file_.startForcing())
    failed_ = true;
  return !failed_;
}

bool TextFile::readLine(std::string_view &line) {
  line = {};
  if (!reading_)
    return false;
  size_t searched = position_;
  const char *end;
  while ((end = static_cast<const char *>(
              std::memchr(block_.get() + searched, '\n', filled_ - searched))) == nullptr) {
    // What is searched already moves with the rest to the start of the block.
    searched = filled_ - position_;
    if (!readMore()) {
      // The last line has no end; or nothing is left.
      cut_ = true;
      if (position_ == filled_)
        return false;
      line = std::string_view(block_.get() + position_, filled_ - position_);
      position_ = filled_;
      return true;
    }
  }
  const size_t at = static_cast<size_t>(end - block_.get());
  line = std::string_view(block_.get() + position_, at - position_);
  position_ = at + 1;
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  else
    bareLineFeed_ = true;
  return true;
}

bool TextFile::atEnd() {
  if (!reading_)
    return true;
  return position_ == filled_ && !readMore();
}

bool CommitTextFile(const char *path) {
  return ForceFile(path);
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
  FileCloser file(OpenFileToRead(path));
  if (file == nullptr)
    return false;
  return StreamHolds(file.get(), text);
}

std::string FileNameKey(const std::string &path) {
  return kCaseSensitiveFileNames ? path : FoldedCase(path);
}

bool MoveTextFile(const char *from, const char *to) {
  return RenamePath(from, to) == 0;
}

bool DeleteTextFile(const char *path) {
  return DeleteFilePath(path);
}

bool CommitFolder(const char *folder) {
  return ForceFolder(folder);
}
