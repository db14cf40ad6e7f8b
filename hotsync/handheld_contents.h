// Every category and bookmark of a handheld kept as .pdb files, read as the handheld tools read
// them: for the commands that take the handheld's bookmarks elsewhere.
#pragma once

#include <string>
#include <vector>

#include "conduit/handheld/records.h"

struct HandheldCategory {
  std::string name;                     // its display name
  std::vector<BookmarkTexts> bookmarks; // in record order
};

struct HandheldContents {
  std::string rootName;
  std::vector<HandheldCategory> categories; // in the category list's order
};

// Reads the handheld in folder; a listed category whose database is missing reads as empty.
// Throws a usage error (CommandError, exit 2) for a folder that holds no handheld or a damaged
// database or record.
HandheldContents ReadHandheldContents(const std::string &folder);
