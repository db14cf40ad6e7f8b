// Reading the conduit's log of operations and printing what a run did.
#include "hotsync/run_summary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>

#include "api/hotsync_log.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "platform/ansi_path.h"
#include "platform/path.h"
#include "platform/terminal_text.h"

namespace {

constexpr const char *kConflictPrefix = "Conflict: ";
// The line of the conduit's log that names the Favorites folder of the run, with a separator.
constexpr const char *kFavoritesLine = "Favorites folder=";
// The HotSync log entries of what the conduit leaves on the desktop by its design, never to be
// carried: a folder inside a category folder, a shortcut without a URL, a folder that is a link.
constexpr const char *kNotSynchronizedPrefixes[] = {
    "Folder not synchronized (", "Bookmark not synchronized (", "Category not synchronized ("};

// The conduit formats each entry of its log in a line buffer of this many bytes and its NUL: an
// entry that does not fit is cut there, without its last line end, and the next entry goes on
// in its last line.
constexpr size_t kEntryBytes = 255;

// The entries of the conduit's log that this reader takes in, by the line that starts each, and
// how many lines follow it. An operation names what it changes, before it is tried; NotCarried
// follows the entry of an operation that failed for the item's own reason; a subcategory's
// entry names the category of the handheld's record operations after it.
enum class Kind { Operation, NotCarried, Subcategory, Step };

struct EntryKind {
  const char *name;
  int arguments;
  Kind kind;
  bool onHandheld = false;
  std::vector<std::string> SideChanges::*list = nullptr;
};

const EntryKind kEntryKinds[] = {
    {"CreateCategoryOnPC", 1, Kind::Operation, false, &SideChanges::categoriesAdded},
    {"DeleteCategoryOnPC", 1, Kind::Operation, false, &SideChanges::categoriesRemoved},
    {"RenameCategoryOnPC", 2, Kind::Operation, false, &SideChanges::categoriesRenamed},
    {"CreateRecordOnPC", 2, Kind::Operation, false, &SideChanges::bookmarksAdded},
    {"DeleteRecordOnPC", 2, Kind::Operation, false, &SideChanges::bookmarksRemoved},
    {"ChangeRecordOnPC", 5, Kind::Operation, false, &SideChanges::bookmarksChanged},
    {"CreateCategoryOnPalm", 1, Kind::Operation, true, &SideChanges::categoriesAdded},
    {"DeleteCategoryOnPalm", 1, Kind::Operation, true, &SideChanges::categoriesRemoved},
    {"RenameCategoryOnPalm", 2, Kind::Operation, true, &SideChanges::categoriesRenamed},
    {"CreateRecordOnPalm", 1, Kind::Operation, true, &SideChanges::bookmarksAdded},
    {"DeleteRecordOnPalm", 1, Kind::Operation, true, &SideChanges::bookmarksRemoved},
    {"NotCarried", 2, Kind::NotCarried},
    {"MakeChangesInSubcategory", 1, Kind::Subcategory},
    {"MakeChangesInSubcategory failed", 1, Kind::Step},
    {"MakeChanges begin", 0, Kind::Step},
    {"DeleteFavorites done.", 0, Kind::Step},
    {"SyncWithPalm begin", 0, Kind::Step},
    {"SyncWithPalm end", 0, Kind::Step},
};

const EntryKind *KindOf(const std::string &line) {
  for (const EntryKind &kind : kEntryKinds) {
    if (line == kind.name)
      return &kind;
  }
  return nullptr;
}

// The log's lines, without their line ends, taken one at a time; a line can be split where a
// cut entry ended, its rest taken next.
class LogLines {
public:
  explicit LogLines(std::istream &in) {
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      lines_.push_back(line);
    }
  }

