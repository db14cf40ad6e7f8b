// The snapshot files: loading a BookmarkTree from the main file and one file per category,
// saving it back, and deleting the files. Names are stored as they are, bookmark texts in
// letter-hex, numbers as signed decimals of their 32-bit values.
#include "conduit/state/snapshot.h"

#include <cstdint>
#include <cstdio>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/text_file.h"
#include "platform/device_names.h"
#include "platform/directory.h"
#include "platform/files.h"

namespace {

// Reads a number the way the run-time library's atol reads a leading decimal integer: blanks
// skipped, an optional sign, digits up to the first other character; nothing gives 0. Digits
// are taken modulo 2^32, so every 32-bit value comes back on every build.
uint32_t ReadNumber(TextFile &file) {
  std::string line;
  file.readLine(line);
  const char *p = line.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    value = value * 10 + static_cast<uint32_t>(*p - '0');
  return negative ? 0u - value : value;
}

// A count of items that follow; a negative count reads as none.
int32_t ReadCount(TextFile &file) {
  int32_t count = static_cast<int32_t>(ReadNumber(file));
  return count < 0 ? 0 : count;
}

// Writes value as "%ld" writes a 32-bit long: signed, whatever the build's width of long.
bool WriteNumber(TextFile &file, uint32_t value) {
  char line[16];
  std::snprintf(line, sizeof line, "%ld\n", static_cast<long>(static_cast<int32_t>(value)));
  return file.write(line);
}

bool WriteCount(TextFile &file, size_t count) {
  char line[24];
  std::snprintf(line, sizeof line, "%d\n", static_cast<int>(count));
  return file.write(line);
}

bool HoldsLineBreak(const char *text) {
  for (const char *p = text ? text : ""; *p; ++p) {
    if (*p == '\r' || *p == '\n')
      return true;
  }
  return false;
}

// A name is stored unencoded, one line: nothing for an absent name, and a line break (which
// would shift every later line) as a blank.
bool WriteNameLine(TextFile &file, const char *name) {
  std::string line = name ? name : "";
  for (char &c : line) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  line += '\n';
  return file.write(line.c_str());
}

std::string ReadLine(TextFile &file) {
  std::string line;
  file.readLine(line);
  return line;
}

// Categories written to the snapshot: synchronised, present on both sides, and with a name
// and database name that fit on their lines. A name with a line break cannot be stored
// faithfully; leaving that category out makes the next run meet it as new on both sides,
// where it is matched again by its name, rather than lose it.
bool IsCategoryWritten(const Category &category) {
  return (category.status & kCategoryDroppedMask) == 0 && !HoldsLineBreak(category.name()) &&
         !HoldsLineBreak(category.dbName());
}

bool IsBookmarkWritten(const Bookmark &bookmark) {
  return (bookmark.status & kBookmarkDroppedMask) == 0;
}

bool IsUnsafeFileNameByte(unsigned char c) {
  if (c < 0x20)
    return true;
  for (const char *p = "\\/:*?\"<>|"; *p; ++p) {
    if (c == static_cast<unsigned char>(*p))
      return true;
  }
  return false;
}

// True when name, with ".txt" after it, would open a device on Windows or the conduit log.
bool NamesDeviceOrLog(const std::string &name) {
  return CompareIgnoringAsciiCase(name.c_str(), "log") == 0 || IsWindowsDeviceName(name.c_str());
}

void AppendEscapedByte(std::string &out, unsigned char c) {
  char escape[4];
  std::snprintf(escape, sizeof escape, "%%%02X", c);
  out += escape;
}

} // namespace

bool EncodeHexLetters(TextFile &file, const char *text) {
  std::string letters;
  for (const char *p = text ? text : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    letters += static_cast<char>('A' + (c >> 4));
    letters += static_cast<char>('A' + (c & 0x0F));
  }
  return file.write(letters.c_str());
}

std::string DecodeHexLetters(TextFile &file) {
  std::string line = ReadLine(file);
  std::string text;
  auto isLetter = [](char c) { return c >= 'A' && c <= 'P'; };
  for (size_t i = 0; i + 1 < line.size(); i += 2) {
    if (!isLetter(line[i]) || !isLetter(line[i + 1]))
      break;
    int byte = (line[i] - 'A') * 16 + (line[i + 1] - 'A');
    if (byte == 0)
      break;
    text += static_cast<char>(byte);
  }
  return text;
}

