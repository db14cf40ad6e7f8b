// SyncWithBrowser: what the Favorites folder shows, marked in and added to the sync state.
#include "conduit/desktop/desktop_reconcile.h"

#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "conduit/desktop/favorites_format.h"

namespace {

// Known from the snapshot and found on the desktop.
void MarkPresent(uint16_t &status) {
  status = static_cast<uint16_t>((status & ~MissingOnPC) | SeenOnPC);
}

// A text copy for which memory could not be had is left absent, which would break the rule that
// names are never absent: it counts as running out of memory.
void RequireText(const char *copy) {
  if (copy == nullptr)
    throw std::bad_alloc();
}

// Appends a category new on the desktop, its handheld database name for now its name.
Category &AppendCategory(BookmarkTree &tree, const char *name) {
  auto category = std::make_unique<Category>(name, name);
  RequireText(category->name());
  RequireText(category->dbName());
  category->status = NewOnPC;
  tree.categories.push_back(std::move(category));
  return *tree.categories.back();
}

void AppendBookmark(Category &category, const FavoritesLink &link) {
  auto bookmark = std::make_unique<Bookmark>(link.name(), link.url(), nullptr, nullptr, nullptr);
  RequireText(bookmark->name());
  RequireText(bookmark->url());
  bookmark->status = NewOnPC;
  category.bookmarks.push_back(std::move(bookmark));
}

// The bookmarks of one category by name and URL (exact bytes, absent apart from empty), so that
// each link of a folder finds its bookmarks without a scan of the category.
class BookmarksByShortcut {
public:
  explicit BookmarksByShortcut(const Category &category) {
    bookmarks_.reserve(category.bookmarks.size());
    for (auto &bookmark : category.bookmarks)
      note(*bookmark);
  }

  void note(Bookmark &bookmark) {
    bookmarks_.emplace(Key{bookmark.name(), bookmark.url()}, &bookmark);
  }

  bool holds(const char *name, const char *url) const {
    return bookmarks_.count(Key{name, url}) != 0;
  }

  // Marks every bookmark of that name and URL present; false when there is none.
  bool markPresent(const char *name, const char *url) {
    auto [first, last] = bookmarks_.equal_range(Key{name, url});
    for (auto found = first; found != last; ++found)
      MarkPresent(found->second->status);
    return first != last;
  }

private:
  struct Key {
    const char *name;
    const char *url;
    bool operator==(const Key &other) const {
      return TextsEqual(name, other.name) && TextsEqual(url, other.url);
    }
  };
  struct KeyHash {
    size_t operator()(const Key &key) const {
      std::hash<std::string_view> hash;
      auto of = [&](const char *text) { return text ? hash(text) : 0x9E3779B9u; };
      return of(key.name) * 31 ^ of(key.url);
    }
  };

  std::unordered_multimap<Key, Bookmark *, KeyHash> bookmarks_;
};

// Marks every bookmark of category with link's name and URL present, or appends the link as a
// new bookmark when there is none. Bookmarks of one name and URL share the shortcut, and each
// may hold texts of its own on the handheld: one left unmarked would be deleted there.
void MatchLink(Category &category, BookmarksByShortcut &index, const FavoritesLink &link) {
  if (index.markPresent(link.name(), link.url()))
    return;
  AppendBookmark(category, link);
  index.note(*category.bookmarks.back());
}

// Matches every link of links in category.
void MatchLinks(Category &category, const std::vector<std::unique_ptr<FavoritesLink>> &links) {
  BookmarksByShortcut index(category);
  for (const auto &link : links)
    MatchLink(category, index, *link);
}

// Whether category is one of the last HotSync's, not new in this pass.
bool IsKnown(const Category *category) {
  return category != nullptr && !(category->status & (NewOnPC | NotSynchronized));
}

// The category of the last HotSync that the folder of an unreadable entry stands for: the one of
// its name, else the one of its earlier name; null when there is none.
Category *FindKnownCategory(BookmarkTree &tree, const std::string &name,
                            const std::string &earlierName) {
  Category *category = tree.categoryNamed(name.c_str());
  if (category == nullptr && !earlierName.empty())
    category = tree.categoryNamed(earlierName.c_str());
  return IsKnown(category) ? category : nullptr;
}

void SyncFolder(BookmarkTree &tree, const FavoritesFolder &folder) {
  Category *category = tree.categoryNamed(folder.name());
  if (category == nullptr) {
    Category &added = AppendCategory(tree, folder.name());
    added.earlierName = folder.earlierName;
    if (folder.synchronize == 0) {
      added.status |= NotSynchronized;
      return;
    }
    for (const auto &link : folder.links)
      AppendBookmark(added, *link);
    return;
  }
  if (folder.synchronize == 0) {
    category->status |= NotSynchronized;
    return;
  }
  MarkPresent(category->status);
  MatchLinks(*category, folder.links);
}

// Takes what an entry that cannot be opened at this HotSync stood for as unchanged on the
// desktop: a folder's category with every bookmark of it, a shortcut's bookmarks of its name.
// Its texts 3 to 5 are on the handheld only, and it would come back without them once it could
// be opened again. Only a category that the sync state knew and that takes part is touched.
void KeepUnreadable(BookmarkTree &tree, const FavoritesFolder &root) {
  auto keepAsItWas = [](Category &category) {
    MarkPresent(category.status);
    for (auto &bookmark : category.bookmarks) {
      if (bookmark->status & MissingOnPC)
        MarkPresent(bookmark->status);
    }
  };
  for (const UnreadableFolder &folder : root.unreadableFolders) {
    if (Category *category = FindKnownCategory(tree, folder.name, folder.earlierName))
      keepAsItWas(*category);
    else
      tree.unknownFolderUnread = true;
  }
  for (const UnreadableShortcut &shortcut : root.unreadableShortcuts) {
    Category *category =
        tree.categoryNamed(shortcut.inRoot ? kUnfiledCategory : shortcut.folderName.c_str());
    if (category != nullptr && category->status == NewOnPC) {
      category->unreadableShortcuts.push_back(shortcut.linkName);
      if (!shortcut.earlierLinkName.empty())
        category->unreadableShortcuts.push_back(shortcut.earlierLinkName);
    }
    if (!IsKnown(category) || !(category->status & SeenOnPC))
      continue;
    for (auto &bookmark : category->bookmarks) {
      if ((bookmark->status & MissingOnPC) &&
          (TextsEqual(bookmark->name(), shortcut.linkName.c_str()) ||
           (!shortcut.earlierLinkName.empty() &&
            TextsEqual(bookmark->name(), shortcut.earlierLinkName.c_str()))))
        MarkPresent(bookmark->status);
    }
  }
}

} // namespace

