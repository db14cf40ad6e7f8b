// Reading the conduit's log of operations and printing what a run did.
#include "palm/host/run_summary.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "conduit/hotsync/hotsync_log.h"
#include "palm/host/terminal_text.h"

namespace {

// Rebuilds what a run did from the conduit's log and prints it. ReadRunChanges matches the log's
// lines against kOperations, and Note files each match under the handheld or the desktop.
// PrintRunChanges then shows counts per side and, with verbose, the names. The HotSync log is a
// separate source: PrintHotSyncLog prints its entries, and PrintRunChanges only counts the
// conflicts among them.
constexpr const char *kConflictPrefix = "Conflict: ";

// The log's operations that change a side: how many argument lines follow the name, and where
// the change goes. Names as the conduit writes them, one a line.
struct Operation {
  // Compared with a whole line, so it must match the log's spelling exactly.
  const char *name;
  // Also the number of lines the reader skips after a match; a wrong count would make it read
  // arguments as operations.
  int arguments;
  bool onHandheld;
  // A pointer to member, so that a row names the list while onHandheld chooses the SideChanges it
  // is applied to.
  std::vector<std::string> SideChanges::*list;
};

// Note tells the shapes apart by argument count: one is a name, two a category with a bookmark or
// a rename, five a changed bookmark. A row with another count needs its own handling there.
const Operation kOperations[] = {
    {"CreateCategoryOnPC", 1, false, &SideChanges::categoriesAdded},
    {"DeleteCategoryOnPC", 1, false, &SideChanges::categoriesRemoved},
    {"RenameCategoryOnPC", 2, false, &SideChanges::categoriesRenamed},
    {"CreateRecordOnPC", 2, false, &SideChanges::bookmarksAdded},
    {"DeleteRecordOnPC", 2, false, &SideChanges::bookmarksRemoved},
    {"ChangeRecordOnPC", 5, false, &SideChanges::bookmarksChanged},
    {"CreateCategoryOnPalm", 1, true, &SideChanges::categoriesAdded},
    {"DeleteCategoryOnPalm", 1, true, &SideChanges::categoriesRemoved},
    {"CreateRecordOnPalm", 1, true, &SideChanges::bookmarksAdded},
    {"DeleteRecordOnPalm", 1, true, &SideChanges::bookmarksRemoved},
};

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
  // Empty on purpose: PrintHotSyncLog then leaves out the ": " and prints the text alone.
  case kActivityText:
    return "";
  default:
    return "activity " + std::to_string(activity);
  }
}

// The change's name for the summary from the operation's argument lines.
void Note(const Operation &operation, const std::vector<std::string> &arguments,
          RunChanges &changes) {
  SideChanges &side = operation.onHandheld ? changes.handheld : changes.desktop;
  std::string name = arguments[0];
  // Has to be tested before the general two-argument case, or a renamed category would be shown as
  // "Old/New" instead of "Old -> New".
  if (operation.arguments == 2 && operation.list == &SideChanges::categoriesRenamed)
    name = arguments[0] + " -> " + arguments[1];
  else if (operation.arguments == 2)
    name = arguments[0] + "/" + arguments[1];
  // Chooses its list itself instead of using the table's. "Work", "Wiki", URL, "Docs", URL goes to
  // bookmarksRenamed as "Work/Wiki -> Docs". With the name unchanged it goes to bookmarksChanged
  // as "Work/Wiki". A bookmark whose name and URL both changed counts once, as renamed.
  if (operation.arguments == 5) {
    // Category, old name, old URL, new name, new URL: a new name is a rename.
    bool renamed = arguments[1] != arguments[3];
    (renamed ? side.bookmarksRenamed : side.bookmarksChanged)
        .push_back(arguments[0] + "/" + arguments[1] + (renamed ? " -> " + arguments[3] : ""));
    return;
  }
  (side.*operation.list).push_back(name);
}

// Prints nothing itself but adds to line: two added and one removed build "2 added, 1 removed". An
// empty list adds nothing, so line stays empty when nothing changed.
void PrintCount(const char *what, const std::vector<std::string> &names, std::string &line) {
  if (names.empty())
    return;
  line += (line.empty() ? "" : ", ") + std::to_string(names.size()) + " " + what;
}

