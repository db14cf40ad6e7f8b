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
  // Formats into the line buffer, cut to fit, and returns it: for HotSync log texts.
  const char *format(const char *format, ...) WEBTRAY_PRINTF(2, 3);

  const char *vformat(const char *format, va_list args);

  const char *line() const { return line_; }

private:
  TextFile file_;
  char line_[kLineSize] = {};
};

extern ConduitLogFile ConduitLog;
extern std::string FavoritesPath;

// Formats a text into the ConduitLog's line buffer and adds it to the HotSync log with the
// given activity (flag 0).
void AddHotSyncLogEntry(int activity, const char *format, ...) WEBTRAY_PRINTF(2, 3);
