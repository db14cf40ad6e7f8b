// The shortcut stamps' file: its entries read whole or not at all, found and noted during the
// reading of the Favorites folder, and written back when they changed.
//
// The file, in lines ended by CR LF:
//   Web Tray shortcut stamps 1
//   the Favorites folder's path, as the conduit has it
//   the number of entries
//   one line per entry, by path hash: the path's, the stamp's and the URL's hashes, each as 16
//   hexadecimal digits, separated by blanks
//   the hash of every line before it, each with a "\n"
#include "conduit/state/shortcut_stamps.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "conduit/state/text_file.h"
#include "platform/durable_file.h"

namespace {

constexpr const char *kStampsFormat = "Web Tray shortcut stamps 1";

// Where the new file is written before it takes the place of the old.
constexpr const char *kNewStampsSuffix = ".new";

constexpr size_t kHexDigits = 16;

// The 16 hexadecimal digits of value.
void AppendHex(std::string &line, uint64_t value) {
  char digits[kHexDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  line.append(digits, kHexDigits);
}

// The value of each byte as a lower-case hexadecimal digit, 16 for any other byte.
constexpr std::array<uint8_t, 256> kHexDigitValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(16);
  for (int c = '0'; c <= '9'; ++c)
    values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    values[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
  return values;
}();

// The value of the 16 lower-case hexadecimal digits at the start of text; false when they are not
// there. A file of 20000 entries holds a million digits.
bool ParseHex(std::string_view text, uint64_t &value) {
  if (text.size() < kHexDigits)
    return false;
  value = 0;
  unsigned any = 0;
  for (size_t i = 0; i < kHexDigits; ++i) {
    unsigned digit = kHexDigitValues[static_cast<unsigned char>(text[i])];
    any |= digit;
    value = value << 4 | (digit & 15);
  }
  return (any & 16) == 0;
}

// An entry's line as it is written, without its line end.
std::string EntryLine(uint64_t path, uint64_t stamp, uint64_t url) {
  std::string line;
  line.reserve(3 * kHexDigits + 2);
  AppendHex(line, path);
  line += ' ';
  AppendHex(line, stamp);
  line += ' ';
  AppendHex(line, url);
  return line;
}

// Reads an entry's line; false when it is not one.
bool ParseEntryLine(std::string_view line, uint64_t &path, uint64_t &stamp, uint64_t &url) {
  return line.size() == 3 * kHexDigits + 2 && line[kHexDigits] == ' ' &&
         line[2 * kHexDigits + 1] == ' ' && ParseHex(line, path) &&
         ParseHex(line.substr(kHexDigits + 1), stamp) &&
         ParseHex(line.substr(2 * kHexDigits + 2), url);
}

uint64_t HashOfStamp(const FileStamp &stamp) {
  uint64_t hash = kHashStart;
  for (uint64_t field : {stamp.size, static_cast<uint64_t>(stamp.lastWrite),
                         static_cast<uint64_t>(stamp.changed), stamp.identity}) {
    char bytes[8];
    for (int i = 0; i < 8; ++i)
      bytes[i] = static_cast<char>(field >> (8 * i));
    hash = HashBytes(std::string_view(bytes, sizeof bytes), hash);
  }
  return hash;
}

// Reads one line of file into line and adds it, with a "\n", to the running hash; false at the
// end of the file.
bool ReadHashedLine(TextFile &file, std::string_view &line, uint64_t &hash) {
  if (file.atEnd() || !file.readLine(line))
    return false;
  hash = HashBytes(line, hash);
  hash = HashBytes("\n", hash);
  return true;
}

// Writes text and a CR LF to the replacement, adding text and a "\n" to the running hash.
bool WriteHashedLine(FileReplacement &file, const std::string &text, uint64_t &hash) {
  hash = HashBytes(text, hash);
  hash = HashBytes("\n", hash);
  return file.write(text) && file.write("\r\n", 2);
}

} // namespace

uint64_t HashBytes(std::string_view bytes, uint64_t hash) {
  // FNV-1a over eight bytes a step, each step's product folded back into its low bits, then the
  // bytes left one at a time: a URL of a hundred bytes takes a dozen multiplications, not a
  // hundred.
  constexpr uint64_t kPrime = 1099511628211ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    for (int b = 0; b < 8; ++b)
      word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
    hash = (hash ^ word) * kPrime;
    hash ^= hash >> 32;
  }
  for (; i < bytes.size(); ++i)
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kPrime;
  return hash;
}

