// A text file as the conduit writes and reads its own files ("log.txt", the snapshot): every
// "\n" written becomes CRLF on every platform, and a reader accepts CRLF and LF. Also the moves
// and deletions of those files. Every operation that changes one goes through the platform's
// durable files, counted and open to the tests' faults there (platform/file_faults.h).
//
// A file opened to read is read a block at a time, and its lines are taken from the block, so
// that a large category file is never held whole; one that fits in a block is closed at the
// open. A file opened to write keeps what is written in a buffer of a few kilobytes until it is
// full, or until commit or close, which report a write the system refused. A process that ends
// abruptly therefore leaves its log without the last lines it wrote.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/durable_file.h"

// The conduit's log in the user's conduit folder, beside the snapshot files: it matches their
// pattern "*.txt" but is never deleted with them.
constexpr const char *kConduitLogFileName = "log.txt";

class TextFile {
public:
  enum class Mode {
    Read,           // an existing file, read whole at the open
    Write,          // created or truncated, written through a buffer
    WriteExclusive, // created or truncated, shared with no other opener: one that finds it open
                    // is refused and leaves it as it is (on POSIX an exclusive lock, held until
                    // the file is closed, stands for the Windows share mode)
  };

  TextFile() = default;
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;
  ~TextFile() { close(); }

  // Opens path; false (and the file stays closed) when it cannot be opened, or, to read, when
  // its first block cannot be read.
  bool open(const char *path, Mode mode);
  // Closes the file; false when a write to it failed, here or before (always true for a file
  // opened to read and for one that was not open).
  bool close();
  bool isOpen() const { return file_.isOpen() || reading_; }
  // The path the file was opened with; empty when closed.
  const std::string &path() const { return path_; }

  // Writes text, each "\n" as CR LF. False when the file is closed, or once a write of the
  // buffer to the system failed (close reports it in any case).
  bool write(const char *text);
  // Makes what was written durable: on the disk, not only in the system's buffers. False when
  // it cannot be, or when an earlier write failed.
  bool commit();
  // Hands what was written to the system and has it start writing it to the disk, without
  // waiting; CommitTextFile later waits for it. False when a write failed.
  bool startCommit();
  // Reads one line without its line end into line, which holds until the next read or the
  // close. False at the end of the file (line is then empty).
  bool readLine(std::string_view &line);
  // True when no byte is left to read (or the file is closed).
  bool atEnd();
  // True once a read found the file cut short: no line left, or a last line without its end.
  bool cut() const { return cut_; }
  // True once a line ended in a line feed alone, not in CR LF as every line this class writes.
  bool bareLineFeed() const { return bareLineFeed_; }
  // True once a block after the first could not be read: the lines then end there, cut short.
  bool readFailed() const { return readFailed_; }

private:
  // Moves what is left unread to the start of the block and reads more after it, the block
  // grown when a line fills it; false when nothing more can be had.
  bool readMore();

  WritableFile file_;
  bool reading_ = false;
  // Of a file opened to read, until all of it is read; closed with it on every way out.
  std::FILE *source_ = nullptr;
  std::unique_ptr<char[]> block_; // bytes read and not yet taken: from position_ to filled_
  size_t blockSize_ = 0;
  size_t position_ = 0; // of the next line in block_
  size_t filled_ = 0;
  std::string path_;
  bool failed_ = false;
  bool cut_ = false;
  bool bareLineFeed_ = false;
  bool readFailed_ = false;
};

// Makes the closed file at path durable, as commit does for an open one: several files written
// one after the other and committed together reach the disk in one go, not one wait each. False
// when it cannot be done.
bool CommitTextFile(const char *path);
// True when the file at path holds exactly what writing text to a new TextFile would leave in
// it: text with each "\n" as CR LF. False when it differs or cannot be read.
bool FileHolds(const char *path, const std::string &text);
// A key that two paths share exactly when they name one file: Windows ignores the case of
// letters, POSIX does not.
std::string FileNameKey(const std::string &path);
// Moves the file at from to to, which must not exist; false when it cannot be moved.
bool MoveTextFile(const char *from, const char *to);
// Deletes the file at path; false when it is missing or cannot be deleted.
bool DeleteTextFile(const char *path);
// Makes the names of folder (ending in a separator) durable, so that files moved into it stay
// moved and in the order they were moved; Windows keeps them so without being asked. False
// when it cannot be done.
bool CommitFolder(const char *folder);
