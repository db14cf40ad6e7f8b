// The snapshot files: loading a BookmarkTree from the main file and one file per category,
// saving it back whole or not at all, and deleting the files. Names are stored as they are,
// bookmark texts in letter-hex, numbers as signed decimals of their 32-bit values.
#include "conduit/state/snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/text_file.h"
#include "platform/device_names.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/fold_case.h"

namespace {

// The number a line holds, read the way the run-time library's atol reads a leading decimal
// integer: blanks skipped, an optional sign, digits up to the first other character; nothing
// gives 0. Digits are taken modulo 2^32, so every 32-bit value comes back on every build.
uint32_t NumberOf(std::string_view line) {
  size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || (line[at] >= '\t' && line[at] <= '\r')))
    ++at;
  const bool negative = at < line.size() && line[at] == '-';
  if (at < line.size() && (line[at] == '-' || line[at] == '+'))
    ++at;
  uint32_t value = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
    value = value * 10 + static_cast<uint32_t>(line[at] - '0');
  return negative ? 0u - value : value;
}

// Appends value as "%ld" writes a 32-bit long, signed whatever the build's width of long.
void AppendDecimal(std::string &text, int32_t value) {
  char digits[12];
  char *first = digits + sizeof digits;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    *--first = '-';
  text.append(first, digits + sizeof digits);
}

// Whether line is value as AppendDecimal writes it.
bool IsDecimalOf(std::string_view line, int32_t value) {
  std::string decimal;
  AppendDecimal(decimal, value);
  return line == decimal;
}

// Appends value as a signed 32-bit decimal, and a line end.
void AppendNumberLine(std::string &text, uint32_t value) {
  AppendDecimal(text, static_cast<int32_t>(value));
  text += '\n';
}

std::string CountLine(size_t count) {
  std::string line;
  AppendNumberLine(line, static_cast<uint32_t>(count));
  return line;
}

// Appends the letter-hex form of text (nullptr: nothing): each byte as 'A' plus its high four
// bits, then 'A' plus its low four bits.
void AppendHexLetters(std::string &out, const char *text) {
  if (text == nullptr)
    return;
  size_t length = std::strlen(text);
  size_t at = out.size();
  out.resize(at + 2 * length);
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out[at++] = static_cast<char>('A' + (c >> 4));
    out[at++] = static_cast<char>('A' + (c & 0x0F));
  }
}

// Whether the two letters at letters stand for a byte other than 0: each from A to P, for 0 to
// 15 (any other byte falls outside as unsigned), not both A.
bool IsHexPair(const char *letters) {
  unsigned high = static_cast<unsigned char>(letters[0]) - 'A';
  unsigned low = static_cast<unsigned char>(letters[1]) - 'A';
  return high <= 15 && low <= 15 && (high | low) != 0;
}

// Sets text to the letter-hex decoding of line, as DecodeHexLetters does, keeping its room;
// true when every letter of the line was decoded, as in each line that a save writes. Every pair
// is decoded in one pass without a branch, as almost every line is whole; a line that is not is
// decoded again up to the pair that ends it.
bool DecodeHexLine(std::string_view line, std::string &text) {
  const size_t pairs = line.size() / 2;
  text.resize(pairs);
  char *to = text.data();
  const char *letters = line.data();
  uint8_t outside = 0; // the bits of letters' values above the four of A to P
  uint8_t zero = 0;    // a pair stood for a 0 byte
  for (size_t i = 0; i < pairs; ++i) {
    const uint8_t high = static_cast<uint8_t>(letters[2 * i] - 'A');
    const uint8_t low = static_cast<uint8_t>(letters[2 * i + 1] - 'A');
    const uint8_t byte = static_cast<uint8_t>(high << 4 | low);
    outside |= high | low;
    zero |= byte == 0;
    to[i] = static_cast<char>(byte);
  }
  if ((outside & 0xF0) == 0 && zero == 0)
    return 2 * pairs == line.size();
  size_t length = 0;
  while (length < pairs && IsHexPair(letters + 2 * length))
    ++length;
  text.resize(length);
  return false;
}

