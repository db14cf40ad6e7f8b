// Writing files so that what they hold survives: the tree's one way to open a file for writing,
// to force a file or a folder to the disk, to move a file over another, and (FileReplacement)
// to replace a file whole or not at all. The conduit's own files, the stand-in handheld's
// store, the profile files (on POSIX) and the installer's copy all write through here.
//
// Every operation that changes the disk is counted and open to the tests' faults
// (file_faults.h): opening for writing, each write that reaches the system, cutting, forcing a
// file, forcing a folder and moving over. Each reports failure by its result, the last error
// (LastErrorText of last_error.h) saying why until the next call; none throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every call here but the plain constructors is out of line, so that a shared library that links
// the platform keeps its calls to its own copy, whose count a test joins (file_faults.h).

// A file open for writing. What write() is given waits in a buffer of a few kilobytes until it
// is full, or until flush, force or close hand it to the system, each hand-over one counted
// write; a process that ends abruptly loses what was still in the buffer. writeAt writes at
// once, without the buffer. Closed on every way out.
class WritableFile {
public:
  enum class Open {
    Truncate,  // made when missing, cut to nothing
    Keep,      // made when missing, what it holds kept
    Exclusive, // as Truncate, but refused while another opener holds the file, which it then
               // leaves as it is, and shared with no later opener (on POSIX an exclusive lock,
               // held until the file is closed, stands for the Windows share mode)
  };

  WritableFile() = default;
  WritableFile(const WritableFile &) = delete;
  WritableFile &operator=(const WritableFile &) = delete;
  WritableFile(WritableFile &&other) noexcept;
  WritableFile &operator=(WritableFile &&other) noexcept;
  ~WritableFile();

  // Opens path as `how` says (one counted operation); false when it cannot be opened.
  bool open(const char *path, Open how);
  bool isOpen() const;

  // Adds size bytes of data to what is written. False when the file is closed, or once a
  // hand-over of the buffer to the system failed, now or before (a failed one may have left part
  // of its bytes in the file).
  bool write(const char *data, size_t size);
  bool write(const std::string &bytes);
  // Hands the buffer to the system. False as write is.
  bool flush();
  // Hands the buffer to the system and has it start writing the file to the disk without
  // waiting: only a hint, which force (or ForceFile) later completes. False as write is.
  bool startForcing();
  // Makes what was written durable: on the disk, not only in the system's buffers (the
  // hand-over and then one counted operation). False when it cannot be, or when a hand-over
  // failed, now or before.
  bool force();
  // Hands the buffer to the system and closes the file; false when a hand-over failed, now or
  // before, or the system reports the close failed. True for a file that is not open.
  bool close();

  // Writes all of bytes at offset at once (one counted write), apart from the buffer; on failure
  // part of them may be there.
  bool writeAt(uint64_t offset, const std::string &bytes);
  // Cuts the file to length bytes (one counted operation).
  bool truncate(uint64_t length);

private:
  friend class FileReplacement; // which opens its new file itself
  bool handOver(const char *data, size_t size, const uint64_t *offset);

  std::intptr_t handle_ = -1; // a POSIX descriptor or a Windows handle; -1: none
  std::string path_;
  std::string buffer_;
  bool failed_ = false; // a hand-over of the buffer failed
};

// Writes a file whole or not at all. The new bytes go to a new file beside it (its path and a
// suffix), made anew (whatever a stopped write left there is removed first, so that a link or
// a FIFO in its place is neither written through nor waited on), on POSIX with the permissions
// of the file it replaces; finish then moves it over the file in one step. Until then, and whenever a
// step fails, the file is as it was; a replacement that fails or is never finished takes its
// new file away again, uncounted, so that a disk that refuses everything leaves nothing of it.
// A new file that a process ended on the way left behind is written over by the next
// replacement.
class FileReplacement {
public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement &) = delete;
  FileReplacement &operator=(const FileReplacement &) = delete;
  ~FileReplacement();

  // Starts the new file path + suffix for the file at path.
  bool begin(const std::string &path, const char *suffix);
  // Adds to the new file's bytes, as WritableFile::write does.
  bool write(const char *data, size_t size);
  bool write(const std::string &bytes);
  // Closes the new file, forced to the disk first when `forced` (else it survives the end of
  // the process, not a loss of power), and moves it over the file at path.
  bool finish(bool forced);

private:
  void abandon();

  WritableFile file_;
  std::string path_, newPath_;
};

// Replaces the file at path with bytes as a FileReplacement does, through path + suffix.
bool ReplaceFile(const std::string &path, const std::string &bytes, const char *suffix,
                 bool forced);

// Makes the closed file at path durable, as WritableFile::force does for an open one: several
// files written one after the other and forced together reach the disk in one go, not one wait
// each. One counted operation.
bool ForceFile(const char *path);

// Makes the names in folder durable, so that files moved into it or out of it stay so, in the
// order they were moved (on Windows a move writes through, and this does nothing more). One
// counted operation.
bool ForceFolder(const char *folder);

// Moves the file at from over to in one step, replacing to when it is there (one counted
// operation). RenamePath of files.h is the move that never replaces.
bool MoveFileOver(const char *from, const char *to);
