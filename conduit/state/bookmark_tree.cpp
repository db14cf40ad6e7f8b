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

const char *NamedItem::furtherText(TextPlace place) const {
  const char *text = block_->texts() + secondAt_;
  for (int at = kSecond; at < place; ++at)
    text += std::strlen(text) + 1;
  return text;
}

namespace {
// A text as setTexts takes it: no value for nullptr.
std::optional<std::string_view> TextOrAbsent(const char *text) {
  return text != nullptr ? std::optional<std::string_view>(text) : std::nullopt;
}
} // namespace

void NamedItem::setText(TextPlace place, const char *text) {
  std::optional<std::string_view> texts[kTextCount];
  for (int at = 0; at < kTextCount; ++at)
    texts[at] = TextOrAbsent(at == place ? text : this->text(static_cast<TextPlace>(at)));
  setTexts(texts);
}

void NamedItem::setNameAndSecond(const char *name, const char *second) {
  std::optional<std::string_view> texts[kTextCount];
  for (int at = kThird; at < kTextCount; ++at)
    texts[at] = TextOrAbsent(text(static_cast<TextPlace>(at)));
  texts[kName] = TextOrAbsent(name);
  texts[kSecond] = TextOrAbsent(second);
  setTexts(texts);
}

void NamedItem::setTexts(const std::optional<std::string_view> (&texts)[kTextCount]) {
  uint8_t absent = 0;
  bool changed = false;
  for (int at = 0; at < kTextCount; ++at) {
    const char *held = text(static_cast<TextPlace>(at));
    if (!texts[at])
      absent = static_cast<uint8_t>(absent | 1u << at);
    changed = changed || (held == nullptr) != !texts[at] || (held != nullptr && *texts[at] != held);
  }
  if (!changed)
    return;
  // Texts 3 to 5 take room only once one of them holds a byte.
  bool further = false;
  for (int at = kThird; at < kTextCount; ++at)
    further = further || (texts[at] && !texts[at]->empty());
  const int count = further ? kTextCount : kThird;
  size_t size = 0;
  for (int at = 0; at < count; ++at)
    size += (texts[at] ? texts[at]->size() : 0) + 1;
  Block *block = nullptr;
  uint32_t secondAt = 0;
  if (size != static_cast<size_t>(count)) {
    void *memory = ::operator new(sizeof(Block) + size, std::nothrow);
    if (memory == nullptr) {
      release();
      absent_ = (1u << kTextCount) - 1;
      furtherInBlock_ = false;
      textsAsLoaded_ = false;
      throw std::bad_alloc();
    }
    block = new (memory) Block{1};
    char *to = block->texts();
    for (int at = 0; at < count; ++at) {
      if (at == kSecond)
        secondAt = static_cast<uint32_t>(to - block->texts());
      if (texts[at] && !texts[at]->empty())
        std::memcpy(to, texts[at]->data(), texts[at]->size());
      to += texts[at] ? texts[at]->size() : 0;
      *to++ = '\0';
    }
  }
  // The old block goes only now: the texts may lie in it.
  release();
  block_ = block;
  secondAt_ = secondAt;
  absent_ = absent;
  furtherInBlock_ = further;
  textsAsLoaded_ = false;
}

void NamedItem::shareNameAndSecond(const NamedItem &other) {
  if (other.block_ != nullptr)
    ++other.block_->holders;
  release();
  block_ = other.block_;
  secondAt_ = other.secondAt_;
  absent_ = static_cast<uint8_t>((other.absent_ & (1u << kName | 1u << kSecond)) | 1u << kThird |
                                 1u << kFourth | 1u << kFifth);
  furtherInBlock_ = false;
  textsAsLoaded_ = false;
}

void NamedItem::release() {
  if (block_ != nullptr && --block_->holders == 0) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
}

Bookmark::Bookmark(const char *name, const char *url, const char *text3, const char *text4,
                   const char *text5) {
  const std::optional<std::string_view> texts[kTextCount] = {
      TextOrAbsent(name), TextOrAbsent(url), TextOrAbsent(text3), TextOrAbsent(text4),
      TextOrAbsent(text5)};
  setTexts(texts);
}

BookmarkTree::BookmarkTree(const char *name) {
  setName(name);
}
