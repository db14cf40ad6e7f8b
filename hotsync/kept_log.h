// The HotSync log that the host keeps for each user across HotSyncs, in the user's folder
// (DATA/NAME/hotsync-log.txt): the last runs, oldest first, each headed by the time it started,
// with what sync printed of it (each conduit and its action, the HotSync log entries with their
// meanings, what changed on each side, how the conduit ended). A dry run keeps nothing.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

constexpr const char *kKeptLogFileName = "hotsync-log.txt";
// The most the file holds: the oldest runs go first, each whole. A single run larger than this
// is kept alone.
constexpr size_t kKeptLogBytes = 256 * 1024;

// The first line of a run's record: "HotSync of NAME started 2026-12-25 05:15:00 UTC\n", the
// user (ANSI) in the terminal's character set, as the run shows it.
std::string KeptRunHeading(const std::string &user, std::time_t start);

// The runs of a kept log's text, each with its heading and its line ends, oldest first. Text
// before the first heading is a run of its own.
std::vector<std::string> KeptRuns(const std::string &text);

// Adds run (a record that starts with its KeptRunHeading) to the kept log in userFolder (ending
// in a separator), drops the oldest runs while the log is larger than kKeptLogBytes, and writes
// it whole in place of the old one, so that a run stopped on the way leaves the old log or the
// new one. False, with why, when it cannot be read or written; the old log stays then.
bool KeepRun(const std::string &userFolder, const std::string &run, std::string &why);

// The kept log of userFolder into text; empty when none is kept. False, with why, when it
// cannot be read.
bool ReadKeptLog(const std::string &userFolder, std::string &text, std::string &why);
