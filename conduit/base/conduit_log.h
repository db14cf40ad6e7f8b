// The module-wide objects that every step of a run shares: the ConduitLog ("log.txt" in the
// user's conduit folder, with the one 256-byte line buffer in which entries and HotSync log
// texts are formatted) and FavoritesPath (the Favorites folder, ending in a separator).
#pragma once

#include <cstdarg>
#include <string>

#include "conduit/state/text_file.h"

#if defined(__GNUC__)
#define WEBTRAY_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define WEBTRAY_PRINTF(fmt, args)
#endif

class ConduitLogFile {
public:
  static constexpr size_t kLineSize = 256;
  static constexpr const char *kFileName = kConduitLogFileName;

  // Creates or truncates pathName + "log.txt", shared with no other opener: a second run in
  // the same folder finds it open, cannot open it and leaves it as it is, natively as on
  // Windows. A log that cannot be opened never stops a run: its lines are lost.
  bool open(const char *pathName);
  void close();

  // Formats an entry into the line buffer, cut to fit, and writes it to the file.
  void write(const char *format, ...) WEBTRAY_PRINTF(2, 3);
  // Writes text to the file as it stands, however long: for the one line that must reach the
  // log whole, which the line buffer would cut.
  void writeWhole(const std::string &text);

  // Formats into the line buffer, cut to fit; the length of the whole text, which is
  // kLineSize or more when it was cut (an encoding error gives an empty text).
  size_t vformat(const char *format, va_list args);
  const char *line() const { return line_; }

private:
  TextFile file_;
  char line_[kLineSize] = {};
};

extern ConduitLogFile ConduitLog;
extern std::string FavoritesPath;

// Formats a text into the ConduitLog's line buffer and adds it to the HotSync log with the
// given activity (flag 0). A text that the buffer cannot hold is shortened to fit, so that the
// end that matters stays readable: its longest parts lose their middle to "...", the URLs
// (any token holding "://") first, then the other runs of text (a long name); only when that is
// not enough is the end cut, and marked with "...". The whole text then goes to the ConduitLog
// as "HotSync log entry shortened\n%s\n". A text that fits is added as it is.
void AddHotSyncLogEntry(int activity, const char *format, ...) WEBTRAY_PRINTF(2, 3);
