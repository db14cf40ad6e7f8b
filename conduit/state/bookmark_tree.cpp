// Construction and sorting of the sync state; loading and saving live in snapshot.cpp.
#include "conduit/state/bookmark_tree.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Items whose names all differ have one order by name, which a list already in it keeps: the
// sort is then left out (the lists of a HotSync mostly are in it, from the snapshot). Where two
// names compare equal, the sort runs as ever, so the order it gives them stays the same too.
template <typename Item> void sortByName(std::vector<std::unique_ptr<Item>> &items) {
  auto comesBefore = [](const auto &a, const auto &b) {
    return CompareIgnoringAsciiCase(a->name(), b->name()) < 0;
  };
  bool strictlyInOrder = true;
  for (size_t i = 1; i < items.size() && strictlyInOrder; ++i)
    strictlyInOrder = comesBefore(items[i - 1], items[i]);
  if (!strictlyInOrder)
    std::sort(items.begin(), items.end(), comesBefore);
}
} // namespace

void BookmarkList::sortBookmarks() {
  sortByName(bookmarks);
}
void CategoryList::sortCategories() {
  sortByName(categories);
}

Category *CategoryList::categoryNamed(const char *name) const {
  for (const auto &category : categories) {
    if (TextsEqual(category->name(), name))
      return category.get();
  }
  return nullptr;
}

Category::Category(const char *name, const char *dbName) {
  setNameAndSecond(name, dbName);
}

void NamedItem::setNameAndSecond(const char *name, const char *second) {
  size_t nameLength = name != nullptr ? std::strlen(name) : 0;
  size_t secondLength = second != nullptr ? std::strlen(second) : 0;
  char *texts = nullptr;
  if (nameLength + secondLength != 0) {
    texts = new (std::nothrow) char[nameLength + secondLength + 2];
    if (texts == nullptr) {
      delete[] texts_;
      texts_ = nullptr;
      absent_ = kNameAbsent | kSecondAbsent;
      throw std::bad_alloc();
    }
    if (nameLength != 0)
      std::memcpy(texts, name, nameLength);
    texts[nameLength] = '\0';
    if (secondLength != 0)
      std::memcpy(texts + nameLength + 1, second, secondLength);
    texts[nameLength + 1 + secondLength] = '\0';
  }
  // The old block goes only now: name or second may lie in it.
  delete[] texts_;
  texts_ = texts;
  secondAt_ = static_cast<uint32_t>(nameLength + 1);
  absent_ = static_cast<uint8_t>((name == nullptr ? kNameAbsent : 0) |
                                 (second == nullptr ? kSecondAbsent : 0));
}

const char *BookmarkData::furtherText(int index) const {
  if (furtherTexts_ != nullptr)
    return furtherTexts_[index].get();
  return (emptyFurtherTexts_ >> index) & 1 ? "" : nullptr;
}

void BookmarkData::setFurtherText(int index, const char *text) {
  if (furtherTexts_ == nullptr && (text == nullptr || *text == '\0')) {
    uint8_t bit = static_cast<uint8_t>(1u << index);
    emptyFurtherTexts_ =
        static_cast<uint8_t>(text ? emptyFurtherTexts_ | bit : emptyFurtherTexts_ & ~bit);
    return;
  }
  if (furtherTexts_ == nullptr) {
    furtherTexts_ = std::make_unique<Text[]>(3);
    for (int i = 0; i < 3; ++i) {
      if ((emptyFurtherTexts_ >> i) & 1)
        furtherTexts_[i].set("");
    }
  }
  furtherTexts_[index].set(text);
}

Bookmark::Bookmark(const char *name, const char *url, const char *text3, const char *text4,
                   const char *text5) {
  setNameAndSecond(name, url);
  setText3(text3);
  setText4(text4);
  setText5(text5);
}

BookmarkTree::BookmarkTree(const char *name) {
  setName(name);
}
