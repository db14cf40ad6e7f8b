// The ConduitLog and FavoritesPath, one of each for the whole library, and the fitting of
// HotSync log entries to the line buffer.
#include "conduit/base/conduit_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "api/hotsync_log.h"

ConduitLogFile ConduitLog;
std::string FavoritesPath;

namespace {

// The most bytes of an entry's text: the line buffer with its terminating NUL.
constexpr size_t kEntryLimit = ConduitLogFile::kLineSize - 1;
// A shortened part keeps this many bytes at the least, the "..." among them: enough of its
// beginning and of its end to tell it from another.
constexpr size_t kShortestPart = 24;
// A run of text longer than this is more than the entry's own words between two names: a long
// name, a category name in a sentence. Those are shortened before the others.
constexpr size_t kLongRun = 64;
constexpr const char kEllipsis[] = "...";
constexpr size_t kEllipsisSize = sizeof kEllipsis - 1;

// A stretch of an entry's text that may lose its middle: where it stands, and the bytes it
// keeps (its length while it is not shortened).
struct Part {
  size_t start;
  size_t length;
  size_t kept;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The URLs of text: the runs without blanks that hold "://".
std::vector<Part> UrlParts(const std::string &text) {
  std::vector<Part> urls;
  for (size_t start = 0; start < text.size();) {
    if (IsBlank(text[start])) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < text.size() && !IsBlank(text[end]))
      ++end;
    size_t scheme = text.find("://", start);
    if (scheme != std::string::npos && scheme + 3 <= end)
      urls.push_back({start, end - start, end - start});
    start = end;
  }
  return urls;
}

// Whether text[i] ends a run of text: a quote, a bracket or a line break, or a comma, colon or
// semicolon that a blank or the end follows, as between the names and reasons of an entry.
bool EndsRun(const std::string &text, size_t i) {
  const char c = text[i];
  if (c == '"' || c == '(' || c == ')' || c == '\n')
    return true;
  if (c == ',' || c == ':' || c == ';')
    return i + 1 == text.size() || IsBlank(text[i + 1]);
  return false;
}

// The runs of text between those ends and the URLs, in order.
std::vector<Part> TextRuns(const std::string &text, const std::vector<Part> &urls) {
  std::vector<Part> runs;
  size_t start = 0;
  auto endRun = [&](size_t end) {
    if (end > start)
      runs.push_back({start, end - start, end - start});
  };
  auto url = urls.begin();
  for (size_t i = 0; i < text.size();) {
    if (url != urls.end() && i == url->start) {
      endRun(i);
      i += url->length;
      start = i;
      ++url;
    } else if (EndsRun(text, i)) {
      endRun(i);
      start = ++i;
    } else {
      ++i;
    }
  }
  endRun(text.size());
  return runs;
}

// Shortens the longest of parts first: each one longer than a common most length keeps that
// many bytes, the length as great as still takes excess bytes off the text, and no less than
// kShortestPart. The bytes still to take off: 0 when the parts gave enough.
size_t ShortenLongest(std::vector<Part> &parts, size_t excess) {
  auto savedAt = [&](size_t most) {
    size_t saved = 0;
    for (const Part &part : parts)
      saved += part.length > most ? part.length - most : 0;
    return saved;
  };
  size_t longest = 0;
  for (const Part &part : parts)
    longest = std::max(longest, part.length);
  if (excess == 0 || longest <= kShortestPart)
    return excess;
  // savedAt falls as the length grows: the greatest length that still saves excess.
  size_t most = kShortestPart;
  if (savedAt(most) > excess) {
    size_t tooLong = longest; // saves nothing
    while (tooLong - most > 1) {
      size_t middle = most + (tooLong - most) / 2;
      (savedAt(middle) >= excess ? most : tooLong) = middle;
    }
  }
  size_t saved = 0;
  for (Part &part : parts) {
    if (part.length > most) {
      part.kept = most;
      saved += part.length - most;
    }
  }
  return saved >= excess ? 0 : excess - saved;
}

// text with each part that keeps fewer bytes than it has cut in the middle: its beginning,
// "...", its end.
std::string Rebuilt(const std::string &text, std::vector<Part> parts) {
  std::sort(parts.begin(), parts.end(),
            [](const Part &a, const Part &b) { return a.start < b.start; });
  std::string rebuilt;
  size_t at = 0;
  for (const Part &part : parts) {
    rebuilt.append(text, at, part.start - at);
    if (part.kept < part.length) {
      size_t head = (part.kept - kEllipsisSize) / 2;
      size_t tail = part.kept - kEllipsisSize - head;
      rebuilt.append(text, part.start, head);
      rebuilt += kEllipsis;
      rebuilt.append(text, part.start + part.length - tail, tail);
    } else {
      rebuilt.append(text, part.start, part.length);
    }
    at = part.start + part.length;
  }
  rebuilt.append(text, at);
  return rebuilt;
}

// text shortened to kEntryLimit bytes at the most (see AddHotSyncLogEntry).
std::string FittedEntry(const std::string &text) {
  if (text.size() <= kEntryLimit)
    return text;
  std::vector<Part> urls = UrlParts(text);
  std::vector<Part> longRuns;
  std::vector<Part> shortRuns;
  for (const Part &run : TextRuns(text, urls))
    (run.length > kLongRun ? longRuns : shortRuns).push_back(run);
  size_t excess = text.size() - kEntryLimit;
  for (std::vector<Part> *parts : {&urls, &longRuns, &shortRuns})
    excess = ShortenLongest(*parts, excess);
  urls.insert(urls.end(), longRuns.begin(), longRuns.end());
  urls.insert(urls.end(), shortRuns.begin(), shortRuns.end());
  std::string fitted = Rebuilt(text, std::move(urls));
  if (fitted.size() <= kEntryLimit)
    return fitted;
  fitted.resize(kEntryLimit - kEllipsisSize);
  return fitted + kEllipsis;
}

// Adds the entry of the whole text that format and args make (length bytes), fitted, and
// writes the whole text to the ConduitLog; false, with nothing added or written, when memory
// runs out.
bool AddFittedEntry(int activity, const char *format, va_list args, size_t length) {
  try {
    std::string whole(length, '\0');
    std::vsnprintf(whole.data(), length + 1, format, args);
    std::string fitted = FittedEntry(whole);
    ConduitLog.writeWhole("HotSync log entry shortened\n" + whole + "\n");
    HotSyncLogAdd(fitted.c_str(), activity, 0);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

} // namespace

bool ConduitLogFile::open(const char *pathName) {
  std::string path = std::string(pathName) + kFileName;
  return file_.open(path.c_str(), TextFile::Mode::WriteExclusive);
}

void ConduitLogFile::close() {
  file_.close();
}

size_t ConduitLogFile::vformat(const char *format, va_list args) {
  int length = std::vsnprintf(line_, sizeof line_, format, args);
  if (length >= 0)
    return static_cast<size_t>(length);
  line_[0] = '\0';
  return 0;
}

void ConduitLogFile::write(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vformat(format, args);
  va_end(args);
  file_.write(line_);
}

void ConduitLogFile::writeWhole(const std::string &text) {
  file_.write(text.c_str());
}

void AddHotSyncLogEntry(int activity, const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const size_t length = ConduitLog.vformat(format, args);
  va_end(args);
  bool added = false;
  if (length < ConduitLogFile::kLineSize) {
    HotSyncLogAdd(ConduitLog.line(), activity, 0);
    added = true;
  } else {
    added = AddFittedEntry(activity, format, again, length);
  }
  va_end(again);
  if (added)
    return;
  // Without the memory to shorten it, the entry is the buffer's cut text, its end marked.
  char cut[ConduitLogFile::kLineSize];
  std::memcpy(cut, ConduitLog.line(), sizeof cut);
  std::memcpy(cut + kEntryLimit - kEllipsisSize, kEllipsis, sizeof kEllipsis);
  HotSyncLogAdd(cut, activity, 0);
}