std::string CategoryFilePath(const char *pathName, const char *dbName,
                             const std::string &mainFilePath) {
  std::string name = dbName ? dbName : "";
  std::string path = pathName ? pathName : "";
  std::string plain = path + name + ".txt";
  // Windows file names ignore case, so "WEBTRAY" would still be the main file "WebTray.txt".
  bool reserved =
      NamesDeviceOrLog(name) || CompareIgnoringAsciiCase(plain.c_str(), mainFilePath.c_str()) == 0;
  bool escape = reserved;
  for (unsigned char c : name)
    escape = escape || IsUnsafeFileNameByte(c);
  if (!escape)
    return plain;

  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsUnsafeFileNameByte(c) || c == '%' || (i == 0 && reserved))
      AppendEscapedByte(path, c);
    else
      path += name[i];
  }
  return path + ".txt";
}

void DeleteSnapshotFiles(const char *pathName) {
  for (const DirectoryEntry &entry : FindFiles(std::string(pathName) + "*.txt")) {
    // The log is open during the run; Windows would refuse to delete it, Linux must not.
    if (entry.isDirectory || CompareIgnoringAsciiCase(entry.name.c_str(), kConduitLogFileName) == 0)
      continue;
    DeleteFilePath(entry.path.c_str());
  }
}

BookmarkTree::BookmarkTree(TextFile &mainFile, const char *pathName) {
  setName(ReadLine(mainFile).c_str());
  listRecordId = ReadNumber(mainFile);
  int32_t count = ReadCount(mainFile);
  // A damaged count never outruns the file: the list ends with the file's last line.
  for (int32_t i = 0; i < count && !mainFile.atEnd(); ++i)
    categories.push_back(std::make_unique<Category>(mainFile, pathName));
}

int BookmarkTree::save(TextFile &mainFile, const char *pathName) {
  size_t count = 0;
  for (const auto &category : categories)
    count += IsCategoryWritten(*category);
  if (!WriteNameLine(mainFile, name()) || !WriteNumber(mainFile, listRecordId) ||
      !WriteCount(mainFile, count))
    return -1;
  for (const auto &category : categories) {
    if (IsCategoryWritten(*category) && category->save(mainFile, pathName) != 0)
      return -1;
  }
  return 0;
}

Category::Category(TextFile &mainFile, const char *pathName) {
  status = MissingOnPC | MissingOnPalm;
  setName(ReadLine(mainFile).c_str());
  setDbName(ReadLine(mainFile).c_str());
  TextFile categoryFile;
  if (!categoryFile.open(CategoryFilePath(pathName, dbName(), mainFile.path()).c_str(),
                         TextFile::Mode::Read))
    return;
  int32_t count = ReadCount(categoryFile);
  for (int32_t i = 0; i < count && !categoryFile.atEnd(); ++i)
    bookmarks.push_back(std::make_unique<Bookmark>(categoryFile));
}

int Category::save(TextFile &mainFile, const char *pathName) {
  if (!WriteNameLine(mainFile, name()) || !WriteNameLine(mainFile, dbName()))
    return -1;
  TextFile categoryFile;
  if (!categoryFile.open(CategoryFilePath(pathName, dbName(), mainFile.path()).c_str(),
                         TextFile::Mode::Write))
    return -1;
  size_t count = 0;
  for (const auto &bookmark : bookmarks)
    count += IsBookmarkWritten(*bookmark);
  if (!WriteCount(categoryFile, count))
    return -1;
  sortBookmarks();
  for (const auto &bookmark : bookmarks) {
    if (IsBookmarkWritten(*bookmark) && bookmark->save(categoryFile) != 0)
      return -1;
  }
  return 0;
}

Bookmark::Bookmark(TextFile &categoryFile) {
  status = MissingOnPC | MissingOnPalm;
  recordId = ReadNumber(categoryFile);
  setName(DecodeHexLetters(categoryFile).c_str());
  setUrl(DecodeHexLetters(categoryFile).c_str());
  setText3(DecodeHexLetters(categoryFile).c_str());
  setText4(DecodeHexLetters(categoryFile).c_str());
  setText5(DecodeHexLetters(categoryFile).c_str());
}

int Bookmark::save(TextFile &categoryFile) {
  if (!WriteNumber(categoryFile, recordId))
    return -1;
  for (const char *text : {name(), url(), text3(), text4(), text5()}) {
    if (!EncodeHexLetters(categoryFile, text) || !categoryFile.write("\n"))
      return -1;
  }
  return 0;
}
