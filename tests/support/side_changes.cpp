// Seeing what a run changed on a side by comparing two readings of it.
#include "tests/support/side_changes.h"

#include <map>
#include <vector>

#include "conduit/desktop/file_name.h"

namespace {

// One reading of a side: each category's bookmarks, by name, each with what a change alters
// (the URL, and on the handheld the further texts); and on the handheld each category's
// database.
struct Reading {
  // A multimap, since two shortcuts may share a name; each copy counts when the readings are
  // compared.
  std::map<std::string, std::multimap<std::string, std::string>> categories;
  // Filled by the handheld reading alone: Compare takes an empty map here to mean the Favorites
  // folder.
  std::map<std::string, std::string> databases;
};

Reading ReadingOf(const FolderLiteral &favorites) {
  Reading reading;
  auto add = [&](const std::string &category, const FolderLiteral &folder) {
    // The lookup creates the entry, so a folder without shortcuts still counts as a category the
    // side holds.
    auto &bookmarks = reading.categories[category];
    for (const ShortcutLiteral &shortcut : folder.shortcuts)
      // By the bookmark's name: a second shortcut of one name has another file name.
      bookmarks.insert({DecodeFileName(shortcut.name.c_str()).get(), shortcut.url.value_or("")});
  };
  add("unfiled", favorites);
  for (const FolderLiteral &folder : favorites.folders) {
    // A folder whose synchronize becomes 0 between the readings is therefore missing from the
    // later one, as if it had been removed.
    if (folder.synchronize != 0)
      add(folder.name, folder);
  }
  return reading;
}

Reading ReadingOf(const HandheldLiteral &handheld) {
  Reading reading;
  for (const CategoryDbLiteral &category : handheld.categories) {
    auto &bookmarks = reading.categories[category.name];
    for (const RecordLiteral &record : category.records) {
      // The NUL between the texts keeps their borders: "ab" followed by "" differs from "a"
      // followed by "b".
      std::string texts =
          record.url + '\0' + record.text3 + '\0' + record.text4 + '\0' + record.text5;
      bookmarks.insert({record.name, texts});
    }
    reading.databases[category.name] = category.dbName;
  }
  return reading;
}

using Bookmarks = std::multimap<std::string, std::string>;

// The bookmarks of one category before and after, counted under the category's new name.
void CompareBookmarks(const std::string &category, const Bookmarks &before, const Bookmarks &after,
                      SeenChanges &seen) {
  std::set<std::string> names;
  for (const auto &bookmark : before)
    names.insert(bookmark.first);
  for (const auto &bookmark : after)
    names.insert(bookmark.first);
  for (const std::string &name : names) {
    // Each name's versions that the other reading lacks: as many as both have are changed.
    std::multiset<std::string> was, is;
    for (auto [at, end] = before.equal_range(name); at != end; ++at)
      was.insert(at->second);
    for (auto [at, end] = after.equal_range(name); at != end; ++at) {
      // Equal versions cancel one for one, erased by iterator so that a second equal copy stays in
      // was. With u1, u2 before and u2, u3 after, was ends as u1 and is as u3: one bookmark
      // changed.
      auto same = was.find(at->second);
      if (same != was.end())
        was.erase(same);
      else
        is.insert(at->second);
    }
    std::string shown = category + "/" + name;
    // Leftovers pair up by count, not by content: two in was and one in is give one changed and
    // one lost.
    size_t changed = std::min(was.size(), is.size());
    for (size_t i = 0; i < changed; ++i)
      seen.bookmarksChanged.insert(shown);
    for (size_t i = changed; i < was.size(); ++i)
      seen.bookmarksLost.insert(shown);
    for (size_t i = changed; i < is.size(); ++i)
      seen.bookmarksGained.insert(shown);
  }
}

// Categories in both readings are compared at once. Those in only one wait in lost and gained
// until renames are matched, and what then remains in lost is truly lost.
SeenChanges Compare(const Reading &before, const Reading &after) {
  SeenChanges seen;
  std::vector<std::string> lost, gained;
  for (const auto &[name, bookmarks] : before.categories) {
    if (after.categories.count(name) == 0)
      lost.push_back(name);
    else
      CompareBookmarks(name, bookmarks, after.categories.at(name), seen);
  }
  for (const auto &category : after.categories) {
    if (before.categories.count(category.first) == 0)
      gained.push_back(category.first);
  }
  for (const std::string &name : gained) {
    const Bookmarks &bookmarks = after.categories.at(name);
    auto renamed = lost.end();
    // Stops at the first match; lost is in name order, so that order decides between several
    // candidates.
    for (auto old = lost.begin(); old != lost.end() && renamed == lost.end(); ++old) {
      // The emptiness test comes first because the Favorites folder's databases map has no entries
      // and at() would throw. An empty database name matches nothing.
      bool sameDatabase = !after.databases.empty() && before.databases.at(*old) != "" &&
                          before.databases.at(*old) == after.databases.at(name);
      // Two empty folders count as equal, so an empty one lost and an empty one gained read as a
      // rename. Bookmarks sharing a name must also be in the same order.
      bool sameFolder = after.databases.empty() && before.categories.at(*old) == bookmarks;
      if (sameDatabase || sameFolder)
        renamed = old;
    }
    if (renamed == lost.end()) {
      seen.categoriesGained.insert(name);
      // Compared with nothing, so that each bookmark counts as gained.
      CompareBookmarks(name, {}, bookmarks, seen);
      continue;
    }
    seen.categoriesRenamed.insert(*renamed + " -> " + name);
    CompareBookmarks(name, before.categories.at(*renamed), bookmarks, seen);
    // Each lost category can explain only one rename. The erase comes last because renamed points
    // into lost.
    lost.erase(renamed);
  }
  seen.categoriesLost.insert(lost.begin(), lost.end());
  return seen;
}

// A name held twice is printed twice, and an empty set prints nothing.
void Print(std::ostream &out, const char *what, const std::multiset<std::string> &names) {
  for (const std::string &name : names)
    out << "\n  " << what << " " << name;
}

} // namespace

SeenChanges SeenOnDesktop(const FolderLiteral &before, const FolderLiteral &after) {
  return Compare(ReadingOf(before), ReadingOf(after));
}

SeenChanges SeenOnHandheld(const HandheldLiteral &before, const HandheldLiteral &after) {
  return Compare(ReadingOf(before), ReadingOf(after));
}

std::ostream &operator<<(std::ostream &out, const SeenChanges &changes) {
  out << "{";
  Print(out, "category gained", changes.categoriesGained);
  Print(out, "category lost", changes.categoriesLost);
  Print(out, "category renamed", changes.categoriesRenamed);
  Print(out, "bookmark gained", changes.bookmarksGained);
  Print(out, "bookmark lost", changes.bookmarksLost);
  Print(out, "bookmark changed", changes.bookmarksChanged);
  return out << "\n}";
}
