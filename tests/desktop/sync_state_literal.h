// Sync states as small literals for the desktop tests: a tree built from a literal, a tree and
// a desktop tree described as literals, and the check that a merge lost nothing of its inputs.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "conduit/desktop/favorites_tree.h"
#include "conduit/state/bookmark_tree.h"
#include "tests/support/favorites_fixture.h"

struct BookmarkState {
  std::string name = {};
  std::string url = {};
  uint16_t status = 0;

  bool operator==(const BookmarkState &) const = default;
};

struct CategoryState {
  std::string name = {};
  uint16_t status = 0;
  std::vector<BookmarkState> bookmarks = {};

  bool operator==(const CategoryState &) const = default;
};

using TreeState = std::vector<CategoryState>;

// A tree named "Bookmarks" holding the literal's categories and bookmarks with their statuses;
// each category's handheld database name is its name.
std::unique_ptr<BookmarkTree> MakeTree(const TreeState &state);

// The tree as a literal: the items that stand for those of before (the first ones of each
// list) in list order, the ones appended after them sorted by name, URL and status, so that
// the literal does not depend on the order in which the file system listed the folder.
TreeState DescribeTree(const BookmarkTree &tree, const TreeState &before);

// The desktop tree as a literal: decoded names, each subfolder's synchronize, its links as
// shortcuts; sorted by name.
FolderLiteral DescribeFavoritesTree(const FavoritesFolder &root);

// Checks that the merge of root into a tree built from before accounted for every item of both
// inputs: the items of before keep their places, each one still MissingOnPC or now SeenOnPC;
// every link of root stands as a bookmark of its category, present or new (or its category is
// NotSynchronized); and every item added to the tree is NewOnPC.
void ExpectAccountedFor(const TreeState &before, const FavoritesFolder &root,
                        const BookmarkTree &after);

std::ostream &operator<<(std::ostream &out, const CategoryState &category);
