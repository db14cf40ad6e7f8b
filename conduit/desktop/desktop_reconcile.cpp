// SyncWithBrowser: what the Favorites folder shows, marked in and added to the sync state.
#include "conduit/desktop/desktop_reconcile.h"

#include <new>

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

// The first category of tree named name (exact bytes), or nullptr.
Category *FindCategory(BookmarkTree &tree, const char *name) {
  for (auto &category : tree.categories) {
    if (TextsEqual(category->name(), name))
      return category.get();
  }
  return nullptr;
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

// Marks every bookmark of category with link's name and URL present, or appends the link as a
// new bookmark when there is none. Bookmarks of one name and URL share the shortcut, and each
// may hold texts of its own on the handheld: one left unmarked would be deleted there.
void MatchLink(Category &category, const FavoritesLink &link) {
  bool matched = false;
  for (auto &bookmark : category.bookmarks) {
    if (TextsEqual(bookmark->name(), link.name()) && TextsEqual(bookmark->url(), link.url())) {
      MarkPresent(bookmark->status);
      matched = true;
    }
  }
  if (!matched)
    AppendBookmark(category, link);
}

void SyncFolder(BookmarkTree &tree, const FavoritesFolder &folder) {
  Category *category = FindCategory(tree, folder.name());
  if (category == nullptr) {
    Category &added = AppendCategory(tree, folder.name());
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
  for (const auto &link : folder.links)
    MatchLink(*category, *link);
}

} // namespace

void SyncWithBrowser(BookmarkTree &tree, FavoritesFolder &root) {
  for (const auto &folder : root.subfolders)
    SyncFolder(tree, *folder);
  // A folder without shortcuts is a category the sync state knows, emptied; one it does not
  // know (or knows only as new in this pass) stays out, as it always has.
  for (const auto &folder : root.emptySubfolders) {
    const Category *category = FindCategory(tree, folder->name());
    if (category != nullptr && !(category->status & NewOnPC))
      SyncFolder(tree, *folder);
  }

  Category *unfiled = FindCategory(tree, kUnfiledCategory);
  if (unfiled == nullptr)
    unfiled = &AppendCategory(tree, kUnfiledCategory);
  else
    MarkPresent(unfiled->status);
  for (const auto &link : root.links)
    MatchLink(*unfiled, *link);
}

bool HoldOneShortcut(const Bookmark &a, const Bookmark &b) {
  return TextsEqual(a.name(), b.name()) && TextsEqual(a.url(), b.url());
}
