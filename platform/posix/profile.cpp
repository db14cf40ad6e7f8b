// Private-profile (INI) files on POSIX, read and written by the rules of the Win32 calls.
#include "platform/profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fold_case.h"
#include "platform/profile_write.h"

namespace {

using Lines = std::vector<std::string>;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i]))
      return false;
  return true;
}

struct FileCloser {
  void operator()(FILE *file) const { fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// A profile file's text as lines, and the form in which it is stored.
struct ProfileText {
  enum class Form { kPlain, kUtf8Marked, kUtf16 };
  Form form = Form::kPlain;
  Lines lines; // without their line ends
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// The 8-bit text of UTF-16 bytes: code units below 256 as themselves, all others as "?".
std::string NarrowUtf16(std::string_view bytes, bool bigEndian) {
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned char first = static_cast<unsigned char>(bytes[i]);
    unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
    unsigned unit = bigEndian ? (first << 8 | second) : (second << 8 | first);
    text += unit < 256 ? static_cast<char>(unit) : '?';
  }
  return text;
}

// Splits text at CR LF, LF and a lone CR, as Windows reads a profile file.
Lines SplitLines(std::string_view text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

// The text of file; empty when the file is missing, and nothing when it exists but cannot be
// read.
std::optional<ProfileText> ReadProfileFile(const char *file) {
  FileHandle in(fopen(file, "rb"));
  if (!in) {
    struct stat status;
    if (stat(file, &status) != 0)
      return ProfileText();
    return std::nullopt;
  }
  std::string bytes;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in.get())) > 0)
    bytes.append(chunk, got);
  if (ferror(in.get()))
    return std::nullopt;

  ProfileText text;
  std::string_view view = bytes;
  if (view.starts_with(kUtf8Mark)) {
    text.form = ProfileText::Form::kUtf8Marked;
    view.remove_prefix(kUtf8Mark.size());
  } else if (view.starts_with(kUtf16LittleEndianMark) || view.starts_with(kUtf16BigEndianMark)) {
    text.form = ProfileText::Form::kUtf16;
    bytes = NarrowUtf16(view.substr(2), view.starts_with(kUtf16BigEndianMark));
    view = bytes;
  }
  text.lines = SplitLines(view);
  return text;
}

// The name of the section that line opens, or nothing when it opens none: a line that starts
// with "[" but has no "]" opens none.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[')
    return std::nullopt;
  line.remove_prefix(1);
  size_t end = line.find(']');
  if (end == std::string_view::npos)
    return std::nullopt;
  return TrimBlanks(line.substr(0, end));
}

// The key of a "key=value" line; nothing for a line without "=".
std::optional<std::string_view> KeyName(std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  return TrimBlanks(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view line) {
  return TrimBlanks(line.substr(line.find('=') + 1));
}

// Where a key stands in the lines of a file, and where a write of it would go.
struct KeyPlace {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t section = kNone;       // the line that opens the first section of that name
  size_t key = kNone;           // the first line of the key in that section
  size_t lastOfSection = kNone; // the last line of that section that is not blank
};

KeyPlace LocateKey(const Lines &lines, std::string_view section, std::string_view key) {
  KeyPlace place;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string_view> name = SectionName(lines[i])) {
      if (inSection)
        break;
      inSection = EqualsIgnoringCase(*name, section);
      if (inSection)
        place.section = place.lastOfSection = i;
      continue;
    }
    if (!inSection)
      continue;
    if (!TrimBlanks(lines[i]).empty())
      place.lastOfSection = i;
    std::optional<std::string_view> name = KeyName(lines[i]);
    if (name && EqualsIgnoringCase(*name, key)) {
      place.key = i;
      break;
    }
  }
  return place;
}

// The value a read answers: the key's value without matching quotes around it, else the
// default without its trailing spaces.
std::string LookUpValue(const char *section, const char *key, const char *defaultValue,
                        const char *file) {
  std::string_view fallback = defaultValue ? defaultValue : "";
  // Only spaces: a trailing tab of the default stays.
  while (!fallback.empty() && fallback.back() == ' ')
    fallback.remove_suffix(1);
  std::optional<ProfileText> text = ReadProfileFile(file);
  if (!text)
    return std::string(fallback);
  KeyPlace place = LocateKey(text->lines, section, key);
  if (place.key == KeyPlace::kNone)
    return std::string(fallback);

  std::string_view value = ValueOf(text->lines[place.key]);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Writes text back with CRLF line ends. A file stored as UTF-16 is refused: read as 8-bit
// text it has lost what does not fit, and writing it back would lose that in the file too.
bool WriteProfileFile(const char *file, const ProfileText &text) {
  if (text.form == ProfileText::Form::kUtf16)
    return false;
  FileHandle out(fopen(file, "wb"));
  if (!out)
    return false;
  if (text.form == ProfileText::Form::kUtf8Marked &&
      fwrite(kUtf8Mark.data(), 1, kUtf8Mark.size(), out.get()) != kUtf8Mark.size())
    return false;
  for (const std::string &line : text.lines) {
    if (fwrite(line.data(), 1, line.size(), out.get()) != line.size() ||
        fwrite("\r\n", 1, 2, out.get()) != 2)
      return false;
  }
  return fclose(out.release()) == 0;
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

bool WriteProfileString(const char *section, const char *key, const char *value, const char *file) {
  if (!IsProfileWriteAllowed(section, key, value, file))
    return false;
  std::optional<ProfileText> text = ReadProfileFile(file);
  if (!text)
    return false;

  Lines &lines = text->lines;
  std::string keyLine = std::string(TrimBlanks(key)) + "=" + value;
  KeyPlace place = LocateKey(lines, section, key);
  if (place.key != KeyPlace::kNone) {
    std::string_view existing = *KeyName(lines[place.key]);
    lines[place.key] = std::string(existing) + "=" + value;
  } else if (place.section != KeyPlace::kNone) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.lastOfSection + 1), keyLine);
  } else {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(keyLine);
  }
  return WriteProfileFile(file, *text);
}
