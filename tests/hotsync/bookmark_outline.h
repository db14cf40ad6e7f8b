// Bookmark files as outlines for tests: a line per folder ("+ NAME") and per bookmark ("NAME
// <URL>"), two blanks deeper per folder level, a description after " -- ", as the Python reader
// (read_bookmark_file.py) prints them; and the fixtures, and files made for a test.
#pragma once

#include <string>

#include "hotsync/bookmark_files/bookmark_file.h"

// A folder's bookmarks, then its folders, each with its contents.
std::string Outline(const BookmarkFolder &folder);

// A bookmark file of levels folders, each inside the one before and each holding one bookmark:
// folder N (from 1) is "fN" with the bookmark "bN" <https://example.com/N>. Not indented, so
// that its size grows with levels alone.
std::string NestedBookmarkFile(int levels);

// The path of a fixture in tests/hotsync/bookmark_files.
std::string BookmarkFixturePath(const std::string &name);

// Whether python3 can be run.
bool HasPython();
// What read_bookmark_file.py prints for file; scratch takes its output.
std::string ReadWithPython(const std::string &file, const std::string &scratch);