bool IsConduitLog(const std::string &fileName) {
  return CompareIgnoringAsciiCase(fileName.c_str(), kConduitLogFileName) == 0;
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
void AppendNameLine(std::string &text, const char *name) {
  for (const char *p = name ? name : ""; *p; ++p)
    text += *p == '\r' || *p == '\n' ? ' ' : *p;
  text += '\n';
}

// The next line of file, copied.
std::string ReadLine(TextFile &file) {
  std::string_view line;
  file.readLine(line);
  return std::string(line);
}

uint32_t ReadNumber(TextFile &file) {
  std::string_view line;
  file.readLine(line);
  return NumberOf(line);
}

// A count of items that follow; a negative count reads as none.
int32_t CountOf(std::string_view line) {
  int32_t count = static_cast<int32_t>(NumberOf(line));
  return count < 0 ? 0 : count;
}

// Categories written to the snapshot: synchronised, present on both sides, and with a name
// and database name that fit on their lines. A name with a line break cannot be stored
// faithfully; leaving that category out makes the next run meet it as new on both sides,
// where it is matched again by its name, rather than lose it. So does one that the run could
// not carry.
bool IsCategoryWritten(const Category &category) {
  return (category.status & kCategoryDroppedMask) == 0 && !category.keptOutOfSnapshot &&
         !HoldsLineBreak(category.name()) && !HoldsLineBreak(category.dbName());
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

// Where a snapshot file is written before it moves to finalPath: beside it, ending in ".txt",
// so that one left by a run that was stopped goes with the snapshot files at the next deletion,
// and holding a '%' that begins no escape, so that it is never a category file.
std::string TemporaryPath(const std::string &finalPath) {
  return finalPath + "%new.txt";
}

// The categories that the snapshot lists, in list order, with their files. Windows takes two
// names that differ only in letter case for one file, so a category whose file another one
// listed before it already takes is left out, on every build alike: the next HotSync meets it
// as new on both sides and matches it again by its name, where sharing the file would give it
// the other category's bookmarks.
std::vector<std::pair<Category *, std::string>>
CategoriesWritten(BookmarkTree &tree, const std::string &mainFilePath, const char *pathName) {
  std::vector<std::pair<Category *, std::string>> written;
  std::set<std::string> taken;
  for (const auto &category : tree.categories) {
    if (!IsCategoryWritten(*category))
      continue;
    std::string path = CategoryFilePath(pathName, category->dbName(), mainFilePath);
    if (taken.insert(FoldedCase(path)).second)
      written.emplace_back(category.get(), std::move(path));
  }
  return written;
}

// The file that says a saved snapshot is whole and lists the files that move into place: the
// main file's path and "%commit.txt", never a category file (a '%' there always begins an
// escape). While it is there its files are the snapshot, wherever each of them is, beside its
// final name or in place.
std::string CommitListPath(const std::string &mainFilePath) {
  return mainFilePath + "%commit.txt";
}

// Moves the file written beside finalPath into place, over the one there; true when it is in
// place, also when an earlier mover did it. A move never replaces a file: the one at the final
// path goes first. Until the commit list goes, a loader finds the file where this left it.
bool MoveIntoPlace(const std::string &finalPath) {
  const std::string temporary = TemporaryPath(finalPath);
  if (!PathExists(temporary.c_str()))
    return true;
  if (PathExists(finalPath.c_str()) && !DeleteTextFile(finalPath.c_str()))
    return false;
  return MoveTextFile(temporary.c_str(), finalPath.c_str());
}

// Moves every file that the commit list of the snapshot at mainFilePath names into place, then
// deletes the list; true when there is no list, or when every file is in place and the list is
// gone. A list is whole when it ends with the main file's name and its line end, as every list
// is written; one cut short (a write that failed or stopped part way, and a deletion that
// failed after it) was never made durable, so its save never committed: it is deleted, and the
// last snapshot stays the snapshot.
bool FinishCommittedSave(const std::string &mainFilePath, const char *folder) {
  const std::string listPath = CommitListPath(mainFilePath);
  TextFile list;
  if (!list.open(listPath.c_str(), TextFile::Mode::Read))
    return !PathExists(listPath.c_str());
  std::vector<std::string> names;
  for (std::string_view name; !list.atEnd() && list.readLine(name);)
    names.emplace_back(name);
  // A list that could not be read to its end may be whole: it is neither finished nor deleted.
  if (list.readFailed())
    return false;
  const size_t folderLength = std::strlen(folder);
  const bool whole = !list.cut() && !names.empty() && mainFilePath.size() > folderLength &&
                     names.back() == mainFilePath.substr(folderLength);
  list.close();
  if (!whole)
    return DeleteTextFile(listPath.c_str());
  for (const std::string &name : names) {
    if (!MoveIntoPlace(folder + name))
      return false;
  }
  return CommitFolder(folder) && DeleteTextFile(listPath.c_str()) && CommitFolder(folder);
}

// The files of a snapshot being saved. A category file that already holds what it would hold
// (most of them, when little changed since the last HotSync) stays as it is. Every other file is
// written under its temporary name and made durable, the category files together once the main
// file is. Only then the commit list that names them is written and made durable: from that
// moment the new snapshot is the one a loader finds, which moves what is left beside its place
// into place first; until then it finds the last snapshot as it was, untouched. So a save that
// fails or is stopped at any point leaves the last snapshot or the new one, whole, never a mix.
// A writer that goes before its commit list is durable deletes every file it wrote.
class SnapshotWriter {
public:
  explicit SnapshotWriter(const char *folder) : folder_(folder) {}
  SnapshotWriter(const SnapshotWriter &) = delete;
  SnapshotWriter &operator=(const SnapshotWriter &) = delete;
  ~SnapshotWriter() {
    if (!committed_)
      discard();
  }

  // Creates or truncates the temporary file of finalPath and opens it for writing. The first
  // file created or kept is the main file, kept only when every other file is.
  bool create(TextFile &file, const std::string &finalPath) {
    files_.push_back({finalPath, false});
    return file.open(TemporaryPath(finalPath).c_str(), TextFile::Mode::Write);
  }

  // Notes that the file at finalPath already holds what the snapshot lists there: it stays.
  void keep(const std::string &finalPath) { files_.push_back({finalPath, true}); }

  // Makes the main file durable and closes it.
  static bool finish(TextFile &file) {
    bool committed = file.commit();
    return file.close() && committed;
  }

  // Closes a category file, its bytes on their way to the disk; place makes them durable.
  static bool finishCategory(TextFile &file) {
    bool started = file.startCommit();
    return file.close() && started;
  }

  // Makes the category files durable, writes the commit list, then moves every file into place,
  // the main file last, and deletes the snapshot files that the new snapshot does not list. A
  // move that fails once the list is durable leaves the rest of the moves to the next loader.
  // When every file is kept, the snapshot in place is the new one: only the deletions are left.
  bool place(const std::string &mainFilePath) {
    if (files_.empty())
      return false;
    if (files_[0].kept) {
      committed_ = true;
      deleteUnlisted();
      return true;
    }
    for (size_t i = 1; i < files_.size(); ++i) {
      if (!files_[i].kept && !CommitTextFile(TemporaryPath(files_[i].finalPath).c_str()))
        return false;
    }
    const std::string listPath = CommitListPath(mainFilePath);
    if (!writeCommitList(listPath))
      return false;
    committed_ = true;
    if (!FinishCommittedSave(mainFilePath, folder_))
      return false;
    deleteUnlisted();
    return true;
  }

private:
  struct File {
    std::string finalPath;
    bool kept;
  };

  // The files to move, by name in the folder, category files first and the main file last.
  bool writeCommitList(const std::string &listPath) {
    std::string names;
    for (size_t i = 1; i <= files_.size(); ++i) {
      const File &file = files_[i % files_.size()];
      if (!file.kept)
        names += file.finalPath.substr(std::strlen(folder_)) + "\n";
    }
    TextFile list;
    if (list.open(listPath.c_str(), TextFile::Mode::Write) && list.write(names.c_str()) &&
        finish(list) && CommitFolder(folder_))
      return true;
    list.close();
    DeleteTextFile(listPath.c_str());
    return false;
  }

  // Deletes the "*.txt" files of the folder that the snapshot in place does not list, but the
  // conduit log: category files that an earlier snapshot listed, and what a stopped save left.
  // One that cannot be deleted is listed by no snapshot and goes at a later save.
  void deleteUnlisted() {
    std::set<std::string> listed;
    for (const File &file : files_)
      listed.insert(FileNameKey(file.finalPath));
    for (const DirectoryEntry &entry : FindFiles(std::string(folder_) + "*.txt")) {
      if (!entry.isDirectory && !IsConduitLog(entry.name) &&
          listed.count(FileNameKey(folder_ + entry.name)) == 0)
        DeleteTextFile((folder_ + entry.name).c_str());
    }
  }

  // Files kept as they were are not the writer's.
  void discard() {
    for (const File &file : files_) {
      if (!file.kept)
        DeleteTextFile(TemporaryPath(file.finalPath).c_str());
    }
  }

  const char *folder_;
  std::vector<File> files_;
  bool committed_ = false;
};

// The snapshot of the main file mainFilePath and the category files in pathName as they lie;
// nullptr when it is not whole. unreadable is set when a file of it is there but cannot be read.
std::unique_ptr<BookmarkTree> LoadWholeSnapshot(const std::string &mainFilePath,
                                                const char *pathName, bool &unreadable) {
  TextFile mainFile;
  if (!mainFile.open(mainFilePath.c_str(), TextFile::Mode::Read)) {
    unreadable = PathExists(mainFilePath.c_str());
    return nullptr;
  }
  SnapshotLoad load;
  auto tree = std::make_unique<BookmarkTree>(mainFile, pathName, load);
  unreadable = load.unreadable;
  if (!load.whole)
    return nullptr;
  return tree;
}

} // namespace

std::unique_ptr<BookmarkTree> LoadSnapshot(const std::string &mainFilePath, const char *pathName,
                                           bool *unreadable) {
  bool ignored = false;
  bool &notRead = unreadable ? *unreadable : ignored;
  notRead = false;
  // A save stopped after it committed is finished first: its files are the snapshot.
  if (!FinishCommittedSave(mainFilePath, pathName)) {
    notRead = true;
    return nullptr;
  }
  return LoadWholeSnapshot(mainFilePath, pathName, notRead);
}

std::unique_ptr<BookmarkTree> LoadSnapshotAsItLies(const std::string &mainFilePath,
                                                   const char *pathName) {
  if (PathExists(CommitListPath(mainFilePath).c_str()))
    return nullptr;
  bool unreadable = false;
  return LoadWholeSnapshot(mainFilePath, pathName, unreadable);
}

bool EncodeHexLetters(TextFile &file, const char *text) {
  std::string letters;
  AppendHexLetters(letters, text);
  return file.write(letters.c_str());
}

std::string DecodeHexLetters(TextFile &file) {
  std::string_view line;
  file.readLine(line);
  std::string text;
  DecodeHexLine(line, text);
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
  // A name that holds a '%' is escaped too: else it could be another name's escaped form.
  bool escape = reserved;
  for (unsigned char c : name)
    escape = escape || IsUnsafeFileNameByte(c) || c == '%';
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
    if (entry.isDirectory || IsConduitLog(entry.name))
      continue;
    DeleteTextFile((pathName + entry.name).c_str());
  }
}

