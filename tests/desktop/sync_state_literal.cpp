// Sync state literals for the desktop tests.
#include "tests/desktop/sync_state_literal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <tuple>

// Turns literals into trees and trees back into literals, and checks a merge against its two
// inputs. The code relies on position: MakeTree keeps the literal's order, so after a merge the
// item at index i still stands for before[i], and whatever lies past the end of before was added.
// DescribeTree sorts only that added part, and ExpectAccountedFor uses the same border to choose
// between the rules for old and new items.
std::unique_ptr<BookmarkTree> MakeTree(const TreeState &state) {
  auto tree = std::make_unique<BookmarkTree>("Bookmarks");
  for (const CategoryState &c : state) {
    auto category = std::make_unique<Category>(c.name.c_str(), c.name.c_str());
    category->status = c.status;
    for (const BookmarkState &b : c.bookmarks) {
      auto bookmark =
          std::make_unique<Bookmark>(b.name.c_str(), b.url.c_str(), nullptr, nullptr, nullptr);
      bookmark->status = b.status;
      category->bookmarks.push_back(std::move(bookmark));
    }
    tree->categories.push_back(std::move(category));
  }
  return tree;
}

namespace {

std::string TextOf(const char *text) {
  // A std::string must not be built from a null pointer. The substitute also keeps an absent text
  // apart from an empty one.
  return text ? text : "(absent)";
}

auto BookmarkKey(const BookmarkState &b) {
  // The tuple holds references into b, so it must not outlive the bookmark.
  return std::tie(b.name, b.url, b.status);
}

// Sorts the items from index first on.
void SortTail(std::vector<BookmarkState> &bookmarks, size_t first) {
  // A tree with fewer items than before would otherwise put the start of the range past the end.
  // With 3 items and first 1, only the items at 1 and 2 are sorted.
  first = std::min(first, bookmarks.size());
  std::sort(bookmarks.begin() + static_cast<ptrdiff_t>(first), bookmarks.end(),
            [](const auto &a, const auto &b) { return BookmarkKey(a) < BookmarkKey(b); });
}

void SortTail(TreeState &categories, size_t first) {
  first = std::min(first, categories.size());
  std::sort(categories.begin() + static_cast<ptrdiff_t>(first), categories.end(),
            [](const CategoryState &a, const CategoryState &b) {
              return std::tie(a.name, a.status) < std::tie(b.name, b.status);
            });
}

} // namespace

TreeState DescribeTree(const BookmarkTree &tree, const TreeState &before) {
  TreeState state;
  for (size_t i = 0; i < tree.categories.size(); ++i) {
    const Category &category = *tree.categories[i];
    CategoryState c{.name = TextOf(category.name()), .status = category.status};
    for (const auto &bookmark : category.bookmarks)
      c.bookmarks.push_back({TextOf(bookmark->name()), TextOf(bookmark->url()), bookmark->status});
    // In an added category every bookmark is new, so the whole list is sorted. This has to come
    // before the categories are sorted, while i still matches before[i].
    SortTail(c.bookmarks, i < before.size() ? before[i].bookmarks.size() : 0);
    state.push_back(std::move(c));
  }
  SortTail(state, before.size());
  return state;
}

FolderLiteral DescribeFavoritesTree(const FavoritesFolder &root) {
  FolderLiteral literal{.name = ""};
  for (const auto &link : root.links)
    literal.shortcuts.push_back({TextOf(link->name()), TextOf(link->url())});
  for (const auto &folder : root.subfolders) {
    FolderLiteral inner{.name = TextOf(folder->name()), .synchronize = folder->synchronize};
    for (const auto &link : folder->links)
      inner.shortcuts.push_back({TextOf(link->name()), TextOf(link->url())});
    // The literal is filled one level deep, so anything deeper is reported here instead of being
    // dropped silently.
    EXPECT_TRUE(folder->subfolders.empty()) << "a subfolder with subfolders: " << inner.name;
    literal.folders.push_back(std::move(inner));
  }
  return SortedFolder(std::move(literal));
}

