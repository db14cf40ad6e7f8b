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

// The deepest nesting of folders that a bookmark file is read with, a first-level folder being
// level 1: a file whose folders nest deeper is refused. Browsers' files nest a few levels; one
// nested a thousand deep was made by a program, not by a person filing bookmarks.
constexpr int kBookmarkFolderDepthLimit = 1000;

// A folder and, below it, the tree of its folders. Trees are moved, never copied, and one of any
// depth is freed without recursion.
struct BookmarkFolder {
  BookmarkFolder() = default;
  explicit BookmarkFolder(std::string folderName) : name(std::move(folderName)) {}
  BookmarkFolder(BookmarkFolder &&) = default;
  BookmarkFolder &operator=(BookmarkFolder &&) = default;
  BookmarkFolder(const BookmarkFolder &) = delete;
  BookmarkFolder &operator=(const BookmarkFolder &) = delete;
  ~BookmarkFolder();

  std::string name; // empty for the file's top level
  std::string description;
  // Marked by a browser as one of its own folders (PERSONAL_TOOLBAR_FOLDER, BOOKMARKS_MENU or
  // UNFILED_BOOKMARKS_FOLDER): its toolbar, its menu or its other bookmarks, rather than a folder
  // that a person made.
  bool browserRoot = false;
  std::vector<BookmarkLink> links;     // in file order
  std::vector<BookmarkFolder> folders; // in file order
};

// What a read found besides the folders and bookmarks.
struct BookmarkFileNotes {
  int separators = 0;       // <HR> lines, which have no place outside a browser
  int linksWithoutUrl = 0;  // <A> without HREF or FEEDURL, left out
  int namesFromUrl = 0;     // bookmarks without a title, named by their URL
  int linksWithTags = 0;    // bookmarks with TAGS, which some browsers keep
  int linksWithKeyword = 0; // bookmarks with a SHORTCUTURL, what a browser takes typed for it
};

// Reads a bookmark file's bytes into top (empty), in time and memory linear in their size.
// UTF-8 unless the file declares another charset. The control characters and the
// noncharacters U+FFFE and U+FFFF that browsers keep in titles are read as they stand, raw or
// as references. A bookmark takes its HREF, or a feed its
// FEEDURL when it has no HREF. False with why, and top left empty, for a file that is not a
// bookmark file (no NETSCAPE-Bookmark-file-1 doctype), that is damaged (one the parser finds
// broken, one whose text is not in its encoding, or one that ends before its folders are closed:
// cut short), or whose folders nest deeper than kBookmarkFolderDepthLimit.
bool ReadBookmarkFile(const std::string &bytes, BookmarkFolder &top, BookmarkFileNotes &notes,
                      std::string &why);

// The bookmark file of top, titled title: the top level's bookmarks first, then one <H3>
// folder with its own <DL> per folder, names, URLs and descriptions escaped, each level indented
// by four spaces more. Line ends are written as references, so that every bookmark stays on
// its line, where browsers that read the file a line at a time look for it.
std::string WriteBookmarkFile(const BookmarkFolder &top, const std::string &title);