void SyncWithBrowser(BookmarkTree &tree, FavoritesFolder &root) {
  for (const auto &folder : root.subfolders)
    SyncFolder(tree, *folder);
  // A folder without shortcuts is a category the sync state knows, emptied; one it does not
  // know (or knows only as new in this pass) stays out, as it always has.
  // So is one that the snapshot knows under the folder's earlier name.
  for (const auto &folder : root.emptySubfolders) {
    const Category *category = tree.categoryNamed(folder->name());
    const bool known = category != nullptr
                           ? !(category->status & NewOnPC)
                           : FindKnownCategory(tree, folder->name(), folder->earlierName) != nullptr;
    if (known)
      SyncFolder(tree, *folder);
  }

  Category *unfiled = tree.categoryNamed(kUnfiledCategory);
  if (unfiled == nullptr)
    unfiled = &AppendCategory(tree, kUnfiledCategory);
  else
    MarkPresent(unfiled->status);
  MatchLinks(*unfiled, root.links);
  KeepUnreadable(tree, root);
}

Category *FindFolderRenamedFrom(BookmarkTree &tree, const Category &category) {
  if (TextsEqual(category.name(), kUnfiledCategory))
    return nullptr;
  // A folder that an earlier build knew under category's name, which this one reads as UTF-8.
  for (auto &other : tree.categories) {
    if (other->status == NewOnPC && !other->earlierName.empty() &&
        TextsEqual(other->earlierName.c_str(), category.name()))
      return other.get();
  }
  const BookmarksByShortcut known(category);
  for (auto &other : tree.categories) {
    if (other->status != NewOnPC || TextsEqual(other->name(), kUnfiledCategory))
      continue;
    for (const auto &bookmark : other->bookmarks)
      if (known.holds(bookmark->name(), bookmark->url()))
        return other.get();
  }
  return nullptr;
}

void MergeRenamedFolder(BookmarkTree &tree, Category &category, Category &folder) {
  MarkPresent(category.status);
  BookmarksByShortcut known(category);
  // As the reconciliation would have matched the folder's shortcuts had it kept its name.
  for (auto &bookmark : folder.bookmarks) {
    if (!known.markPresent(bookmark->name(), bookmark->url()))
      category.bookmarks.push_back(std::move(bookmark));
  }
  for (const std::string &name : folder.unreadableShortcuts)
    for (auto &bookmark : category.bookmarks)
      if ((bookmark->status & MissingOnPC) && TextsEqual(bookmark->name(), name.c_str()))
        MarkPresent(bookmark->status);
  std::erase_if(tree.categories, [&](const auto &other) { return other.get() == &folder; });
}

bool HoldOneShortcut(const Bookmark &a, const Bookmark &b) {
  return TextsEqual(a.name(), b.name()) && TextsEqual(a.url(), b.url());
}