namespace {

const Category *FirstCategory(const BookmarkTree &tree, const char *name) {
  for (const auto &category : tree.categories) {
    if (TextsEqual(category->name(), name))
      return category.get();
  }
  return nullptr;
}

void ExpectLinksStand(const Category &category, const FavoritesFolder &folder) {
  for (const auto &link : folder.links) {
    // Name and URL must both match, as several bookmarks may share a name. The flag test rejects a
    // bookmark that the merge left as missing on the desktop.
    bool found = std::any_of(category.bookmarks.begin(), category.bookmarks.end(),
                             [&](const auto &bookmark) {
                               return TextsEqual(bookmark->name(), link->name()) &&
                                      TextsEqual(bookmark->url(), link->url()) &&
                                      (bookmark->status & (SeenOnPC | NewOnPC)) != 0;
                             });
    EXPECT_TRUE(found) << "link " << link->name() << " " << link->url() << " not in category "
                       << category.name();
  }
}

// A status that came from the snapshot with MissingOnPC holds it still or now SeenOnPC.
void ExpectMarkedOnce(uint16_t before, uint16_t after, const std::string &what) {
  if ((before & MissingOnPC) == 0)
    return;
  // Exactly one of the two flags must be set: from 0x11, both 0x11 and 0x14 pass, while a status
  // with both flags or neither fails.
  EXPECT_NE((after & MissingOnPC) != 0, (after & SeenOnPC) != 0) << what;
}

} // namespace

void ExpectAccountedFor(const TreeState &before, const FavoritesFolder &root,
                        const BookmarkTree &after) {
  // The loop below visits only what the tree still holds, so a lost category has to be caught
  // here.
  ASSERT_GE(after.categories.size(), before.size());
  for (size_t i = 0; i < after.categories.size(); ++i) {
    const Category &category = *after.categories[i];
    if (i >= before.size()) {
      // An added category may carry further flags, so only the one bit is tested, whereas an added
      // bookmark must have exactly NewOnPC.
      EXPECT_TRUE(category.status & NewOnPC) << "added category " << category.name();
      EXPECT_STREQ(category.dbName(), category.name());
    } else {
      EXPECT_EQ(TextOf(category.name()), before[i].name);
      ExpectMarkedOnce(before[i].status, category.status, before[i].name);
    }
    size_t known = i < before.size() ? before[i].bookmarks.size() : 0;
    ASSERT_GE(category.bookmarks.size(), known) << category.name();
    for (size_t j = 0; j < category.bookmarks.size(); ++j) {
      const Bookmark &bookmark = *category.bookmarks[j];
      if (j >= known) {
        EXPECT_EQ(bookmark.status, NewOnPC) << "added bookmark " << bookmark.name();
        EXPECT_EQ(bookmark.text3(), nullptr);
        EXPECT_EQ(bookmark.recordId, 0u);
        continue;
      }
      const BookmarkState &was = before[i].bookmarks[j];
      EXPECT_EQ(TextOf(bookmark.name()), was.name);
      EXPECT_EQ(TextOf(bookmark.url()), was.url);
      ExpectMarkedOnce(was.status, bookmark.status, was.name);
    }
  }

  for (const auto &folder : root.subfolders) {
    const Category *category = FirstCategory(after, folder->name());
    ASSERT_NE(category, nullptr) << "folder " << folder->name() << " has no category";
    // For a folder that is not synchronized the category's flag is enough; its links are not
    // looked up.
    if (folder->synchronize == 0) {
      EXPECT_TRUE(category->status & NotSynchronized) << folder->name();
      continue;
    }
    ExpectLinksStand(*category, *folder);
  }
  // Links directly in the root belong to unfiled, which must exist even if the root has none.
  const Category *unfiled = FirstCategory(after, "unfiled");
  ASSERT_NE(unfiled, nullptr);
  ExpectLinksStand(*unfiled, root);
}

std::ostream &operator<<(std::ostream &out, const CategoryState &category) {
  // Formatting in a stream of its own keeps the hex base and the zero fill from staying set on
  // out. A status of 4 prints as 0x04.
  auto hex = [](uint16_t status) {
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(2) << std::setfill('0') << status;
    return text.str();
  };
  out << "\n  category \"" << category.name << "\" " << hex(category.status);
  for (const BookmarkState &b : category.bookmarks)
    out << "\n    bookmark \"" << b.name << "\" \"" << b.url << "\" " << hex(b.status);
  return out;
}
