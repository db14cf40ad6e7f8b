// The folder store's file operations over the platform's durable files, and the export through
// which a test process joins the store's count of them to its own.
#include "palm/store_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "palm/store_faults.h"
#include "platform/ansi_path.h"
#include "platform/file_faults.h"
#include "platform/files.h"

namespace palm {
namespace {

// Writes the whole file, then forces it to the disk when `forced`.
bool WriteWholeFile(const std::string &path, const std::string &bytes, bool forced) {
  ::WritableFile file;
  if (!file.open(path.c_str(), ::WritableFile::Open::Truncate))
    return false;
  bool written = file.write(bytes) && (forced ? file.force() : file.flush());
  return file.close() && written;
}

} // namespace

void CountStoreFileOperationsIn(FileFaultSwitch *shared) {
  CountFileOperationsIn(shared);
}

bool ReadFileBytes(const std::string &path, std::string *bytes) {
  ReadableFile file;
  if (!file.open(path))
    return false;
  // Asked for one byte more than the file's size, the read of a file that holds no more meets
  // its end at once.
  int64_t size = file.size();
  std::string read(size > 0 ? static_cast<size_t>(size) + 1 : 65536, '\0');
  size_t held = 0;
  for (;;) {
    size_t wanted = read.size() - held;
    int64_t got = file.readAt(held, read.data() + held, wanted);
    if (got < 0)
      return false;
    held += static_cast<size_t>(got);
    if (static_cast<size_t>(got) < wanted)
      break;
    read.resize(read.size() * 2);
  }
  read.resize(held);
  *bytes = std::move(read);
  return true;
}

void ReadableFile::Closer::operator()(std::FILE *file) const {
  std::fclose(file);
}

bool ReadableFile::open(const std::string &path) {
  file_.reset(OpenFileToRead(path.c_str()));
  return file_ != nullptr;
}

int64_t ReadableFile::size() const {
  return SizeOfOpenFile(file_.get());
}

int64_t ReadableFile::readAt(uint64_t offset, char *bytes, size_t size) const {
  return ReadOpenFileAt(file_.get(), offset, bytes, size);
}

bool IsFile(const std::string &path) {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFromAnsi(path), error);
}

bool IsFileWithBytes(const std::string &path) {
  std::error_code error;
  std::filesystem::path file = PathFromAnsi(path);
  // The error is tested last because file_size reports failure with a huge value, which would pass
  // the test for more than 0 bytes.
  return std::filesystem::is_regular_file(file, error) &&
         std::filesystem::file_size(file, error) > 0 && !error;
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  return WriteWholeFile(path, bytes, false);
}

bool WriteFileDurably(const std::string &path, const std::string &bytes) {
  return WriteWholeFile(path, bytes, true);
}

bool RenameOver(const std::string &from, const std::string &to) {
  return MoveFileOver(from.c_str(), to.c_str());
}

bool RemoveFile(const std::string &path) {
  return DeleteFilePath(path.c_str());
}

bool FlushFolder(const std::string &folder) {
  return ForceFolder(folder.c_str());
}

bool WritableFile::open(const std::string &path) {
  return file_.open(path.c_str(), ::WritableFile::Open::Keep);
}

bool WritableFile::writeAt(uint64_t offset, const std::string &bytes) {
  return file_.writeAt(offset, bytes);
}

bool WritableFile::truncate(uint64_t length) {
  return file_.truncate(length);
}

void WritableFile::close() {
  file_.close();
}

} // namespace palm
