// Keeping each user's HotSync log across runs, within its size, whole runs at a time.
#include "hotsync/kept_log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/clock.h"
#include "platform/terminal_text.h"

namespace {

// KeptRunHeading writes these words and KeptRuns splits at them, so changing them would make a log
// already on disk read as one single run.
constexpr const char *kHeadingStart = "HotSync of ";

// Runs are kept with an empty line between them, for a reader of the file.
constexpr const char *kRunSeparator = "\n";

bool StartsHeading(const std::string &text, size_t at) {
  // A tail shorter than the heading compares unequal, since compare stops at the end of text; at
  // must not lie past that end.
  return text.compare(at, std::char_traits<char>::length(kHeadingStart), kHeadingStart) == 0;
}

// The run ending in one line end, without the empty lines that separate it from the next.
std::string Trimmed(std::string run) {
  while (run.size() > 1 && run.back() == '\n' && run[run.size() - 2] == '\n')
    run.pop_back();
  // A run without a last line end gets one, so that the separator makes an empty line after it:
  // "a" and "a\n\n\n" both become "a\n".
  if (!run.empty() && run.back() != '\n')
    run += '\n';
  return run;
}

} // namespace

std::string KeptRunHeading(const std::string &user, std::time_t start) {
  return kHeadingStart + TerminalText(user) + " started " +
         UtcTimeText(start, "%Y-%m-%d %H:%M:%S") + " UTC\n";
}

std::vector<std::string> KeptRuns(const std::string &text) {
  std::vector<std::string> runs;
  size_t start = 0;
  for (size_t line = 0; line < text.size();) {
    size_t end = text.find('\n', line);
    // A heading on the current run's own first line splits nothing, or a log that opens with a
    // heading would yield an empty run first.
    if (line != start && StartsHeading(text, line)) {
      runs.push_back(Trimmed(text.substr(start, line - start)));
      start = line;
    }
    line = end == std::string::npos ? text.size() : end + 1;
  }
  if (start < text.size())
    runs.push_back(Trimmed(text.substr(start)));
  return runs;
}

bool ReadKeptLog(const std::string &userFolder, std::string &text, std::string &why) {
  std::string file = userFolder + kKeptLogFileName;
  text.clear();
  std::error_code error;
  if (!std::filesystem::exists(PathFromAnsi(file), error))
    return true;
  std::ifstream in(PathFromAnsi(file), std::ios::binary);
  std::ostringstream bytes;
  if (in)
    bytes << in.rdbuf();
  // An empty file sets the fail bit of bytes, not of in, so it passes as an empty log.
  if (!in) {
    why = TerminalText(file) + ": cannot be read";
    return false;
  }
  text = bytes.str();
  return true;
}

bool KeepRun(const std::string &userFolder, const std::string &run, std::string &why) {
  std::string text;
  // Stopping here keeps an unreadable log from being replaced by the new run alone.
  if (!ReadKeptLog(userFolder, text, why))
    return false;
  std::vector<std::string> runs = KeptRuns(text);
  runs.push_back(Trimmed(run));
  // Counts a separator for each run, one too many, hence bytes - 1 below. Runs of 200000, 50000
  // and 20000 bytes give 270003; 270002 exceeds 262144, so the first goes and 70001 bytes are
  // written.
  size_t bytes = 0;
  for (const std::string &kept : runs)
    bytes += kept.size() + 1;
  size_t first = 0;
  while (first + 1 < runs.size() && bytes - 1 > kKeptLogBytes)
    bytes -= runs[first++].size() + 1;
  std::string kept;
  for (size_t i = first; i < runs.size(); ++i)
    kept += (i == first ? "" : kRunSeparator) + runs[i];
  std::string file = userFolder + kKeptLogFileName;
  if (!ReplaceFileContents(file, kept)) {
    why = TerminalText(file) + ": cannot be written";
    return false;
  }
  return true;
}
