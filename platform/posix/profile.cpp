// Private-profile (INI) files on POSIX, read and written by the rules of the Win32 calls.
#include "platform/profile.h"
#include "platform/profile_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/durable_file.h"
#include "platform/fold_case.h"
#include "platform/posix/native_names.h"
#include "platform/posix/read_only_mode.h"
#include "platform/posix/regular_file.h"
#include "platform/profile_write.h"

namespace {

// A profile file's text as Windows holds it: UTF-16 code units. The bytes of an 8-bit file are
// code units of the same value (the 8-bit texts are passed through unchanged), so that a file is
// written back byte for byte apart from the line that changed.
using Text = std::u16string;
using TextView = std::u16string_view;
using Lines = std::vector<Text>;

template <class Char> bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

template <class Char> std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

template <class Char>
bool EqualsIgnoringCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i]))
      return false;
  return true;
}

// The code units of 8-bit text, each byte as itself.
Text Widen(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size());
  for (char c : bytes)
    text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

// The 8-bit text of code units: those below 256 as themselves, all others as "?".
std::string Narrow(TextView text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text)
    bytes += unit < 256 ? static_cast<char>(unit) : '?';
  return bytes;
}

// A profile file's text as lines, and the form in which it is stored and written back.
struct ProfileText {
  enum class Form { kPlain, kUtf8Marked, kUtf16LittleEndian, kUtf16BigEndian };
  Form form = Form::kPlain;
  Lines lines; // without their line ends
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// The code units of UTF-16 bytes after their byte order mark. A last odd byte, which no unit
// holds, is read as a unit of its own value, so that a rewrite does not drop it.
Text DecodeUtf16(std::string_view bytes, bool bigEndian) {
  Text text;
  text.reserve(bytes.size() / 2 + 1);
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char16_t first = static_cast<unsigned char>(bytes[i]);
    char16_t second = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  if (i < bytes.size())
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
  return text;
}

// The lines of text one at a time, split at CR LF, LF and a lone CR as Windows reads a profile
// file, without their line ends.
template <class Char> class LineReader {
public:
  explicit LineReader(std::basic_string_view<Char> text) : text_(text) {}

  // The next line; false when none is left.
  bool next(std::basic_string_view<Char> &line) {
    if (start_ >= text_.size())
      return false;
    size_t end = start_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
      ++end;
    line = text_.substr(start_, end - start_);
    if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n')
      ++end;
    start_ = end + 1;
    return true;
  }

private:
  std::basic_string_view<Char> text_;
  size_t start_ = 0;
};

Lines SplitLines(TextView text) {
  Lines lines;
  LineReader<char16_t> reader(text);
  for (TextView line; reader.next(line);)
    lines.emplace_back(line);
  return lines;
}

// What reading a profile file found: its bytes, no file, a file that cannot be read, or
// something in its place that is no regular file (which reads as no file).
enum class FileRead { kRead, kMissing, kUnreadable, kNotRegular };

// Reads the whole of file, found from the open folder (AT_FDCWD: from the working directory),
// into room, which keeps its size for the next read; bytes is set to what the file filled.
FileRead ReadProfileBytes(int folder, const char *file, std::vector<char> &room,
                          std::string_view &bytes) {
  bytes = {};
  OpenFailure failure;
  int descriptor = OpenRegularFile(folder, file, &failure);
  if (descriptor < 0) {
    if (failure == OpenFailure::kNotRegular)
      return FileRead::kNotRegular;
    if (failure == OpenFailure::kMissing)
      return FileRead::kMissing;
    // One that failed to open for another reason is told from one gone since by a look.
    struct stat status;
    return fstatat(folder, NativePath(file, folder).c_str(), &status, 0) != 0
               ? FileRead::kMissing
               : FileRead::kUnreadable;
  }
  constexpr size_t kChunk = 4096;
  size_t length = 0;
  ssize_t got;
  // A read of a file that gives less than it was asked for has met the end: a shortcut takes
  // one read, not a second one that finds nothing.
  do {
    if (room.size() < length + kChunk)
      room.resize(length + kChunk);
    got = read(descriptor, room.data() + length, kChunk);
    if (got > 0)
      length += static_cast<size_t>(got);
  } while (got == static_cast<ssize_t>(kChunk));
  close(descriptor);
  bytes = std::string_view(room.data(), length);
  return got < 0 ? FileRead::kUnreadable : FileRead::kRead;
}

// The text of file; empty when the file is missing, and nothing when it exists but cannot be
// read.
std::optional<ProfileText> ReadProfileFile(const char *file) {
  std::vector<char> room;
  std::string_view view;
  FileRead read = ReadProfileBytes(AT_FDCWD, file, room, view);
  if (read == FileRead::kMissing || read == FileRead::kNotRegular)
    return ProfileText();
  if (read == FileRead::kUnreadable)
    return std::nullopt;

  ProfileText text;
  if (view.starts_with(kUtf16LittleEndianMark) || view.starts_with(kUtf16BigEndianMark)) {
    bool bigEndian = view.starts_with(kUtf16BigEndianMark);
    text.form =
        bigEndian ? ProfileText::Form::kUtf16BigEndian : ProfileText::Form::kUtf16LittleEndian;
    text.lines = SplitLines(DecodeUtf16(view.substr(2), bigEndian));
    return text;
  }
  if (view.starts_with(kUtf8Mark)) {
    text.form = ProfileText::Form::kUtf8Marked;
    view.remove_prefix(kUtf8Mark.size());
  }
  text.lines = SplitLines(Widen(view));
  return text;
}

// The name of the section that line opens, or nothing when it opens none: a line that starts
// with "[" but has no "]" opens none.
template <class Char>
std::optional<std::basic_string_view<Char>> SectionName(std::basic_string_view<Char> line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[')
    return std::nullopt;
  line.remove_prefix(1);
  size_t end = line.find(Char(']'));
  if (end == line.npos)
    return std::nullopt;
  return TrimBlanks(line.substr(0, end));
}

// The key of a "key=value" line; nothing for a line without "=".
template <class Char>
std::optional<std::basic_string_view<Char>> KeyName(std::basic_string_view<Char> line) {
  size_t equals = line.find(Char('='));
  if (equals == line.npos)
    return std::nullopt;
  return TrimBlanks(line.substr(0, equals));
}

template <class Char> std::basic_string_view<Char> ValueOf(std::basic_string_view<Char> line) {
  return TrimBlanks(line.substr(line.find(Char('=')) + 1));
}

// Where a key stands in the lines of a file, and where a write of it would go.
struct KeyPlace {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t section = kNone;       // the line that opens the first section of that name
  size_t key = kNone;           // the first line of the key in that section
  size_t lastOfSection = kNone; // the last line of that section that is not blank
};

KeyPlace LocateKey(const Lines &lines, TextView section, TextView key) {
  KeyPlace place;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<TextView> name = SectionName(TextView(lines[i]))) {
      if (inSection)
        break;
      inSection = EqualsIgnoringCase(*name, section);
      if (inSection)
        place.section = place.lastOfSection = i;
      continue;
    }
    if (!inSection)
      continue;
    if (!TrimBlanks(TextView(lines[i])).empty())
      place.lastOfSection = i;
    std::optional<TextView> name = KeyName(TextView(lines[i]));
    if (name && EqualsIgnoringCase(*name, key)) {
      place.key = i;
      break;
    }
  }
  return place;
}

