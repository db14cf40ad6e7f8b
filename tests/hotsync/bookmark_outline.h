// Bookmark files as outlines for tests: a line per folder ("+ NAME") and per bookmark ("NAME
// <URL>"), two blanks deeper per folder level, a description after " -- ", as the Python reader
// (read_bookmark_file.py) prints them; the fixtures, files made for a test, and Firefox.
#pragma once

#include <string>
#include <vector>

#include "hotsync/bookmark_files/bookmark_file.h"
#include "tests/support/run_program.h"

// A folder's bookmarks, then its folders, each with its contents.
std::string Outline(const BookmarkFolder &folder);

// A bookmark file of levels folders, each inside the one before and each holding one bookmark:
// folder N (from 1) is "fN" with the bookmark "bN" <https://example.com/N>. Not indented, so
// that its size grows with levels alone.
std::string NestedBookmarkFile(int levels);

// Every bookmark of the Favorites folder favorites as the conduit reads it, "CATEGORY | NAME
// <URL>" in Windows-1252 ("unfiled" for the folder's own), sorted; one line that says so when
// it cannot be read.
std::vector<std::string> ReadByTheConduit(const std::string &favorites);

// The path of a fixture in tests/hotsync/bookmark_files.
std::string BookmarkFixturePath(const std::string &name);

// Whether python3 can be run.
bool HasPython();
// What read_bookmark_file.py prints for file; scratch takes its output.
std::string ReadWithPython(const std::string &file, const std::string &scratch);

// Passes the bookmark file in through a real Firefox (firefox_bookmarks.py): imported, replacing
// all a new profile holds, and exported to out. Exits kFirefoxCannotStart, saying why on stderr,
// when Firefox cannot be run here.
constexpr int kFirefoxCannotStart = 77;
ProgramResult PassThroughFirefox(const std::string &in, const std::string &out,
                                 const std::string &scratch);