void PrintNames(const char *what, const std::vector<std::string> &names) {
  for (const std::string &name : names)
    std::printf("    %s %s\n", what, TerminalText(name).c_str());
}

void PrintSide(const char *side, const SideChanges &changes, bool verbose) {
  std::string bookmarks, categories;
  PrintCount("added", changes.bookmarksAdded, bookmarks);
  PrintCount("removed", changes.bookmarksRemoved, bookmarks);
  PrintCount("renamed", changes.bookmarksRenamed, bookmarks);
  PrintCount("changed", changes.bookmarksChanged, bookmarks);
  PrintCount("added", changes.categoriesAdded, categories);
  PrintCount("removed", changes.categoriesRemoved, categories);
  PrintCount("renamed", changes.categoriesRenamed, categories);
  // The temporary string behind c_str() lives until the whole printf call is done, so the pointer
  // holds for as long as it is used.
  std::printf("  %s: %s%s%s\n", side,
              bookmarks.empty() ? "no bookmark changed" : ("bookmarks " + bookmarks).c_str(),
              categories.empty() ? "" : "; categories ", categories.c_str());
  if (!verbose)
    return;
  PrintNames("category added", changes.categoriesAdded);
  PrintNames("category removed", changes.categoriesRemoved);
  PrintNames("category renamed", changes.categoriesRenamed);
  PrintNames("bookmark added", changes.bookmarksAdded);
  PrintNames("bookmark removed", changes.bookmarksRemoved);
  PrintNames("bookmark renamed", changes.bookmarksRenamed);
  PrintNames("bookmark changed", changes.bookmarksChanged);
}

} // namespace

// A list added to SideChanges has to be tested here too, or a side with only such changes would
// count as empty.
bool SideChanges::empty() const {
  return categoriesAdded.empty() && categoriesRemoved.empty() && categoriesRenamed.empty() &&
         bookmarksAdded.empty() && bookmarksRemoved.empty() && bookmarksRenamed.empty() &&
         bookmarksChanged.empty();
}

bool ReadRunChanges(const std::string &logFile, RunChanges &changes) {
  // Cleared before the file is opened, so a false return leaves no changes of an earlier run
  // behind.
  changes = RunChanges();
  std::ifstream in(logFile, std::ios::binary);
  if (!in)
    return false;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a CR LF ending leaves its CR on the line, and no operation
    // name would match.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const Operation &operation : kOperations) {
      if (lines[i] != operation.name || i + operation.arguments >= lines.size())
        continue;
      std::vector<std::string> arguments(lines.begin() + i + 1,
                                         lines.begin() + i + 1 + operation.arguments);
      Note(operation, arguments, changes);
      // Steps over the arguments, so a bookmark that is itself called "DeleteRecordOnPC" is not
      // taken for an operation.
      i += operation.arguments;
      break;
    }
  }
  return true;
}

void PrintHotSyncLog(const std::vector<palm::LogEntry> &entries) {
  for (const palm::LogEntry &entry : entries) {
    std::string text = entry.text;
    // Line feeds at the end would otherwise print as blank, indented lines.
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    std::string shown;
    for (char c : text) {
      shown += c;
      // Seven spaces, the width of "  log: ", line up the further lines of an entry under its
      // first.
      if (c == '\n')
        shown += "       ";
    }
    std::string meaning = ActivityMeaning(entry.activity);
    std::string separator = meaning.empty() || shown.empty() ? "" : ": ";
    std::printf("  log: %s%s%s\n", meaning.c_str(), separator.c_str(), shown.c_str());
  }
}

void PrintRunChanges(const RunChanges &changes, const std::vector<palm::LogEntry> &entries,
                     bool verbose) {
  PrintSide("handheld", changes.handheld, verbose);
  PrintSide("desktop ", changes.desktop, verbose);
  size_t conflicts = 0;
  // rfind with position 0 matches only at the start of the text, and the comparison adds 1 or 0.
  for (const palm::LogEntry &entry : entries)
    conflicts += entry.text.rfind(kConflictPrefix, 0) == 0;
  if (conflicts != 0)
    std::printf("  conflicts: %zu (each told in the HotSync log above)\n", conflicts);
}
