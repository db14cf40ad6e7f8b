// A text file as the conduit writes and reads its own files ("log.txt", the snapshot): every
// "\n" written becomes CRLF on every platform, and a reader accepts CRLF and LF.
#pragma once

#include <cstdio>
#include <string>

// The conduit's log in the user's conduit folder, beside the snapshot files: it matches their
// pattern "*.txt" but is never deleted with them.
constexpr const char *kConduitLogFileName = "log.txt";

class TextFile {
public:
  enum class Mode {
    Read,           // an existing file
    Write,          // created or truncated
    WriteExclusive, // created or truncated, shared with no other opener (Windows)
  };

  TextFile() = default;
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;
  ~TextFile() { close(); }

  // Opens path; false (and the file stays closed) when it cannot be opened.
  bool open(const char *path, Mode mode);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // The path the file was opened with; empty when closed.
  const std::string &path() const { return path_; }

  // Writes text, each "\n" as CR LF. False on a write error or when the file is closed.
  bool write(const char *text);
  // Reads one line without its line end. False at the end of the file (line is then empty).
  bool readLine(std::string &line);
  // True when no byte is left to read (or the file is closed).
  bool atEnd();

private:
  std::FILE *file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};