  bool atEnd() const { return next_ == lines_.size(); }
  const std::string &peek() const { return lines_[next_]; }
  std::string take() { return lines_[next_++]; }
  // Leaves the first `length` bytes of the next line to the entry that was cut there, and the
  // rest as the next line.
  std::string takeCut(size_t length) {
    std::string &line = lines_[next_];
    std::string cut = line.substr(0, length);
    line.erase(0, length);
    if (line.empty())
      ++next_;
    return cut;
  }

private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Takes the argument lines of an entry whose first line, of `used` bytes with its line end, is
// taken: as many as fit the line buffer, the rest of them empty when the entry was cut.
std::vector<std::string> TakeArguments(LogLines &lines, int count, size_t used) {
  std::vector<std::string> arguments;
  bool cut = false;
  for (int i = 0; i < count; ++i) {
    if (cut || lines.atEnd()) {
      arguments.emplace_back();
      continue;
    }
    size_t length = lines.peek().size();
    if (used + length + 1 <= kEntryBytes) {
      arguments.push_back(lines.take());
      used += length + 1;
      continue;
    }
    arguments.push_back(lines.takeCut(kEntryBytes - used));
    cut = true;
  }
  return arguments;
}

// One operation of the log: the summary's list it goes to, its name there, and whether a later
// entry said that it failed.
struct Noted {
  bool onHandheld;
  std::vector<std::string> SideChanges::*list;
  std::string name;
  bool failed = false;
  std::vector<std::string> arguments;
};

// How many shortcut files of the bookmark name the folder of category (in favorites, which ends
// in a separator) holds: the file names that decode to it.
int ShortcutFilesOf(const std::string &favorites, const std::string &category,
                    const std::string &name) {
  std::string folder = favorites;
  if (category != kUnfiledCategory) {
    if (!BuildCategoryFolderPath(favorites, category.c_str(), folder))
      return 0;
    folder += kPathSeparator;
  }
  int files = 0;
  for (unsigned variant = 0, count = FileNameVariantCount(name.c_str()); variant < count;
       ++variant) {
    std::string path;
    files += LookAtShortcut(folder, name.c_str(), "", variant, path) != ShortcutPlace::Free;
  }
  return files;
}

// Leaves out of the shortcuts written to favorites those that a bookmark of the same name wrote
// before in the run: two bookmarks of one name and one URL (twins, which a handheld may hold)
// share one file, and the conduit names each. A name written more often than its folder holds
// files of that name counts as often as there are files, which is what was written.
void CountSharedShortcutsOnce(std::vector<Noted> &noted, const std::string &favorites) {
  std::map<std::pair<std::string, std::string>, int> written;
  for (const Noted &operation : noted) {
    if (!operation.onHandheld && operation.list == &SideChanges::bookmarksAdded &&
        !operation.failed)
      ++written[{operation.arguments[0], operation.arguments[1]}];
  }
  for (auto &[bookmark, times] : written) {
    // None found: the folder is not where the log says (a path cut in the log), and nothing
    // can be told.
    int files = times > 1 ? ShortcutFilesOf(favorites, bookmark.first, bookmark.second) : 0;
    if (files > 0)
      times = std::min(times, files);
  }
  for (Noted &operation : noted) {
    if (operation.onHandheld || operation.list != &SideChanges::bookmarksAdded || operation.failed)
      continue;
    int &left = written[{operation.arguments[0], operation.arguments[1]}];
    operation.failed = left-- <= 0;
  }
}

// The operation from its argument lines; category names the handheld category of a record
// operation there, empty when the log did not say it.
Noted NotedOperation(const EntryKind &kind, const std::vector<std::string> &arguments,
                     const std::string &category) {
  Noted noted{kind.onHandheld, kind.list, arguments[0], false, arguments};
  if (kind.list == &SideChanges::categoriesRenamed) {
    noted.name = arguments[0] + " -> " + arguments[1];
  } else if (kind.arguments == 5) {
    // Category, old name, old URL, new name, new URL: a new name is a rename.
    noted.name = arguments[0] + "/" + arguments[1];
    if (arguments[1] != arguments[3]) {
      noted.list = &SideChanges::bookmarksRenamed;
      noted.name += " -> " + arguments[3];
    }
  } else if (kind.arguments == 2) {
    noted.name = arguments[0] + "/" + arguments[1];
  } else if (kind.onHandheld && !category.empty() &&
             (kind.list == &SideChanges::bookmarksAdded ||
              kind.list == &SideChanges::bookmarksRemoved)) {
    noted.name = category + "/" + arguments[0];
  }
  return noted;
}

// Takes a bookmark that the side's removed and added lists both name as one changed.
void PairRewrittenBookmarks(SideChanges &side) {
  std::vector<std::string> added;
  for (std::string &name : side.bookmarksAdded) {
    auto removed = std::find(side.bookmarksRemoved.begin(), side.bookmarksRemoved.end(), name);
    if (name.find('/') == std::string::npos || removed == side.bookmarksRemoved.end()) {
      added.push_back(std::move(name));
      continue;
    }
    side.bookmarksRemoved.erase(removed);
    side.bookmarksChanged.push_back(std::move(name));
  }
  side.bookmarksAdded = std::move(added);
}

// What an activity means, as HotSync Manager shows it.
std::string ActivityMeaning(int32_t activity) {
  switch (activity) {
  case kActivityStart:
    return "started";
  case kActivityEnd:
    return "ended";
  case kActivityWarning:
    return "warning";
  case kActivityReadFailed:
    return "reading from the handheld failed";
  case kActivityWriteFailed:
    return "writing to the handheld failed";
  case kActivityText:
    return "";
  default:
    return "activity " + std::to_string(activity);
  }
}

void CountInto(const char *what, const std::vector<std::string> &names, std::string &line) {
  if (names.empty())
    return;
  line += (line.empty() ? "" : ", ") + std::to_string(names.size()) + " " + what;
}

void NamesInto(const char *what, const std::vector<std::string> &names, std::string &told,
               const char *after = "") {
  for (const std::string &name : names)
    told += std::string("    ") + what + " " + TerminalText(name) + after + "\n";
}

void SideInto(const char *side, const SideChanges &changes, bool verbose, std::string &told) {
  std::string bookmarks, categories;
  CountInto("added", changes.bookmarksAdded, bookmarks);
  CountInto("removed", changes.bookmarksRemoved, bookmarks);
  CountInto("renamed", changes.bookmarksRenamed, bookmarks);
  CountInto("changed", changes.bookmarksChanged, bookmarks);
  CountInto("added", changes.categoriesAdded, categories);
  CountInto("removed", changes.categoriesRemoved, categories);
  CountInto("renamed", changes.categoriesRenamed, categories);
  told += std::string("  ") + side + ": " +
          (bookmarks.empty() ? "no bookmark changed" : "bookmarks " + bookmarks) +
          (categories.empty() ? "" : "; categories " + categories) + "\n";
  if (!verbose)
    return;
  NamesInto("category added", changes.categoriesAdded, told);
  // The log names a removed category only, not the bookmarks that went with it, which the
  // bookmark counts leave out.
  NamesInto("category removed", changes.categoriesRemoved, told, ", with the bookmarks in it");
  NamesInto("category renamed", changes.categoriesRenamed, told);
  NamesInto("bookmark added", changes.bookmarksAdded, told);
  NamesInto("bookmark removed", changes.bookmarksRemoved, told);
  NamesInto("bookmark renamed", changes.bookmarksRenamed, told);
  NamesInto("bookmark changed", changes.bookmarksChanged, told);
}

} // namespace

