// The bookmark file that browsers import and export (the "NETSCAPE-Bookmark-file-1" HTML file):
// its folders and bookmarks read with libxml2's HTML parser, and written in the shape the
// browsers write. Texts are UTF-8 on both sides.
#pragma once

#include <string>
#include <vector>

struct BookmarkLink {
  std::string name;
  std::string url;
  std::string description; // the text of a <DD> after it, trimmed; empty for none
};

struct BookmarkFolder {
  std::string name; // empty for the file's top level
  std::string description;
  std::vector<BookmarkLink> links;     // in file order
  std::vector<BookmarkFolder> folders; // in file order
};

// What a read found besides the folders and bookmarks.
struct BookmarkFileNotes {
  int separators = 0;      // <HR> lines, which have no place outside a browser
  int linksWithoutUrl = 0; // <A> without HREF or FEEDURL, left out
  int namesFromUrl = 0;    // bookmarks without a title, named by their URL
};

// Reads a bookmark file's bytes into top (empty). UTF-8 unless the file declares another
// charset. A bookmark takes its HREF, or a feed its FEEDURL when it has no HREF. False with
// why for a file that is not a bookmark file (no NETSCAPE-Bookmark-file-1 doctype) or is
// damaged: one the parser finds broken, one whose text is not in its encoding, or one that
// ends before its folders are closed (cut short).
bool ReadBookmarkFile(const std::string &bytes, BookmarkFolder &top, BookmarkFileNotes &notes,
                      std::string &why);

// The bookmark file of top, titled title: the top level's bookmarks first, then one <H3>
// folder with its own <DL> per folder, names, URLs and descriptions escaped.
std::string WriteBookmarkFile(const BookmarkFolder &top, const std::string &title);
