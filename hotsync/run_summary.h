// What a HotSync did, told to the person who ran it: the HotSync log with the meaning of each
// entry's activity, and the bookmarks and categories that the run added, removed, renamed and
// changed on each side. The changes are taken from the conduit's own log of its operations
// (log.txt in its folder), which names every change to either side before making it and says
// after it when the change could not be made: what the run did, not a second reading of both
// sides. Only where the log names one bookmark added twice to a folder does the summary look
// there: twin bookmarks (one name, one URL) share one shortcut, which is counted once.
#pragma once

#include <string>
#include <vector>

#include "palm/hotsync_log_control.h"

// The changes on one side, each by name: "Category/Bookmark" for a bookmark ("Bookmark" alone
// where the log does not say its category), "old -> new" for a rename. A bookmark removed and
// written again in its category within the run is one changed.
struct SideChanges {
  std::vector<std::string> categoriesAdded, categoriesRemoved, categoriesRenamed;
  std::vector<std::string> bookmarksAdded, bookmarksRemoved, bookmarksRenamed, bookmarksChanged;

  bool empty() const;
};

struct RunChanges {
  SideChanges handheld;
  SideChanges desktop;
};

// The changes that the conduit log at logFile records, those it says were not made left out.
// False when there is no such log (a conduit that keeps none).
bool ReadRunChanges(const std::string &logFile, RunChanges &changes);

// The lines that tell the HotSync log entries, each with what its activity means ("  log:
// warning: ..."), an entry's further lines indented below its first, in the terminal's
// character set; each line ends in "\n".
std::string HotSyncLogText(const std::vector<palm::LogEntry> &entries);

// The lines that tell the changes per side, as counts, and with verbose each name; conflicts
// counts the HotSync log's "Conflict: " entries, and not synchronized its entries of what the
// conduit does not carry by its design ("Folder not synchronized (...): ..."). Each line ends in
// "\n".
std::string RunChangesText(const RunChanges &changes, const std::vector<palm::LogEntry> &entries,
                           bool verbose);