// The value of the first key of that name in the first section of that name in text, as it
// stands on its line without blanks around it; nothing when there is none. Reads the lines as
// LocateKey does, without keeping them.
template <class Char>
std::optional<std::basic_string_view<Char>> FindValue(std::basic_string_view<Char> text,
                                                      std::basic_string_view<Char> section,
                                                      std::basic_string_view<Char> key) {
  LineReader<Char> reader(text);
  bool inSection = false;
  for (std::basic_string_view<Char> line; reader.next(line);) {
    if (std::optional<std::basic_string_view<Char>> name = SectionName(line)) {
      if (inSection)
        return std::nullopt;
      inSection = EqualsIgnoringCase(*name, section);
      continue;
    }
    if (!inSection)
      continue;
    std::optional<std::basic_string_view<Char>> name = KeyName(line);
    if (name && EqualsIgnoringCase(*name, key))
      return ValueOf(line);
  }
  return std::nullopt;
}

// value without matching quotes around it.
template <class Char> std::basic_string_view<Char> Unquoted(std::basic_string_view<Char> value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Sets value to what a read answers for a file read as `read` says into bytes: the key's value
// without matching quotes around it, else the default without its trailing spaces. An 8-bit
// file is searched as it stands, a UTF-16 one in its code units.
void LookUpValue(FileRead read, std::string_view bytes, const char *section, const char *key,
                 const char *defaultValue, std::string &value) {
  std::string_view fallback = defaultValue ? defaultValue : "";
  // Only spaces: a trailing tab of the default stays.
  while (!fallback.empty() && fallback.back() == ' ')
    fallback.remove_suffix(1);
  if (read != FileRead::kRead) {
    value.assign(fallback);
    return;
  }
  if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
    Text text = DecodeUtf16(bytes.substr(2), bytes.starts_with(kUtf16BigEndianMark));
    Text sectionText = Widen(section), keyText = Widen(key);
    std::optional<TextView> found =
        FindValue(TextView(text), TextView(sectionText), TextView(keyText));
    value.assign(found ? Narrow(Unquoted(*found)) : std::string(fallback));
    return;
  }
  if (bytes.starts_with(kUtf8Mark))
    bytes.remove_prefix(kUtf8Mark.size());
  std::optional<std::string_view> found =
      FindValue(bytes, std::string_view(section), std::string_view(key));
  value.assign(found ? Unquoted(*found) : fallback);
}