// A category file read for its bookmarks, through buffers that keep their room from one
// bookmark to the next, noting whether each line so far is as a save writes it.
class SnapshotFileReader {
public:
  SnapshotFileReader(TextFile &file, SnapshotLoad &load) : file_(file), load_(load) {}

  // Whether every line read so far is as a save writes it, and ended in CR LF.
  bool asWritten() const { return asWritten_ && !file_.bareLineFeed(); }

  // The next line's number (NumberOf).
  uint32_t readNumber() {
    std::string_view line;
    file_.readLine(line);
    const uint32_t value = NumberOf(line);
    asWritten_ = asWritten_ && IsDecimalOf(line, static_cast<int32_t>(value));
    return value;
  }
  // The next line's count of items that follow (CountOf).
  int32_t readCount() {
    std::string_view line;
    file_.readLine(line);
    const int32_t count = CountOf(line);
    asWritten_ = asWritten_ && IsDecimalOf(line, count);
    return count;
  }
  // The next line's letter-hex decoding, in the buffer of place: it holds until the next
  // decoding into that buffer.
  std::string_view readText(size_t place) {
    std::string_view line;
    file_.readLine(line);
    asWritten_ = DecodeHexLine(line, texts_[place]) && asWritten_;
    return texts_[place];
  }
  // The place in the load of the bookmark read next (SnapshotLoad::nextBookmark).
  uint32_t takeBookmarkPlace() { return load_.nextBookmark++; }

private:
  TextFile &file_;
  SnapshotLoad &load_;
  std::string texts_[5];
  bool asWritten_ = true;
};

