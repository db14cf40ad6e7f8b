// The ConduitLog and FavoritesPath, one of each for the whole library.
#include "conduit/run/conduit_log.h"

#include <cstdarg>
#include <cstdio>

#include "conduit/hotsync/hotsync_log.h"

ConduitLogFile ConduitLog;
std::string FavoritesPath;

bool ConduitLogFile::open(const char *pathName) {
  // Joined without a separator, so pathName must already end in one.
  std::string path = std::string(pathName) + kFileName;
  return file_.open(path.c_str(), TextFile::Mode::WriteExclusive);
}

void ConduitLogFile::close() { file_.close(); }

const char *ConduitLogFile::vformat(const char *format, va_list args) {
  // At most 255 characters and the terminator fit; the rest is cut.
  std::vsnprintf(line_, sizeof line_, format, args);
  return line_;
}

void ConduitLogFile::write(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vformat(format, args);
  va_end(args);
  file_.write(line_);
}

const char *ConduitLogFile::format(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vformat(format, args);
  va_end(args);
  // The pointer is to the shared line buffer, so the next write, format or AddHotSyncLogEntry
  // replaces the text.
  return line_;
}

void AddHotSyncLogEntry(int activity, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const char *text = ConduitLog.vformat(format, args);
  va_end(args);
  // The text only borrows the ConduitLog's buffer: it is not written to the log file, which need
  // not be open.
  HotSyncLogAdd(text, activity, 0);
}