bool SideChanges::empty() const {
  return categoriesAdded.empty() && categoriesRemoved.empty() && categoriesRenamed.empty() &&
         bookmarksAdded.empty() && bookmarksRemoved.empty() && bookmarksRenamed.empty() &&
         bookmarksChanged.empty();
}

bool ReadRunChanges(const std::string &logFile, RunChanges &changes) {
  changes = RunChanges();
  std::ifstream in(PathFromAnsi(logFile), std::ios::binary);
  if (!in)
    return false;
  LogLines lines(in);
  std::vector<Noted> noted;
  std::string category; // of the handheld's record operations that follow
  std::string favorites;
  // The operation that a NotCarried undoes: the last one, while no other entry came after it.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t failable = kNone;
  while (!lines.atEnd()) {
    const EntryKind *kind = KindOf(lines.peek());
    if (kind == nullptr && lines.peek().rfind(kFavoritesLine, 0) == 0)
      favorites = lines.peek().substr(std::strlen(kFavoritesLine));
    if (kind == nullptr) {
      // An entry of another kind, or the rest of an argument that held a line break. One
      // longer than the line buffer was cut there, and the next entry goes on after it.
      lines.peek().size() > kEntryBytes ? lines.takeCut(kEntryBytes) : lines.take();
      continue;
    }
    std::string line = lines.take();
    std::vector<std::string> arguments = TakeArguments(lines, kind->arguments, line.size() + 1);
    switch (kind->kind) {
    case Kind::Operation:
      noted.push_back(NotedOperation(*kind, arguments, category));
      failable = noted.size() - 1;
      break;
    case Kind::NotCarried:
      if (failable != kNone)
        noted[failable].failed = true;
      break;
    case Kind::Subcategory:
      category = arguments[0];
      failable = kNone;
      break;
    case Kind::Step:
      failable = kNone;
      break;
    }
  }
  if (!favorites.empty())
    CountSharedShortcutsOnce(noted, favorites);
  for (const Noted &operation : noted) {
    if (operation.failed)
      continue;
    SideChanges &side = operation.onHandheld ? changes.handheld : changes.desktop;
    (side.*operation.list).push_back(operation.name);
  }
  PairRewrittenBookmarks(changes.handheld);
  PairRewrittenBookmarks(changes.desktop);
  return true;
}

std::string HotSyncLogText(const std::vector<palm::LogEntry> &entries) {
  std::string told;
  for (const palm::LogEntry &entry : entries) {
    // The conduit writes its entries in Windows-1252, its names' character set.
    std::string text = TerminalText(entry.text);
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    std::string shown;
    for (char c : text) {
      shown += c;
      if (c == '\n')
        shown += "       ";
    }
    std::string meaning = ActivityMeaning(entry.activity);
    std::string separator = meaning.empty() || shown.empty() ? "" : ": ";
    told += "  log: " + meaning + separator + shown + "\n";
  }
  return told;
}

std::string RunChangesText(const RunChanges &changes, const std::vector<palm::LogEntry> &entries,
                           bool verbose) {
  std::string told;
  SideInto("handheld", changes.handheld, verbose, told);
  SideInto("desktop ", changes.desktop, verbose, told);
  size_t conflicts = 0, notSynchronized = 0;
  for (const palm::LogEntry &entry : entries) {
    conflicts += entry.text.rfind(kConflictPrefix, 0) == 0;
    for (const char *prefix : kNotSynchronizedPrefixes)
      notSynchronized += entry.text.rfind(prefix, 0) == 0;
  }
  if (conflicts != 0)
    told += "  conflicts: " + std::to_string(conflicts) + " (each told in the HotSync log above)\n";
  if (notSynchronized != 0)
    told += "  not synchronized: " + std::to_string(notSynchronized) +
            " (each told in the HotSync log above)\n";
  return told;
}
