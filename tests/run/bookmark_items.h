// Both sides' bookmarks as flat items, so that fault tests can say what a run kept, lost or
// made twice whatever the order and the record ids: category, name and URL, and for the
// handheld texts 3 to 5.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/favorites_fixture.h"
#include "tests/support/handheld_fixture.h"

// A bookmark as both sides hold it: category, name and URL.
using Item = std::tuple<std::string, std::string, std::string>;
// A handheld record's texts 3 to 5.
using Texts = std::tuple<std::string, std::string, std::string>;

// The desktop's bookmarks by the names the conduit reads from their file names; those directly
// in the Favorites folder are the category "unfiled". A folder whose desktop.ini excludes it
// from synchronisation is left out.
std::multiset<Item> DesktopItems(const FolderLiteral &favorites);

// The bookmarks of the categories the handheld's list names, with their texts.
std::multimap<Item, Texts> HandheldRecords(const HandheldLiteral &handheld);
std::multiset<Item> HandheldItems(const HandheldLiteral &handheld);

// "category/name URL", for failure messages.
std::string Shown(const Item &item);
