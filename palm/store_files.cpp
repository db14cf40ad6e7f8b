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

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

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
  std::unique_ptr<std::FILE, FileCloser> file(OpenFileToRead(path.c_str()));
  if (!file)
    return false;
  std::string read;
  if (int64_t size = SizeOfOpenFile(file.get()); size > 0)
    read.reserve(static_cast<size_t>(size));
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
