// Bookmark files as outlines for tests: a line per folder ("+ NAME") and per bookmark ("NAME
// <URL>"), two blanks deeper per folder level, a description after " -- ", as the Python reader
// (read_bookmark_file.py) prints them; and the fixtures.
#pragma once

#include <string>

#include "palm/host/bookmark_file.h"

// A folder's bookmarks, then its folders, each with its contents.
std::string Outline(const BookmarkFolder &folder);

// The path of a fixture in tests/host/bookmark_files.
std::string BookmarkFixturePath(const std::string &name);

// Whether python3 can be run.
bool HasPython();
// What read_bookmark_file.py prints for file; scratch takes its output.
std::string ReadWithPython(const std::string &file, const std::string &scratch);
