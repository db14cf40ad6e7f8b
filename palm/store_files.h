// The file operations of the folder store, over the platform's durable files: each one that
// changes the disk is counted and open to the faults of platform/file_faults.h (see
// store_faults.h for how a test reaches the store's count). Every function reports failure by
// its result, with the last error (LastErrorText of platform/last_error.h) saying why until the
// next call; none throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/durable_file.h"

namespace palm {

// Reads the whole file at `path` into *bytes; false when it cannot be opened or read.
bool ReadFileBytes(const std::string &path, std::string *bytes);

// True when `path` names a file (not a folder).
bool IsFile(const std::string &path);

// True when `path` names a file that holds at least one byte.
bool IsFileWithBytes(const std::string &path);

// Writes `bytes` as the whole new content of the file at `path` (a write), without forcing them
// to the disk: they survive the end of the process, not the loss of power. False on any
// failure; the file may then hold part of the bytes.
bool WriteFileBytes(const std::string &path, const std::string &bytes);

// Writes `bytes` as WriteFileBytes does and forces them to the disk (a write and a sync).
bool WriteFileDurably(const std::string &path, const std::string &bytes);

// Moves `from` over `to` in one step, replacing `to` if it is there (a rename).
bool RenameOver(const std::string &from, const std::string &to);

// Removes the file at `path` (a remove).
bool RemoveFile(const std::string &path);

// Forces the folder's entries (renames, removals) to the disk (a sync). On Windows the rename
// itself writes through and this does nothing.
bool FlushFolder(const std::string &folder);

// A file open to read at given offsets, closed on every path. Reads are not counted.
class ReadableFile {
public:
  // Opens the file at `path`; false when it cannot be.
  bool open(const std::string &path);
  // The file's size, asked before the first read; -1 when it cannot be had.
  int64_t size() const;
  // Reads up to `size` bytes at `offset` into `bytes`: the number read, fewer only at the end of
  // the file, or -1.
  int64_t readAt(uint64_t offset, char *bytes, size_t size) const;

private:
  struct Closer {
    void operator()(std::FILE *file) const;
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

// A file open for writing at given offsets, closed on every path. The open, each write and each
// cut is one counted operation; nothing is forced to the disk: what a write put there survives
// the end of the process, not the loss of power.
class WritableFile {
public:

  // Opens the file at `path`, making it when it is missing and keeping what it holds.
  bool open(const std::string &path);
  // Writes all of `bytes` at `offset`; on failure part of them may be there.
  bool writeAt(uint64_t offset, const std::string &bytes);
  // Cuts the file to `length` bytes.
  bool truncate(uint64_t length);
  void close();

private:
  ::WritableFile file_;
};

} // namespace palm
