// What a HotSync did, told to the person who ran it: the HotSync log with the meaning of each
// entry's activity, and the bookmarks and categories that the run added, removed, renamed and
// changed on each side. The changes are taken from the conduit's own log of its operations
// (log.txt in its folder), which names every change to either side before making it: what the
// run did, not a second reading of both sides.
#pragma once

#include <string>
#include <vector>

#include "palm/hotsync_log_control.h"

// The changes on one side, each by name ("Category/Bookmark" where the log says the category,
// "old -> new" for a rename).
struct SideChanges {
  std::vector<std::string> categoriesAdded, categoriesRemoved, categoriesRenamed;
  std::vector<std::string> bookmarksAdded, bookmarksRemoved, bookmarksRenamed, bookmarksChanged;

  bool empty() const;
};

struct RunChanges {
  SideChanges handheld;
  SideChanges desktop;
};

// The changes that the conduit log at logFile records. False when there is no such log (a
// conduit that keeps none).
bool ReadRunChanges(const std::string &logFile, RunChanges &changes);

// Prints the HotSync log entries, each with what its activity means.
void PrintHotSyncLog(const std::vector<palm::LogEntry> &entries);

// Prints the changes per side, as counts, and with verbose each name; conflicts counts the
// HotSync log's "Conflict: " entries.
void PrintRunChanges(const RunChanges &changes, const std::vector<palm::LogEntry> &entries,
                     bool verbose);