// What a read of key of section in file answers.
std::string LookUpValue(const char *section, const char *key, const char *defaultValue,
                        const char *file) {
  std::vector<char> room;
  std::string_view bytes;
  std::string value;
  FileRead read = ReadProfileBytes(AT_FDCWD, file, room, bytes);
  LookUpValue(read, bytes, section, key, defaultValue, value);
  return value;
}

// The bytes of lines in the file's form, each line ended by CR LF.
std::string FormatProfileFile(const ProfileText &text) {
  using Form = ProfileText::Form;
  std::string bytes;
  if (text.form == Form::kUtf8Marked)
    bytes = kUtf8Mark;
  if (text.form == Form::kUtf16LittleEndian)
    bytes = kUtf16LittleEndianMark;
  if (text.form == Form::kUtf16BigEndian)
    bytes = kUtf16BigEndianMark;
  auto append = [&](char16_t unit) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (text.form == Form::kUtf16LittleEndian) {
      bytes += low;
      bytes += high;
    } else if (text.form == Form::kUtf16BigEndian) {
      bytes += high;
      bytes += low;
    } else {
      bytes += low; // an 8-bit file holds units below 256 only
    }
  };
  for (const Text &line : text.lines) {
    for (char16_t unit : line)
      append(unit);
    append(u'\r');
    append(u'\n');
  }
  return bytes;
}

// Where a profile file's new text is written before it takes the file's place: beside it, under
// a name that no pattern of a profile file ("*.url", "desktop.ini") matches.
constexpr const char *kNewTextSuffix = ".webtray-new";

// Writes text back in the form it was read in, whole or not at all (FileReplacement), so that a
// full disk or a process ended on the way leaves the file as it was, never cut short; the file
// keeps its permissions.
bool WriteProfileFile(const char *file, const ProfileText &text) {
  return ReplaceFile(file, FormatProfileFile(text), kNewTextSuffix, false);
}

// The number at the start of text as Windows reads a profile integer: blanks, one sign, then
// decimal digits, or hexadecimal, octal or binary ones after "0x", "0o" or "0b"; reading stops
// at the first character that is no digit, and no digits read as 0. Unsigned arithmetic makes
// a number too long for 32 bits wrap as it does there, without undefined behaviour.
int32_t ParseProfileInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
    ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    ++i;
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    char mark = text[i + 1];
    base = mark == 'x' ? 16 : mark == 'o' ? 8 : mark == 'b' ? 2 : 10;
    if (base != 10)
      i += 2;
  }
  uint32_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit = (c >= '0' && c <= '9')   ? static_cast<unsigned>(c - '0')
                     : (c >= 'a' && c <= 'f') ? static_cast<unsigned>(c - 'a' + 10)
                     : (c >= 'A' && c <= 'F') ? static_cast<unsigned>(c - 'A' + 10)
                                              : 16u;
    if (digit >= base)
      break;
    magnitude = magnitude * base + digit;
  }
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

} // namespace

