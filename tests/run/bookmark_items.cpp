// Both sides' bookmarks as flat items.
#include "tests/run/bookmark_items.h"

#include "conduit/desktop/file_name.h"

namespace {

// A folder's or shortcut's name as the conduit reads it: %xx escapes decoded.
std::string Decoded(const std::string &name) {
  // The returned string copies the text before the temporary that get() reads from is destroyed.
  return DecodeFileName(name.c_str()).get();
}

} // namespace

// Duplicates stay in the multiset, so a bookmark made twice counts twice. Only the first level of
// folders is read, and a shortcut without a URL gets an empty one.
std::multiset<Item> DesktopItems(const FolderLiteral &favorites) {
  std::multiset<Item> items;
  for (const ShortcutLiteral &shortcut : favorites.shortcuts)
    items.insert({"unfiled", Decoded(shortcut.name), shortcut.url.value_or("")});
  for (const FolderLiteral &folder : favorites.folders) {
    if (folder.synchronize == 0)
      continue;
    for (const ShortcutLiteral &shortcut : folder.shortcuts)
      items.insert({Decoded(folder.name), Decoded(shortcut.name), shortcut.url.value_or("")});
  }
  return items;
}

// Names are taken undecoded, unlike the desktop's. Records equal in name and URL but not in texts
// stay separate entries.
std::multimap<Item, Texts> HandheldRecords(const HandheldLiteral &handheld) {
  std::multimap<Item, Texts> records;
  for (const CategoryDbLiteral &category : handheld.categories)
    for (const RecordLiteral &record : category.records)
      records.insert(
          {{category.name, record.name, record.url}, {record.text3, record.text4, record.text5}});
  return records;
}

// Two records that differ only in their texts give the same item twice.
std::multiset<Item> HandheldItems(const HandheldLiteral &handheld) {
  std::multiset<Item> items;
  for (const auto &[item, texts] : HandheldRecords(handheld))
    items.insert(item);
  return items;
}

// An item without a URL ends in a space: "unfiled/Site ".
std::string Shown(const Item &item) {
  return std::get<0>(item) + "/" + std::get<1>(item) + " " + std::get<2>(item);
}
