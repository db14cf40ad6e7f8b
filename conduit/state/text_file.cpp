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
  if (mode == Mode::Read) {
    if (!readWhole(path))
      return false;
    path_ = path;
    return true;
  }
  if (!file_.open(path, mode == Mode::WriteExclusive ? WritableFile::Open::Exclusive
                                                     : WritableFile::Open::Truncate))
    return false;
  path_ = path;
  return true;
}

// Reads the file at path whole into contents_; false when it cannot be opened or read.
bool TextFile::readWhole(const char *path) {
  if (ReadOperationFails("open", path))
    return false;
  // Closed on every way out, memory that runs out while the file is read among them: Windows
  // would refuse to replace or delete a file that a lost handle holds open.
  FileCloser file(OpenFileToRead(path));
  if (file == nullptr)
    return false;
  contents_.clear();
  position_ = 0;
  if (int64_t size = SizeOfOpenFile(file.get()); size > 0)
    contents_.reserve(static_cast<size_t>(size));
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