uint32_t ReadProfileString(const char *section, const char *key, const char *defaultValue,
                           char *buffer, uint32_t size, const char *file) {
  if (!buffer || size == 0)
    return 0;
  if (!section || !key || !file) {
    buffer[0] = '\0';
    return 0;
  }
  std::string value = LookUpValue(section, key, defaultValue, file);
  size_t count = value.size() < size - 1 ? value.size() : size - 1;
  memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<uint32_t>(count);
}

std::string ReadProfileText(const char *section, const char *key, const char *defaultValue,
                            const char *file) {
  if (!section || !key || !file)
    return std::string();
  return LookUpValue(section, key, defaultValue, file);
}

int32_t ReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                       const char *file) {
  if (!section || !key || !file)
    return defaultValue;
  std::string text = LookUpValue(section, key, "", file);
  if (text.empty())
    return defaultValue;
  return ParseProfileInteger(text);
}

ProfileRead TryReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                              const char *file, int32_t &value) {
  value = defaultValue;
  if (!section || !key || !file)
    return ProfileRead::kRead;
  std::vector<char> room;
  std::string_view bytes;
  FileRead read = ReadProfileBytes(AT_FDCWD, file, room, bytes);
  if (read == FileRead::kUnreadable)
    return ProfileRead::kUnreadable;
  if (read == FileRead::kNotRegular)
    return ProfileRead::kNotAFile;
  std::string text;
  LookUpValue(read, bytes, section, key, "", text);
  if (!text.empty())
    value = ParseProfileInteger(text);
  return ProfileRead::kRead;
}

bool WriteProfileString(const char *section, const char *key, const char *value, const char *file) {
  if (!IsProfileTextAllowed(section, key, value, file)) {
    errno = EINVAL;
    return false;
  }
  // One look tells a new file, which has nothing to read and no permissions to keep, from one
  // to rewrite; a read-only one Windows refuses.
  struct stat status;
  const bool exists = stat(NativePath(file).c_str(), &status) == 0;
  if (exists && IsReadOnlyMode(status.st_mode)) {
    errno = EACCES;
    return false;
  }
  std::optional<ProfileText> text = exists ? ReadProfileFile(file) : ProfileText();
  if (!text)
    return false;

  Lines &lines = text->lines;
  Text sectionText = Widen(section), keyText = Widen(key), valueText = Widen(value);
  Text keyLine = Text(TrimBlanks(TextView(keyText))) + u"=" + valueText;
  KeyPlace place = LocateKey(lines, sectionText, keyText);
  if (place.key != KeyPlace::kNone) {
    TextView existing = *KeyName(TextView(lines[place.key]));
    lines[place.key] = Text(existing) + u"=" + valueText;
  } else if (place.section != KeyPlace::kNone) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.lastOfSection + 1), keyLine);
  } else {
    lines.push_back(u"[" + sectionText + u"]");
    lines.push_back(keyLine);
  }
  return WriteProfileFile(file, *text);
}

ProfileFolder::ProfileFolder(std::string folder) : folder_(std::move(folder)) {
  descriptor_ =
      open(folder_.empty() ? "." : NativePath(folder_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

ProfileFolder::~ProfileFolder() {
  if (descriptor_ >= 0)
    close(descriptor_);
}

ProfileRead ProfileFolder::readText(const char *section, const char *key, const char *defaultValue,
                                    const std::string &name, std::string &value) {
  if (!section || !key) {
    value.clear();
    return ProfileRead::kRead;
  }
  // A folder that could not be opened may still let its files be read by their paths.
  std::string_view bytes;
  FileRead read = descriptor_ < 0
                      ? ReadProfileBytes(AT_FDCWD, (folder_ + name).c_str(), room_, bytes)
                      : ReadProfileBytes(descriptor_, name.c_str(), room_, bytes);
  LookUpValue(read, bytes, section, key, defaultValue, value);
  switch (read) {
  case FileRead::kRead:
    return ProfileRead::kRead;
  case FileRead::kNotRegular:
    return ProfileRead::kNotAFile;
  case FileRead::kMissing:
  case FileRead::kUnreadable:
    break;
  }
  return ProfileRead::kUnreadable;
}