BookmarkTree::BookmarkTree(TextFile &mainFile, const char *pathName, SnapshotLoad &load) {
  setName(ReadLine(mainFile).c_str());
  listRecordId = ReadNumber(mainFile);
  std::string_view countLine;
  mainFile.readLine(countLine);
  const int32_t count = CountOf(countLine);
  std::set<std::string> taken;
  // A damaged count never outruns the file: the list ends with the file's last line.
  for (int32_t i = 0; i < count && !mainFile.atEnd(); ++i) {
    categories.push_back(std::make_unique<Category>(mainFile, pathName, load));
    std::string path = CategoryFilePath(pathName, categories.back()->dbName(), mainFile.path());
    if (!taken.insert(FoldedCase(path)).second)
      load.whole = false;
  }
  if (mainFile.readFailed())
    load.unreadable = true;
  if (mainFile.cut() || mainFile.readFailed() || categories.size() < static_cast<size_t>(count))
    load.whole = false;
  loadedMainFile_ = mainFile.path();
  loadedFolder_ = pathName ? pathName : "";
}

int BookmarkTree::save(const std::string &mainFilePath, const char *pathName) {
  // The category files hold what the load read only until this save, which may write over them.
  const bool asLoaded =
      !loadedMainFile_.empty() && loadedMainFile_ == mainFilePath && loadedFolder_ == pathName;
  loadedMainFile_.clear();
  loadedFolder_.clear();
  auto keptAsLoaded = [asLoaded](const Category &category) {
    return asLoaded && category.holdsWhatWasLoaded();
  };
  // A committed save that no loader could finish holds the only whole snapshot there is, in
  // files that this one would write over.
  if (PathExists(CommitListPath(mainFilePath).c_str()))
    return -1;
  std::vector<std::pair<Category *, std::string>> written =
      CategoriesWritten(*this, mainFilePath, pathName);
  std::string mainText;
  AppendNameLine(mainText, name());
  AppendNumberLine(mainText, listRecordId);
  mainText += CountLine(written.size());
  for (const auto &[category, path] : written) {
    AppendNameLine(mainText, category->name());
    AppendNameLine(mainText, category->dbName());
  }
  // Most HotSyncs change nothing: then every file stays as it is.
  const bool unchanged = std::all_of(written.begin(), written.end(),
                                     [&](const auto &categoryAndPath) {
                                       return keptAsLoaded(*categoryAndPath.first);
                                     }) &&
                         FileHolds(mainFilePath.c_str(), mainText);
  SnapshotWriter writer(pathName);
  TextFile mainFile;
  if (unchanged)
    writer.keep(mainFilePath);
  else if (!writer.create(mainFile, mainFilePath) || !mainFile.write(mainText.c_str()))
    return -1;
  for (const auto &[category, path] : written) {
    if (keptAsLoaded(*category)) {
      writer.keep(path);
      continue;
    }
    std::string text;
    category->save(text);
    if (FileHolds(path.c_str(), text)) {
      writer.keep(path);
      continue;
    }
    TextFile categoryFile;
    if (!writer.create(categoryFile, path) || !categoryFile.write(text.c_str()) ||
        !SnapshotWriter::finishCategory(categoryFile))
      return -1;
  }
  if ((!unchanged && !SnapshotWriter::finish(mainFile)) || !writer.place(mainFilePath))
    return -1;
  return 0;
}