void ShortcutStamps::load(const std::string &path, const std::string &favoritesPath) {
  entries_.clear();
  found_.clear();
  foundCount_ = 0;
  noted_.clear();
  TextFile file;
  if (!file.open(path.c_str(), TextFile::Mode::Read))
    return;
  uint64_t hash = kHashStart;
  std::string_view line;
  if (!ReadHashedLine(file, line, hash) || line != kStampsFormat ||
      !ReadHashedLine(file, line, hash) || line != favoritesPath ||
      !ReadHashedLine(file, line, hash))
    return;
  // Decimal digits only, and not more than a Favorites folder holds.
  unsigned long long count = 0;
  for (char c : line) {
    if (c < '0' || c > '9' || count > (1u << 24))
      return;
    count = count * 10 + static_cast<unsigned>(c - '0');
  }
  if (line.empty() || count > (1u << 24))
    return;
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (unsigned long long i = 0; i < count; ++i) {
    Entry entry;
    if (!ReadHashedLine(file, line, hash) ||
        !ParseEntryLine(line, entry.path, entry.stamp, entry.url) ||
        (!entries.empty() && entries.back().path >= entry.path))
      return;
    entries.push_back(entry);
  }
  uint64_t written = 0;
  const uint64_t read = hash;
  if (!ReadHashedLine(file, line, hash) || !ParseHex(line, written) ||
      line.size() != kHexDigits || written != read || !file.atEnd() || file.cut())
    return;
  entries_ = std::move(entries);
  found_.assign(entries_.size(), false);
}

// The paths are hashes, spread evenly over their range: the place that a path's value predicts
// is near its own, so the search starts there and widens step by doubled step until it has the
// place between two bounds, a few looks instead of a search of the whole.
size_t ShortcutStamps::placeOf(uint64_t path) const {
  const size_t count = entries_.size();
  // Below count: the high half of path, times count, is below 2^32 times count.
  const size_t guess = static_cast<size_t>(((path >> 32) * count) >> 32);
  size_t low = 0;
  size_t high = count;
  size_t step = 1;
  if (entries_[guess].path < path) {
    low = guess + 1;
    high = low;
    while (high < count && entries_[high].path < path) {
      low = high + 1;
      high = low + step;
      step *= 2;
    }
    high = std::min(high, count);
  } else {
    high = guess;
    low = high;
    while (low > 0 && entries_[low - 1].path >= path) {
      high = low - 1;
      low = high > step ? high - step : 0;
      step *= 2;
    }
  }
  auto at = std::lower_bound(entries_.begin() + static_cast<std::ptrdiff_t>(low),
                             entries_.begin() + static_cast<std::ptrdiff_t>(high), path,
                             [](const Entry &entry, uint64_t key) { return entry.path < key; });
  return static_cast<size_t>(at - entries_.begin());
}

bool ShortcutStamps::find(std::string_view relativePath, const FileStamp &stamp,
                          uint64_t &urlHash) {
  if (!stamp.known || entries_.empty())
    return false;
  const uint64_t path = HashBytes(relativePath);
  const size_t index = placeOf(path);
  if (index == entries_.size() || entries_[index].path != path ||
      entries_[index].stamp != HashOfStamp(stamp))
    return false;
  const Entry *at = &entries_[index];
  if (!found_[index]) {
    found_[index] = true;
    ++foundCount_;
  }
  urlHash = at->url;
  return true;
}

void ShortcutStamps::note(std::string_view relativePath, const FileStamp &stamp, uint64_t urlHash,
                          int64_t since) {
  if (!stamp.known)
    return;
  // Later than since less the window: a write after the read might leave the time as it is.
  const int64_t latest = since - kStampWindowSeconds * 1000000000;
  if (stamp.lastWrite > latest || stamp.changed > latest)
    return;
  noted_.push_back({HashBytes(relativePath), HashOfStamp(stamp), urlHash});
}

bool ShortcutStamps::save(const std::string &path, const std::string &favoritesPath) {
  if (noted_.empty() && foundCount_ == entries_.size())
    return true;
  std::vector<Entry> kept;
  kept.reserve(foundCount_ + noted_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (found_[i])
      kept.push_back(entries_[i]);
  }
  kept.insert(kept.end(), noted_.begin(), noted_.end());
  std::sort(kept.begin(), kept.end(),
            [](const Entry &a, const Entry &b) { return a.path < b.path; });
  // Two paths of one hash: neither entry can be told from the other's, so both go.
  std::vector<Entry> unique;
  unique.reserve(kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    bool twin = (i > 0 && kept[i - 1].path == kept[i].path) ||
                (i + 1 < kept.size() && kept[i + 1].path == kept[i].path);
    if (!twin)
      unique.push_back(kept[i]);
  }
  kept.clear();
  kept.shrink_to_fit();

  FileReplacement file;
  uint64_t hash = kHashStart;
  if (!file.begin(path, kNewStampsSuffix) || !WriteHashedLine(file, kStampsFormat, hash) ||
      !WriteHashedLine(file, favoritesPath, hash) ||
      !WriteHashedLine(file, std::to_string(unique.size()), hash))
    return false;
  for (const Entry &entry : unique) {
    if (!WriteHashedLine(file, EntryLine(entry.path, entry.stamp, entry.url), hash))
      return false;
  }
  std::string checksum;
  AppendHex(checksum, hash);
  return file.write(checksum + "\r\n") && file.finish(false);
}
