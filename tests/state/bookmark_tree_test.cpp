// The sync state's text rule and sorts.
#include "conduit/state/bookmark_tree.h"

#include <gtest/gtest.h>

#include <string>

TEST(Text, AbsentAndEmptyAreDifferent) {
  Category category("News", "News");
  category.setName(nullptr);
  EXPECT_EQ(category.name(), nullptr);
  category.setName("");
  ASSERT_NE(category.name(), nullptr);
  EXPECT_STREQ(category.name(), "");
}

TEST(Sort, IgnoresAsciiCaseOnly) {
  BookmarkTree tree("Bookmarks");
  for (const char *name : {"b", "A", "a", "\xe9", "B"})
    tree.categories.push_back(std::make_unique<Category>(name, name));
  tree.sortCategories();
  std::string order;
  for (auto &c : tree.categories)
    order += std::string(c->name()) + ",";
  // A and a before B and b; bytes above 0x7F after every letter.
  EXPECT_TRUE(order.starts_with("A,a,") || order.starts_with("a,A,")) << order;
  EXPECT_TRUE(order.substr(4, 4) == "b,B," || order.substr(4, 4) == "B,b,") << order;
  EXPECT_EQ(order.substr(8), "\xe9,");
}

TEST(Bookmark, StartsWithoutStatusOrRecord) {
  Bookmark bookmark("n", "u", nullptr, "t4", nullptr);
  EXPECT_EQ(bookmark.status, 0);
  EXPECT_EQ(bookmark.recordId, 0u);
  EXPECT_EQ(bookmark.text3(), nullptr);
  EXPECT_STREQ(bookmark.text4(), "t4");
}