Category::Category(TextFile &mainFile, const char *pathName, SnapshotLoad &load) {
  status = MissingOnPC | MissingOnPalm;
  std::string nameLine = ReadLine(mainFile);
  std::string dbNameLine = ReadLine(mainFile);
  setNameAndSecond(nameLine.c_str(), dbNameLine.c_str());
  noteTextsLoaded();
  TextFile categoryFile;
  const std::string path = CategoryFilePath(pathName, dbName(), mainFile.path());
  if (!categoryFile.open(path.c_str(), TextFile::Mode::Read)) {
    load.whole = false;
    load.unreadable = load.unreadable || PathExists(path.c_str());
    return;
  }
  SnapshotFileReader reader(categoryFile, load);
  const int32_t count = reader.readCount();
  // Room for them all at once, but not more than a damaged count could ask for in vain.
  bookmarks.reserve(static_cast<size_t>(std::min(count, int32_t{1} << 20)));
  const uint32_t first = load.nextBookmark;
  bool inOrder = true;
  for (int32_t i = 0; i < count && !categoryFile.atEnd(); ++i) {
    bookmarks.push_back(std::make_unique<Bookmark>(reader));
    inOrder = inOrder && (i == 0 || CompareIgnoringAsciiCase(bookmarks[i - 1]->name(),
                                                             bookmarks[i]->name()) < 0);
  }
  if (categoryFile.readFailed()) {
    load.whole = false;
    load.unreadable = true;
    return;
  }
  const bool whole = !categoryFile.cut() && bookmarks.size() == static_cast<size_t>(count);
  if (!whole)
    load.whole = false;
  // The file holds what a save of these bookmarks writes, in the order it writes them (its
  // names all differ, so sorting keeps them as they are): it stays at the next save as long as
  // they do.
  if (whole && inOrder && reader.asWritten() && categoryFile.atEnd()) {
    firstLoaded_ = first;
    loadedCount_ = static_cast<uint32_t>(count);
  }
}

