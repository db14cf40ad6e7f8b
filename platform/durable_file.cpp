// The buffer, the count and the injected faults of the durable files, and the one replacement
// of a file by a new one written beside it, over the system calls of system_files.h.
#include "platform/durable_file.h"

#include <utility>

#include "platform/file_faults.h"
#include "platform/last_error.h"
#include "platform/system_files.h"

namespace {

// The buffer of a file open for writing: a few kilobytes, as the C run-time's.
constexpr size_t kBufferSize = 4096;

} // namespace

WritableFile::WritableFile(WritableFile &&other) noexcept
    : handle_(std::exchange(other.handle_, system_files::kNoHandle)),
      path_(std::move(other.path_)), buffer_(std::move(other.buffer_)),
      failed_(std::exchange(other.failed_, false)) {}

WritableFile &WritableFile::operator=(WritableFile &&other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, system_files::kNoHandle);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    failed_ = std::exchange(other.failed_, false);
  }
  return *this;
}

WritableFile::~WritableFile() {
  close();
}

bool WritableFile::open(const char *path, Open how) {
  close();
  if (FileOperationFails("open for writing", path))
    return false;
  handle_ = system_files::Open(path, how);
  if (handle_ == system_files::kNoHandle)
    return false;
  path_ = path;
  return true;
}

bool WritableFile::isOpen() const {
  return handle_ != system_files::kNoHandle;
}

// One counted write of size bytes of data, at the file's position or at *offset: a write that
// the test fails leaves the first half of its bytes, as a full disk may.
bool WritableFile::handOver(const char *data, size_t size, const uint64_t *offset) {
  if (FileOperationFails("write", path_.c_str())) {
    KeptLastError injected;
    system_files::Write(handle_, data, size / 2, offset);
    return false;
  }
  return system_files::Write(handle_, data, size, offset);
}

bool WritableFile::write(const char *data, size_t size) {
  if (!isOpen())
    return false;
  if (buffer_.size() + size > kBufferSize)
    flush();
  if (size < kBufferSize) {
    buffer_.append(data, size);
    return !failed_;
  }
  // More than the buffer holds goes to the system at once, as one write.
  if (!handOver(data, size, nullptr))
    failed_ = true;
  return !failed_;
}

bool WritableFile::write(const std::string &bytes) {
  return write(bytes.data(), bytes.size());
}

bool WritableFile::flush() {
  if (!isOpen())
    return false;
  // After a failed hand-over the later ones are still made, as the C run-time makes them; the
  // failure is reported to the end.
  if (!buffer_.empty()) {
    if (!handOver(buffer_.data(), buffer_.size(), nullptr))
      failed_ = true;
    buffer_.clear();
  }
  return !failed_;
}

bool WritableFile::startForcing() {
  if (!flush())
    return false;
  system_files::StartForcing(handle_);
  return true;
}

bool WritableFile::force() {
  if (!flush())
    return false;
  return !FileOperationFails("force", path_.c_str()) && system_files::Force(handle_);
}

bool WritableFile::close() {
  if (!isOpen())
    return true;
  bool sound = flush();
  sound = system_files::Close(handle_) && sound;
  handle_ = system_files::kNoHandle;
  path_.clear();
  buffer_.clear();
  failed_ = false;
  return sound;
}

bool WritableFile::writeAt(uint64_t offset, const std::string &bytes) {
  return isOpen() && flush() && handOver(bytes.data(), bytes.size(), &offset);
}

bool WritableFile::truncate(uint64_t length) {
  return isOpen() && flush() && !FileOperationFails("cut", path_.c_str()) &&
         system_files::Cut(handle_, length);
}

FileReplacement::~FileReplacement() {
  abandon();
}

bool FileReplacement::begin(const std::string &path, const char *suffix) {
  abandon();
  path_ = path;
  newPath_ = path + suffix;
  if (FileOperationFails("open for writing", newPath_.c_str()))
    return false;
  // The new file is opened here rather than through WritableFile::open, which never removes
  // what is in the way; the file then takes it over.
  system_files::Handle handle = system_files::OpenNew(newPath_.c_str(), path_.c_str());
  if (handle == system_files::kNoHandle)
    return false;
  file_.handle_ = handle;
  file_.path_ = newPath_;
  return true;
}

bool FileReplacement::write(const char *data, size_t size) {
  return file_.write(data, size);
}

bool FileReplacement::write(const std::string &bytes) {
  return file_.write(bytes);
}

bool FileReplacement::finish(bool forced) {
  if (!file_.isOpen())
    return false;
  bool whole = (!forced || file_.force()) && file_.close();
  if (!whole || !MoveFileOver(newPath_.c_str(), path_.c_str())) {
    abandon();
    return false;
  }
  newPath_.clear();
  return true;
}

void FileReplacement::abandon() {
  if (newPath_.empty())
    return;
  // The error that made the replacement fail is the one its caller reports.
  KeptLastError failure;
  file_.close();
  system_files::Remove(newPath_.c_str());
  newPath_.clear();
}

bool ReplaceFile(const std::string &path, const std::string &bytes, const char *suffix,
                 bool forced) {
  FileReplacement replacement;
  return replacement.begin(path, suffix) && replacement.write(bytes) && replacement.finish(forced);
}

bool ForceFile(const char *path) {
  return !FileOperationFails("force", path) && system_files::ForceFile(path);
}

bool ForceFolder(const char *folder) {
  return !FileOperationFails("force folder", folder) && system_files::ForceFolder(folder);
}

bool MoveFileOver(const char *from, const char *to) {
  return !FileOperationFails("rename", from) && system_files::MoveOver(from, to);
}
