// The sync state's text rule, the texts an item shares with a link, and the sorts.
#include "conduit/state/bookmark_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conduit/desktop/favorites_tree.h"

// A name and a second text keep absent, empty and a value apart through any order of setting
// them, also when one is set from the other's text (both share one block).
TEST(Text, AbsentAndEmptyAreDifferent) {
  using Texts = std::pair<const char *, const char *>; // name, dbName
  struct Case {
    Texts first;             // given to the constructor
    std::vector<Texts> then; // each a setName and a setDbName; "=" for the other's text
    Texts expected;
  };
  const char *kOther = "=";
  const Case cases[] = {
      {{"News", "News"}, {{nullptr, "News"}}, {nullptr, "News"}},
      {{"News", "News"}, {{"", ""}}, {"", ""}},
      {{nullptr, nullptr}, {}, {nullptr, nullptr}},
      {{"", nullptr}, {}, {"", nullptr}},
      {{nullptr, "db"}, {{"name", "db"}}, {"name", "db"}},
      {{"News", "WebTrayABCDEDB"},
       {{kOther, "WebTrayABCDEDB"}},
       {"WebTrayABCDEDB", "WebTrayABCDEDB"}},
      {{"News", "db"}, {{"News", kOther}}, {"News", "News"}},
      {{"a longer name", ""}, {{"a longer name", nullptr}, {"", "x"}}, {"", "x"}},
  };
  for (const Case &c : cases) {
    Category category(c.first.first, c.first.second);
    for (const auto &[name, dbName] : c.then) {
      category.setName(name == kOther ? category.dbName() : name);
      category.setDbName(dbName == kOther ? category.name() : dbName);
    }
    Texts got = {category.name(), category.dbName()};
    for (auto [text, expected] :
         {std::pair{got.first, c.expected.first}, std::pair{got.second, c.expected.second}}) {
      ASSERT_EQ(text == nullptr, expected == nullptr) << (expected ? expected : "(absent)");
      if (text != nullptr) {
        EXPECT_STREQ(text, expected);
      }
    }
  }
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

// Texts 3 to 5 keep absent, empty and a value apart through any order of setting them, before
// and after one of them first holds a byte, and through a change of the name and the URL, which
// share their block.
TEST(Bookmark, FurtherTextsKeepAbsentEmptyAndValueApart) {
  using Texts = std::array<const char *, 3>;
  struct Case {
    std::vector<std::pair<int, const char *>> sets; // field (3 to 5) and text, in order
    Texts expected;
  };
  const Case cases[] = {
      {{}, {nullptr, nullptr, nullptr}},
      {{{3, ""}, {5, ""}}, {"", nullptr, ""}},
      {{{3, ""}, {3, nullptr}}, {nullptr, nullptr, nullptr}},
      {{{3, ""}, {4, "key"}}, {"", "key", nullptr}},
      {{{5, "tag"}, {4, ""}, {5, nullptr}}, {nullptr, "", nullptr}},
      {{{4, "key"}, {4, ""}, {3, "note"}}, {"note", "", nullptr}},
  };
  for (const Case &c : cases) {
    Bookmark bookmark("n", "u", nullptr, nullptr, nullptr);
    std::string trace;
    for (const auto &[field, text] : c.sets) {
      trace += std::to_string(field) + "=" + (text ? "\"" + std::string(text) + "\" " : "- ");
      if (field == 3)
        bookmark.setText3(text);
      else if (field == 4)
        bookmark.setText4(text);
      else
        bookmark.setText5(text);
    }
    SCOPED_TRACE(trace);
    for (const char *name : {"n", "a longer name", ""}) {
      bookmark.setName(name);
      bookmark.setUrl(name);
      Texts got = {bookmark.text3(), bookmark.text4(), bookmark.text5()};
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i] == nullptr, c.expected[i] == nullptr) << "text" << i + 3;
        if (got[i] != nullptr) {
          EXPECT_STREQ(got[i], c.expected[i]) << "text" << i + 3;
        }
      }
      EXPECT_STREQ(bookmark.name(), name);
      EXPECT_STREQ(bookmark.url(), name);
    }
  }
}

// A link made from a bookmark holds its name and URL without a copy of its own, the further
// texts not at all, and keeps them whatever then becomes of the bookmark.
TEST(FavoritesLink, SharesABookmarksNameAndUrl) {
  auto bookmark = std::make_unique<Bookmark>("name", "http://url/", "t3", nullptr, "");
  FavoritesLink link(*bookmark);
  EXPECT_EQ(link.name(), bookmark->name()); // the same bytes
  EXPECT_EQ(link.url(), bookmark->url());
  bookmark->setUrl("http://other/");
  EXPECT_STREQ(link.url(), "http://url/");
  EXPECT_STREQ(bookmark->name(), "name");
  EXPECT_STREQ(bookmark->text3(), "t3");
  FavoritesLink second(*bookmark);
  bookmark.reset();
  EXPECT_STREQ(link.name(), "name");
  EXPECT_STREQ(link.url(), "http://url/");
  EXPECT_STREQ(second.url(), "http://other/");
  link.setName("renamed");
  EXPECT_STREQ(link.name(), "renamed");
  EXPECT_STREQ(link.url(), "http://url/");

  Bookmark noUrl("", nullptr, "t3", "t4", "t5");
  FavoritesLink empty(noUrl);
  ASSERT_NE(empty.name(), nullptr);
  EXPECT_STREQ(empty.name(), "");
  EXPECT_EQ(empty.url(), nullptr);
}