void Category::save(std::string &categoryText) {
  // Room for the whole text at once: a large category's would otherwise be copied as it grows.
  size_t count = 0;
  size_t size = 0;
  for (const auto &bookmark : bookmarks) {
    if (!IsBookmarkWritten(*bookmark))
      continue;
    ++count;
    size += 12 + 5; // the record id's line, the five texts' line ends
    for (const char *text : {bookmark->name(), bookmark->url(), bookmark->text3(),
                             bookmark->text4(), bookmark->text5()})
      size += 2 * (text != nullptr ? std::strlen(text) : 0);
  }
  categoryText = CountLine(count);
  categoryText.reserve(categoryText.size() + size);
  sortBookmarks();
  for (const auto &bookmark : bookmarks) {
    if (IsBookmarkWritten(*bookmark))
      bookmark->save(categoryText);
  }
}

bool Category::holdsWhatWasLoaded() const {
  if (firstLoaded_ == 0 || !textsAsLoaded())
    return false;
  uint32_t next = firstLoaded_;
  for (const auto &bookmark : bookmarks) {
    if (!IsBookmarkWritten(*bookmark))
      continue;
    if (!bookmark->isAsLoaded(next))
      return false;
    ++next;
  }
  return next - firstLoaded_ == loadedCount_;
}

Bookmark::Bookmark(SnapshotFileReader &categoryFile) {
  status = MissingOnPC | MissingOnPalm;
  recordId = categoryFile.readNumber();
  std::optional<std::string_view> texts[kTextCount];
  for (int place = 0; place < kTextCount; ++place)
    texts[place] = categoryFile.readText(static_cast<size_t>(place));
  setTexts(texts);
  noteTextsLoaded();
  loaded_ = categoryFile.takeBookmarkPlace();
  loadedRecordId_ = recordId;
}

void Bookmark::save(std::string &categoryText) const {
  AppendNumberLine(categoryText, recordId);
  for (const char *text : {name(), url(), text3(), text4(), text5()}) {
    AppendHexLetters(categoryText, text);
    categoryText += '\n';
  }
}
