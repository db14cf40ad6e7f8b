// Whole HotSyncs in the three modes, each row stated as literals: both sides as they stand when
// the run starts (after a first HotSync in step with the baseline) and both sides as they must
// end. After every successful run, a second HotSync must change nothing, and nothing that either
// side held may be gone unless the other side deleted it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "conduit/desktop/file_name.h"
#include "palm/errors.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/baseline_sides.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// A bookmark as both sides hold it: category, name and URL.
using Item = std::tuple<std::string, std::string, std::string>;

struct Holdings {
  std::set<Item> synchronized; // items of categories that take part
  std::set<Item> excluded;     // desktop: items of excluded folders
};

// The bookmark a shortcut stands for, by the name its file name decodes to.
Item BookmarkOf(const std::string &category, const ShortcutLiteral &shortcut) {
  return {category, DecodeFileName(shortcut.name.c_str()).get(), shortcut.url.value_or("")};
}

Holdings DesktopItems(const FolderLiteral &favorites) {
  Holdings items;
  for (const ShortcutLiteral &shortcut : favorites.shortcuts)
    items.synchronized.insert(BookmarkOf("unfiled", shortcut));
  for (const FolderLiteral &folder : favorites.folders)
    for (const ShortcutLiteral &shortcut : folder.shortcuts)
      (folder.synchronize == 0 ? items.excluded : items.synchronized)
          .insert(BookmarkOf(folder.name, shortcut));
  return items;
}

// The handheld's items, those of databases that the list no longer names included (under the
// name they were listed with before the run).
std::set<Item> HandheldItems(const HandheldLiteral &handheld, const HandheldLiteral &before) {
  std::set<Item> items;
  auto add = [&](const std::string &category, const CategoryDbLiteral &database) {
    for (const RecordLiteral &record : database.records)
      items.insert({category, record.name, record.url});
  };
  for (const CategoryDbLiteral &category : handheld.categories)
    add(category.name, category);
  for (const CategoryDbLiteral &database : handheld.unlisted)
    for (const CategoryDbLiteral &listed : before.categories)
      if (listed.dbName == database.dbName)
        add(listed.name, database);
  return items;
}

bool Has(const std::set<Item> &items, const Item &item) {
  return items.count(item) != 0;
}

// Nothing either side held before the run is gone unless the other side deleted it: an item
// of the baseline that one side no longer holds is one that side deleted (or changed).
// A bookmark named in notCarried is one that the run could not carry to the other side: it must
// stay where it was, and the HotSync log says so.
void ExpectNothingLost(uint32_t syncType, const FolderLiteral &start,
                       const FolderLiteral &favoritesBefore, const HandheldLiteral &handheldBefore,
                       const FolderLiteral &favoritesAfter, const HandheldLiteral &handheldAfter,
                       const std::set<std::string> &notCarried, const std::set<Item> &superseded) {
  const std::set<Item> baseline = DesktopItems(start).synchronized;
  const Holdings desktop = DesktopItems(favoritesBefore);
  const std::set<Item> handheld = HandheldItems(handheldBefore, handheldBefore);
  const Holdings desktopAfter = DesktopItems(favoritesAfter);
  const std::set<Item> handheldAfterItems = HandheldItems(handheldAfter, handheldBefore);

  for (const Item &item : desktop.excluded) {
    EXPECT_TRUE(Has(desktopAfter.excluded, item))
        << "excluded desktop item lost: " << std::get<1>(item);
  }
  auto deletedOn = [&](const std::set<Item> &side, const Item &item) {
    return Has(baseline, item) && !Has(side, item);
  };
  for (const Item &item : desktop.synchronized) {
    if (syncType == kSyncTypeHandheldOverwritesDesktop || deletedOn(handheld, item) ||
        superseded.count(item))
      continue;
    EXPECT_TRUE(Has(desktopAfter.synchronized, item)) << "gone from desktop: " << std::get<1>(item);
    if (!notCarried.count(std::get<1>(item))) {
      EXPECT_TRUE(Has(handheldAfterItems, item)) << "not on handheld: " << std::get<1>(item);
    }
  }
  for (const Item &item : handheld) {
    bool excludedOnDesktop = false;
    for (const FolderLiteral &folder : favoritesBefore.folders)
      excludedOnDesktop |= folder.synchronize == 0 && folder.name == std::get<0>(item);
    if (syncType == kSyncTypeDesktopOverwritesHandheld || deletedOn(desktop.synchronized, item) ||
        superseded.count(item))
      continue;
    EXPECT_TRUE(Has(handheldAfterItems, item)) << "gone from handheld: " << std::get<1>(item);
    if (!excludedOnDesktop && !notCarried.count(std::get<1>(item))) {
      EXPECT_TRUE(Has(desktopAfter.synchronized, item)) << "not on desktop: " << std::get<1>(item);
    }
  }
}

struct Scenario {
  const char *what;
  uint32_t syncType;
  FolderLiteral favorites;
  HandheldLiteral handheld;
  FolderLiteral expectedFavorites;
  HandheldLiteral expectedHandheld;
  // Both sides of the first HotSync, which leaves them in step.
  FolderLiteral startFavorites = BaselineFavorites();
  HandheldLiteral startHandheld = BaselineHandheld();
  // What the run cannot carry, for a reason of the item's own: the HotSync log entries
  // (kActivityWarning) that each HotSync adds, and the names of the bookmarks that stay on one
  // side.
  std::vector<std::string> warnings = {};
  std::set<std::string> notCarried = {};
  // Shortcuts (paths below the Favorites folder) made read-only before the run.
  std::vector<std::string> readOnly = {};
  // Category databases that the handheld's list names but that are gone.
  std::vector<std::string> goneDatabases = {};
  // The handheld after the second HotSync when that one carries what the first could not
  // (a shortcut the handheld deleted that stayed on the desktop goes back to the handheld).
  std::optional<HandheldLiteral> settledHandheld = {};
  // Versions of a bookmark (category, name, URL) that the run carried to another place: an
  // edit of one side that went into the folder that the other side moved it to or renamed.
  std::set<Item> superseded = {};
};

const RecordLiteral kReutersRecord = {3, "Reuters", "http://reuters.example/"};
const ShortcutLiteral kReutersShortcut = {"Reuters", "http://reuters.example/"};

// Two records of one name and URL with notes of their own, which share one shortcut.
const RecordLiteral kFirstTwin = {3, "Twin", "http://twin.example/", "first notes"};
const RecordLiteral kSecondTwin = {4, "Twin", "http://twin.example/", "", "second notes"};
const ShortcutLiteral kTwinShortcut = {"Twin", "http://twin.example/"};

FolderLiteral DesktopWithTwin() {
  return Desktop([](auto &f) { News(f).shortcuts.push_back(kTwinShortcut); });
}

HandheldLiteral PalmWithTwins(std::function<void(HandheldLiteral &)> change = {}) {
  return Palm([&](auto &h) {
    News(h).records.push_back(kFirstTwin);
    News(h).records.push_back(kSecondTwin);
    if (change)
      change(h);
  });
}

// The URLs that each side gives BBC when both change it.
const char *const kDesktopUrl = "http://bbc.example/desk";
const char *const kHandheldUrl = "http://bbc.example/palm";

// The baseline handheld whose News records hold texts 3 to 5 of their own.
HandheldLiteral PalmWithNotes(std::function<void(HandheldLiteral &)> change = {}) {
  return Palm([&](auto &h) {
    News(h).records[0] = {1, "BBC", "http://bbc.example/", "b3", "b4", "b5"};
    News(h).records[1] = {2, "CNN", "http://cnn.example/", "c3", "", "c5"};
    if (change)
      change(h);
  });
}

// A name longer than any file name may be.
const std::string kLongName = std::string(280, 'x');
// kLongName as a HotSync log entry shows it: its middle gone, head and tail bytes left.
std::string ShortenedLongName(size_t head, size_t tail) {
  return std::string(head, 'x') + "..." + std::string(tail, 'x');
}

// A folder whose name decodes to the empty name.
const FolderLiteral kEmptyNameFolder = {.name = "%00", .shortcuts = {{"A", "http://a.example/"}}};

// The News folder without its shortcuts, the folder itself kept.
FolderLiteral DesktopWithEmptyNews() {
  return Desktop([](auto &f) { News(f).shortcuts.clear(); });
}
HandheldLiteral PalmWithEmptyNews() {
  return Palm([](auto &h) { News(h).records.clear(); });
}

// News excluded on the desktop with a shortcut the handheld lacks, and on the handheld with a
// record the desktop lacks.
FolderLiteral DesktopWithExcludedNews() {
  return Desktop([](auto &f) {
    News(f).synchronize = 0;
    News(f).shortcuts.push_back({"Desk only", "http://desk-only.example/"});
  });
}
HandheldLiteral PalmWithReuters(std::function<void(HandheldLiteral &)> change = {}) {
  return Palm([&](auto &h) {
    News(h).records.push_back(kReutersRecord);
    if (change)
      change(h);
  });
}

// An excluded folder Private with a shortcut, or without one; the handheld's category Private.
FolderLiteral DesktopWithPrivate() {
  return Desktop([](auto &f) {
    f.folders.push_back(
        {.name = "Private", .synchronize = 0, .shortcuts = {{"Bank", "http://bank.example/"}}});
  });
}
FolderLiteral DesktopWithEmptyPrivate() {
  return Desktop([](auto &f) { f.folders.push_back({.name = "Private", .synchronize = 0}); });
}
HandheldLiteral PalmWithPrivate(std::function<void(HandheldLiteral &)> change = {}) {
  return Palm([&](auto &h) {
    h.categories.push_back(
        {"Private", "WebTrayPRIVADB", {{1, "Doctor", "http://doctor.example/"}}});
    if (change)
      change(h);
  });
}

// News with a shortcut without a URL and a folder inside it, which holds a shortcut and a
// folder of its own: none of it is read.
FolderLiteral DesktopWithUnread() {
  return Desktop([](auto &f) {
    News(f).shortcuts.push_back({"Undated", std::nullopt});
    News(f).folders.push_back({.name = "Projects",
                               .shortcuts = {{"Plan", "http://plan.example/"}},
                               .folders = {{.name = "Old", .shortcuts = {{"x", "http://x/"}}}}});
  });
}

std::vector<Scenario> Scenarios() {
  const uint32_t sync = kSyncTypeSynchronize;
  const std::string sep(1, kPathSeparator);
  const std::vector<std::string> unread = {
      "Bookmark not synchronized (its shortcut has no URL): News" + sep + "Undated.url",
      "Folder not synchronized (it is inside another folder): News" + sep + "Projects"};
  return {
      {.what = "nothing changed",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm(),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm()},
      {.what = "bookmark added on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records.push_back({0, "Reuters", "http://reuters.example/"});
       })},
      {.what = "bookmark added on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .expectedHandheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); })},
      {.what = "bookmark deleted on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .expectedHandheld = Palm([](auto &h) { News(h).records.pop_back(); })},
      {.what = "bookmark deleted on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records.clear(); }),
       .expectedFavorites = Desktop([](auto &f) { f.shortcuts.clear(); }),
       .expectedHandheld = Palm([](auto &h) { Unfiled(h).records.clear(); })},
      {.what = "bookmark deleted on both sides",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .handheld = Palm([](auto &h) { News(h).records.pop_back(); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .expectedHandheld = Palm([](auto &h) { News(h).records.pop_back(); })},
      {.what = "bookmark changed on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         News(h).records[0] = {1, "BBC News", "http://bbc.example/news", "3"};
       }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts[0] = {"BBC News", "http://bbc.example/news"};
       }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records[0] = {1, "BBC News", "http://bbc.example/news", "3"};
       })},
      {.what = "bookmark's URL changed on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = "http://bbc.example/news"; }),
       .handheld = Palm(),
       .expectedFavorites =
           Desktop([](auto &f) { News(f).shortcuts[0].url = "http://bbc.example/news"; }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records[0] = {0, "BBC", "http://bbc.example/news"};
       })},
      {.what = "bookmark new on both sides",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .handheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .expectedHandheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); })},
      {.what = "category added on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) {
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .expectedHandheld = Palm([](auto &h) {
         h.categories.push_back({"Sport", "", {{0, "ESPN", "http://espn.example/"}}});
       })},
      {.what = "category added on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         h.categories.push_back({"Sport", "WebTraySPORTDB", {{1, "ESPN", "http://espn.example/"}}});
       }),
       .expectedFavorites = Desktop([](auto &f) {
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .expectedHandheld = Palm([](auto &h) {
         h.categories.push_back({"Sport", "WebTraySPORTDB", {{1, "ESPN", "http://espn.example/"}}});
       })},
      {.what = "category deleted on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { f.folders.clear(); }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { f.folders.clear(); }),
       .expectedHandheld = Palm([](auto &h) { h.categories.erase(h.categories.begin()); })},
      {.what = "category deleted on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { h.categories.erase(h.categories.begin()); }),
       .expectedFavorites = Desktop([](auto &f) { f.folders.clear(); }),
       .expectedHandheld = Palm([](auto &h) { h.categories.erase(h.categories.begin()); })},
      {.what = "category renamed on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { News(h).name = "Headlines"; }),
       .expectedFavorites = Desktop([](auto &f) { News(f).name = "Headlines"; }),
       .expectedHandheld = Palm([](auto &h) { News(h).name = "Headlines"; })},
      // A folder renamed on the desktop renames its category: its database and records stay.
      {.what = "folder renamed on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).name = "Daily"; }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { News(f).name = "Daily"; }),
       .expectedHandheld = Palm([](auto &h) { News(h).name = "Daily"; })},
      // The handheld's texts 3 to 5 go with a bookmark whose folder was renamed, or that moved
      // to another folder, on the desktop.
      {.what = "folder renamed on the desktop keeps the handheld's texts",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).name = "Daily"; }),
       .handheld = PalmWithNotes(),
       .expectedFavorites = Desktop([](auto &f) { News(f).name = "Daily"; }),
       .expectedHandheld = PalmWithNotes([](auto &h) { News(h).name = "Daily"; }),
       .startHandheld = PalmWithNotes()},
      {.what = "folder renamed on the desktop with a shortcut added and one deleted",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         News(f).name = "Daily";
         News(f).shortcuts[1] = kReutersShortcut;
       }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).name = "Daily";
         News(f).shortcuts[1] = kReutersShortcut;
       }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).name = "Daily";
         News(h).records[1] = {0, "Reuters", "http://reuters.example/"};
       })},
      {.what = "bookmark moved to another folder on the desktop keeps its texts",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.pop_back();
         f.shortcuts.push_back({"CNN", "http://cnn.example/"});
       }),
       .handheld = PalmWithNotes(),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts.pop_back();
         f.shortcuts.push_back({"CNN", "http://cnn.example/"});
       }),
       .expectedHandheld = PalmWithNotes([](auto &h) {
         Unfiled(h).records.push_back(News(h).records.back());
         Unfiled(h).records.back().id = 0;
         News(h).records.pop_back();
       }),
       .startHandheld = PalmWithNotes()},
      {.what = "excluded folder with a new shortcut",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         News(f).shortcuts.push_back(kReutersShortcut);
       }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         News(f).shortcuts.push_back(kReutersShortcut);
       }),
       .expectedHandheld = Palm()},
      // The handheld keeps listing a category whose folder is excluded, with what it added
      // there, when the list is rewritten for another reason.
      {.what = "excluded folder when the list is rewritten",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .handheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         f.folders.push_back({.name = "Sport", .shortcuts = {{"ESPN", "http://espn.example/"}}});
       }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records.push_back(kReutersRecord);
         h.categories.push_back({"Sport", "", {{0, "ESPN", "http://espn.example/"}}});
       })},
      // The handheld's list is another record than the snapshot's: the state is rebuilt from
      // the Favorites folder, so a bookmark the desktop lacks is not taken as deleted there.
      {.what = "another category list on the handheld",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .handheld = Palm([](auto &h) { h.listRecordId = 9; }),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm([](auto &h) { h.listRecordId = 9; })},
      // Both records come to the desktop as one shortcut, which must stand for both of them.
      {.what = "two records of one name and URL with notes of their own",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = PalmWithTwins(),
       .expectedFavorites = DesktopWithTwin(),
       .expectedHandheld = PalmWithTwins()},
      {.what = "one of two records of a shortcut deleted on the handheld",
       .syncType = sync,
       .favorites = DesktopWithTwin(),
       .handheld =
           PalmWithTwins([](auto &h) { News(h).records.erase(News(h).records.begin() + 2); }),
       .expectedFavorites = DesktopWithTwin(),
       .expectedHandheld =
           PalmWithTwins([](auto &h) { News(h).records.erase(News(h).records.begin() + 2); }),
       .startFavorites = DesktopWithTwin(),
       .startHandheld = PalmWithTwins()},
      {.what = "both records of a shortcut deleted on the handheld",
       .syncType = sync,
       .favorites = DesktopWithTwin(),
       .handheld = Palm(),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm(),
       .startFavorites = DesktopWithTwin(),
       .startHandheld = PalmWithTwins()},
      {.what = "one of two records of a shortcut renamed on the handheld",
       .syncType = sync,
       .favorites = DesktopWithTwin(),
       .handheld = PalmWithTwins([](auto &h) { News(h).records[2].name = "Twin renamed"; }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts.push_back(kTwinShortcut);
         News(f).shortcuts.push_back({"Twin renamed", "http://twin.example/"});
       }),
       .expectedHandheld = PalmWithTwins([](auto &h) { News(h).records[2].name = "Twin renamed"; }),
       .startFavorites = DesktopWithTwin(),
       .startHandheld = PalmWithTwins()},
      {.what = "the shortcut of two records deleted on the desktop",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = PalmWithTwins(),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm(),
       .startFavorites = DesktopWithTwin(),
       .startHandheld = PalmWithTwins()},
      // An empty folder is read only for a category that the last HotSync knew: else the next
      // HotSync would delete the category from the handheld and leave the folder.
      {.what = "empty category added on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         h.categories.push_back({"Empty", "WebTrayEMPTYDB"});
       }),
       .expectedFavorites = Desktop([](auto &f) { f.folders.push_back({.name = "Empty"}); }),
       .expectedHandheld = Palm([](auto &h) {
         h.categories.push_back({"Empty", "WebTrayEMPTYDB"});
       })},
      {.what = "category emptied on the handheld",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = PalmWithEmptyNews(),
       .expectedFavorites = DesktopWithEmptyNews(),
       .expectedHandheld = PalmWithEmptyNews()},
      {.what = "folder emptied on the desktop",
       .syncType = sync,
       .favorites = DesktopWithEmptyNews(),
       .handheld = Palm(),
       .expectedFavorites = DesktopWithEmptyNews(),
       .expectedHandheld = PalmWithEmptyNews()},
      {.what = "empty folder never synchronised",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { f.folders.push_back({.name = "Fresh"}); }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { f.folders.push_back({.name = "Fresh"}); }),
       .expectedHandheld = Palm()},
      // The folder's name decodes to an empty name, which the list cannot hold as it stands.
      {.what = "folder whose name decodes to empty",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { f.folders.push_back(kEmptyNameFolder); }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) { f.folders.push_back(kEmptyNameFolder); }),
       .expectedHandheld = Palm([](auto &h) {
         h.categories.push_back({"%00", "", {{0, "A", "http://a.example/"}}});
       })},
      // What cannot be carried for a reason of the item's own is reported and stays where it
      // is; the run goes on with the rest, and the next one offers it again.
      {.what = "bookmark new on the handheld with a line break in its URL",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         News(h).records.push_back({5, "Broken", "http://b/\r\n[Other]"});
         News(h).records.push_back(kReutersRecord);
       }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records.push_back({5, "Broken", "http://b/\r\n[Other]"});
         News(h).records.push_back(kReutersRecord);
       }),
       .warnings =
           {"Bookmark not written to the desktop (its URL holds a line break): News, Broken"},
       .notCarried = {"Broken"}},
      {.what = "bookmark new on the handheld whose name no file name can hold",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         Unfiled(h).records.push_back({2, kLongName, "http://long/"});
       }),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm([](auto &h) {
         Unfiled(h).records.push_back({2, kLongName, "http://long/"});
       }),
       .warnings = {"Bookmark not written to the desktop (its name is too long for a file name): "
                    "unfiled, " +
                    ShortenedLongName(83, 84)},
       .notCarried = {kLongName}},
      {.what = "category new on the handheld whose name no folder name can hold",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         h.categories.push_back({kLongName, "WebTrayLONGGDB", {{1, "In", "http://in/"}}});
       }),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm([](auto &h) {
         h.categories.push_back({kLongName, "WebTrayLONGGDB", {{1, "In", "http://in/"}}});
       }),
       .warnings = {"Category not made on the desktop (its name is too long for a folder name): " +
                    ShortenedLongName(88, 89)},
       .notCarried = {"In"}},
      {.what = "bookmark changed on the handheld whose shortcut is read-only",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records[0].url = "http://home.example/new"; }),
       .expectedFavorites = Desktop(),
       .expectedHandheld =
           Palm([](auto &h) { Unfiled(h).records[0].url = "http://home.example/new"; }),
       .warnings =
           {"Bookmark not changed on the desktop (its shortcut is read-only): unfiled, Home"},
       .notCarried = {"Home"},
       .readOnly = {"Home.url"}},
      {.what = "bookmark deleted on the handheld whose shortcut is read-only",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records.clear(); }),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm([](auto &h) { Unfiled(h).records.clear(); }),
       .warnings =
           {"Bookmark not deleted on the desktop (its shortcut is read-only): unfiled, Home"},
       .notCarried = {"Home"},
       .readOnly = {"Home.url"},
       .settledHandheld = Palm([](auto &h) {
         Unfiled(h).records = {{0, "Home", "http://home.example/"}};
       })},
      // What the conduit does not read stays on the desktop, and is named at every HotSync: a
      // folder inside a category folder, once for all it holds, and a shortcut without a URL.
      {.what = "folder inside a category folder and a shortcut without a URL",
       .syncType = sync,
       .favorites = DesktopWithUnread(),
       .handheld = Palm(),
       .expectedFavorites = DesktopWithUnread(),
       .expectedHandheld = Palm(),
       .warnings = unread,
       .notCarried = {"Undated"}},
      // The Favorites folder, read again for the handheld's other list, is told of once.
      {.what = "another category list with a folder inside a category folder",
       .syncType = sync,
       .favorites = DesktopWithUnread(),
       .handheld = Palm([](auto &h) { h.listRecordId = 9; }),
       .expectedFavorites = DesktopWithUnread(),
       .expectedHandheld = Palm([](auto &h) { h.listRecordId = 9; }),
       .warnings = unread,
       .notCarried = {"Undated"}},
      {.what = "desktop overwrites handheld with a folder inside a category folder",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .favorites = DesktopWithUnread(),
       .handheld = Palm(),
       .expectedFavorites = DesktopWithUnread(),
       .expectedHandheld = Palm([](auto &h) {
         h.categories = {
             {"News", "", {{0, "BBC", "http://bbc.example/"}, {0, "CNN", "http://cnn.example/"}}},
             {"unfiled", "", {{0, "Home", "http://home.example/"}}}};
       }),
       .warnings = unread,
       .notCarried = {"Undated"}},
      // A shortcut that holds the URL it should hold counts as written, read-only or not.
      {.what = "handheld overwrites desktop with a read-only shortcut",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .favorites = Desktop(),
       .handheld = Palm(),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm(),
       .readOnly = {"Home.url"}},
      // A fourth text whose stored form holds the key reads as ended there, at every HotSync.
      // A URL like any other, which once stood for a shortcut without one.
      {.what = "bookmark whose URL is *err*",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) {
         Unfiled(h).records.push_back({2, "E", "*err*"});
       }),
       .expectedFavorites = Desktop([](auto &f) {
         f.shortcuts.push_back({"E", "*err*"});
       }),
       .expectedHandheld = Palm([](auto &h) {
         Unfiled(h).records.push_back({2, "E", "*err*"});
       })},
      {.what = "fourth text with a byte that is stored as the key",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm([](auto &h) { Unfiled(h).records[0].text4 = std::string("ab\0cd", 5); }),
       .expectedFavorites = Desktop(),
       .expectedHandheld =
           Palm([](auto &h) { Unfiled(h).records[0].text4 = std::string("ab\0cd", 5); })},
      // A run stopped between deleting the category databases and rewriting the list leaves the
      // list naming a database that is gone: it is made anew from the desktop.
      {.what = "category database that the list names is gone",
       .syncType = sync,
       .favorites = Desktop(),
       .handheld = Palm(),
       .expectedFavorites = Desktop(),
       .expectedHandheld = Palm([](auto &h) {
         News(h).records = {{0, "BBC", "http://bbc.example/"}, {0, "CNN", "http://cnn.example/"}};
       }),
       .warnings = {"Database WebTrayNEWSSDB of category News was missing on the handheld and has "
                    "been made "
                    "anew from the desktop"},
       .goneDatabases = {"WebTrayNEWSSDB"}},
      // A folder excluded from synchronisation holds bookmarks the handheld does not have (here
      // Reuters): overwriting the desktop leaves it alone, as every other run does.
      // Changes that meet: a change beats no change, and two different changes are both kept.
      // The handheld's texts 3 to 5 stay with the bookmark whatever the desktop did to it.
      {.what = "bookmark changed on both sides",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts[0].url = kDesktopUrl;
         News(f).shortcuts.push_back({"%42BC", kHandheldUrl});
       }),
       .expectedHandheld = PalmWithNotes([](auto &h) {
         News(h).records[0].url = kHandheldUrl;
         News(h).records.push_back({0, "BBC", kDesktopUrl, "b3", "b4", "b5"});
       }),
       .startHandheld = PalmWithNotes(),
       .warnings = {"Conflict: \"BBC\" in News was changed on both sides; kept both, the "
                    "desktop's \"BBC\" http://bbc.example/desk and the handheld's \"BBC\" "
                    "http://bbc.example/palm"}},
      {.what = "bookmark changed in the same way on both sides keeps its record",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kDesktopUrl; }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .expectedHandheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kDesktopUrl; }),
       .startHandheld = PalmWithNotes()},
      {.what = "URL changed on the desktop and notes on the handheld make one bookmark",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].text3 = "new note"; }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .expectedHandheld = PalmWithNotes(
           [](auto &h) { News(h).records[0] = {0, "BBC", kDesktopUrl, "new note", "b4", "b5"}; }),
       .startHandheld = PalmWithNotes()},
      {.what = "URL changed on the desktop keeps the handheld's notes",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes(),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .expectedHandheld = PalmWithNotes(
           [](auto &h) { News(h).records[0] = {0, "BBC", kDesktopUrl, "b3", "b4", "b5"}; }),
       .startHandheld = PalmWithNotes()},
      {.what = "bookmark changed on the handheld and deleted on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.erase(News(f).shortcuts.begin()); }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kHandheldUrl; }),
       .expectedHandheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .startHandheld = PalmWithNotes(),
       .warnings = {"Conflict: \"BBC\" in News was changed on the handheld and deleted on the "
                    "desktop; kept the handheld's \"BBC\" http://bbc.example/palm"}},
      {.what = "bookmark deleted on the handheld and changed on the desktop",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records.erase(News(h).records.begin()); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .expectedHandheld = PalmWithNotes(
           [](auto &h) { News(h).records[0] = {0, "BBC", kDesktopUrl, "b3", "b4", "b5"}; }),
       .startHandheld = PalmWithNotes(),
       .warnings = {"Conflict: \"BBC\" in News was deleted on the handheld and changed on the "
                    "desktop; kept the desktop's \"BBC\" http://bbc.example/desk"}},
      {.what = "bookmark moved on the desktop and changed on the handheld",
       .syncType = sync,
       .favorites = Desktop([](auto &f) {
         News(f).shortcuts.erase(News(f).shortcuts.begin());
         f.shortcuts.push_back({"BBC", "http://bbc.example/"});
       }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts.erase(News(f).shortcuts.begin());
         f.shortcuts.push_back({"BBC", kHandheldUrl});
       }),
       .expectedHandheld = PalmWithNotes([](auto &h) {
         Unfiled(h).records.push_back({0, "BBC", kHandheldUrl, "b3", "b4", "b5"});
         News(h).records.erase(News(h).records.begin());
       }),
       .startHandheld = PalmWithNotes(),
       .superseded = {{"unfiled", "BBC", "http://bbc.example/"}, {"News", "BBC", kHandheldUrl}}},
      {.what = "folder renamed on the desktop while the handheld changed a bookmark in it",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).name = "Daily"; }),
       .handheld = Palm([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).name = "Daily";
         News(f).shortcuts[0].url = kHandheldUrl;
       }),
       .expectedHandheld = Palm([](auto &h) {
         News(h).name = "Daily";
         News(h).records[0].url = kHandheldUrl;
       }),
       .superseded = {{"Daily", "BBC", "http://bbc.example/"}, {"News", "BBC", kHandheldUrl}}},
      {.what = "category renamed differently on both sides keeps the desktop's name",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).name = "Headlines"; }),
       .handheld = Palm([](auto &h) { News(h).name = "World"; }),
       .expectedFavorites = Desktop([](auto &f) { News(f).name = "Headlines"; }),
       .expectedHandheld = Palm([](auto &h) { News(h).name = "Headlines"; }),
       .warnings = {"Conflict: category News was renamed World on the handheld and Headlines on "
                    "the desktop; kept Headlines"},
       .superseded = {{"World", "BBC", "http://bbc.example/"},
                      {"World", "CNN", "http://cnn.example/"}}},
      {.what = "category deleted on the handheld keeps a bookmark added to its folder",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.push_back(kReutersShortcut); }),
       .handheld = Palm([](auto &h) { h.categories.erase(h.categories.begin()); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts = {kReutersShortcut}; }),
       .expectedHandheld = Palm([](auto &h) {
         News(h) = {"News", "", {{0, "Reuters", "http://reuters.example/"}}};
       }),
       .warnings = {"Conflict: category News was deleted on the handheld while the desktop added "
                    "or changed bookmarks in it; made it again on the handheld with those"}},
      {.what = "category deleted on the handheld keeps a bookmark changed in its folder",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { News(f).shortcuts[0].url = kDesktopUrl; }),
       .handheld = PalmWithNotes([](auto &h) { h.categories.erase(h.categories.begin()); }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts = {{"BBC", kDesktopUrl}};
       }),
       .expectedHandheld = PalmWithNotes([](auto &h) {
         News(h) = {"News", "", {{0, "BBC", kDesktopUrl, "b3", "b4", "b5"}}};
       }),
       .startHandheld = PalmWithNotes(),
       .warnings = {"Conflict: category News was deleted on the handheld while the desktop added "
                    "or changed bookmarks in it; made it again on the handheld with those"}},
      {.what = "folder deleted on the desktop keeps a bookmark added to its category",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { f.folders.clear(); }),
       .handheld = Palm([](auto &h) { News(h).records.push_back(kReutersRecord); }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts = {kReutersShortcut}; }),
       .expectedHandheld = Palm([](auto &h) { News(h).records = {kReutersRecord}; }),
       .warnings = {"Conflict: category News was deleted on the desktop while the handheld added "
                    "or changed bookmarks in it; made its folder again with those"}},
      {.what = "folder deleted on the desktop keeps a bookmark changed in its category",
       .syncType = sync,
       .favorites = Desktop([](auto &f) { f.folders.clear(); }),
       .handheld = PalmWithNotes([](auto &h) { News(h).records[0].url = kHandheldUrl; }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts = {{"BBC", kHandheldUrl}};
       }),
       .expectedHandheld = PalmWithNotes([](auto &h) {
         News(h).records.pop_back();
         News(h).records[0].url = kHandheldUrl;
       }),
       .startHandheld = PalmWithNotes(),
       .warnings = {"Conflict: category News was deleted on the desktop while the handheld added "
                    "or changed bookmarks in it; made its folder again with those"}},
      {.what = "handheld overwrites desktop with an excluded folder",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .favorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         News(f).shortcuts.push_back(kReutersShortcut);
       }),
       .handheld = Palm(),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).synchronize = 0;
         News(f).shortcuts.push_back(kReutersShortcut);
       }),
       .expectedHandheld = Palm()},
      // A folder excluded from synchronisation and the handheld's category of its name stay as
      // they are in every mode: what the handheld added there (Reuters) and what the desktop
      // did (Private) survive, whichever side overwrites the other.
      {.what = "handheld overwrites desktop with an excluded folder the handheld's category "
               "differs from",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .favorites = DesktopWithExcludedNews(),
       .handheld = PalmWithReuters(),
       .expectedFavorites = DesktopWithExcludedNews(),
       .expectedHandheld = PalmWithReuters()},
      {.what = "handheld overwrites desktop with an excluded folder the handheld lacks",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .favorites = DesktopWithPrivate(),
       .handheld = Palm(),
       .expectedFavorites = DesktopWithPrivate(),
       .expectedHandheld = Palm()},
      {.what = "desktop overwrites handheld with an excluded folder the handheld's category "
               "differs from",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .favorites = DesktopWithExcludedNews(),
       .handheld = PalmWithReuters(),
       .expectedFavorites = DesktopWithExcludedNews(),
       .expectedHandheld = PalmWithReuters([](auto &h) {
         Unfiled(h) = {"unfiled", "", {{0, "Home", "http://home.example/"}}};
       })},
      {.what = "desktop overwrites handheld with an excluded folder the handheld lacks",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .favorites = DesktopWithPrivate(),
       .handheld = Palm(),
       .expectedFavorites = DesktopWithPrivate(),
       .expectedHandheld = Palm([](auto &h) {
         h.categories = {
             {"News", "", {{0, "BBC", "http://bbc.example/"}, {0, "CNN", "http://cnn.example/"}}},
             {"unfiled", "", {{0, "Home", "http://home.example/"}}}};
       })},
      // An excluded folder without shortcuts that no HotSync has met is excluded all the same.
      {.what = "desktop overwrites handheld with an empty excluded folder",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .favorites = DesktopWithEmptyPrivate(),
       .handheld = PalmWithPrivate(),
       .expectedFavorites = DesktopWithEmptyPrivate(),
       .expectedHandheld = PalmWithPrivate([](auto &h) {
         h.categories[0] = {
             "News", "", {{0, "BBC", "http://bbc.example/"}, {0, "CNN", "http://cnn.example/"}}};
         h.categories[1] = {"unfiled", "", {{0, "Home", "http://home.example/"}}};
       })},
      {.what = "empty excluded folder and the handheld's category of its name",
       .syncType = sync,
       .favorites = DesktopWithEmptyPrivate(),
       .handheld = PalmWithPrivate(),
       .expectedFavorites = DesktopWithEmptyPrivate(),
       .expectedHandheld = PalmWithPrivate()},
      {.what = "handheld overwrites desktop",
       .syncType = kSyncTypeHandheldOverwritesDesktop,
       .favorites = Desktop([](auto &f) {
         f.shortcuts.push_back({"Extra", "http://extra.example/"});
         f.folders.push_back({.name = "Old", .shortcuts = {{"Gone", "http://gone.example/"}}});
         News(f).otherFiles.push_back("notes.txt");
       }),
       .handheld = Palm([](auto &h) { News(h).records.pop_back(); }),
       .expectedFavorites = Desktop([](auto &f) {
         News(f).shortcuts.pop_back();
         News(f).otherFiles.push_back("notes.txt");
       }),
       .expectedHandheld = Palm([](auto &h) { News(h).records.pop_back(); })},
      {.what = "desktop overwrites handheld",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .favorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .handheld = Palm([](auto &h) {
         h.categories.push_back({"Gone", "WebTrayGONEEDB", {{1, "Old", "http://old.example/"}}});
         News(h).records.push_back(kReutersRecord);
       }),
       .expectedFavorites = Desktop([](auto &f) { News(f).shortcuts.pop_back(); }),
       .expectedHandheld = Palm([](auto &h) {
         h.categories = {{"News", "", {{0, "BBC", "http://bbc.example/"}}},
                         {"unfiled", "", {{0, "Home", "http://home.example/"}}}};
       })},
  };
}

// Lets the test's folder be emptied again.
void MakeWritable(const HotSyncRig &rig, const std::vector<std::string> &paths) {
  for (const std::string &path : paths)
    SetReadOnly((rig.favorites() + kPathSeparator + path).c_str(), false);
}

TEST(Scenario, BothSidesEndAsTheRowSays) {
  for (const Scenario &row : Scenarios()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    rig.WriteSides(row.startFavorites, row.startHandheld);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    rig.WriteSides(row.favorites, row.handheld);
    for (const std::string &path : row.readOnly)
      ASSERT_TRUE(SetReadOnly((rig.favorites() + kPathSeparator + path).c_str(), true));
    for (const std::string &dbName : row.goneDatabases) {
      std::string why;
      ASSERT_EQ(rig.handheld().RemoveDatabase(dbName, &why), palm::kOk) << why;
    }
    const FolderLiteral favoritesBefore = rig.Favorites();
    const HandheldLiteral handheldBefore = rig.Handheld();

    EXPECT_EQ(rig.Sync(row.syncType), 0);
    EXPECT_TRUE(rig.leftOpen.empty());
    EXPECT_EQ(Warnings(rig), row.warnings);
    const FolderLiteral favorites = rig.Favorites();
    const HandheldLiteral handheld = rig.Handheld();
    EXPECT_EQ(favorites, SortedFolder(row.expectedFavorites));
    EXPECT_TRUE(HandheldMatches(row.expectedHandheld, handheld));
    ExpectNothingLost(row.syncType, row.startFavorites, favoritesBefore, handheldBefore, favorites,
                      handheld, row.notCarried, row.superseded);

    EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), favorites) << "the second HotSync changed the desktop";
    if (row.settledHandheld) {
      EXPECT_TRUE(HandheldMatches(*row.settledHandheld, rig.Handheld()));
      const HandheldLiteral settled = rig.Handheld();
      EXPECT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
      EXPECT_EQ(rig.Handheld(), settled) << "the third HotSync changed the handheld";
      MakeWritable(rig, row.readOnly);
      continue;
    }
    EXPECT_EQ(rig.Handheld(), handheld) << "the second HotSync changed the handheld";
    // What could not be carried is offered again (a database made anew is there now); all else
    // is in step, and no shortcut is written again. A conflict is told once.
    std::vector<std::string> again;
    for (const std::string &warning : row.goneDatabases.empty() ? row.warnings : again)
      if (warning.rfind("Conflict: ", 0) != 0)
        again.push_back(warning);
    EXPECT_EQ(Warnings(rig), again) << "the second HotSync";
    if (again.empty()) {
      EXPECT_EQ(rig.ConduitLogText().find("RecordOnPC"), std::string::npos)
          << "the second HotSync wrote shortcuts:\n"
          << rig.ConduitLogText();
    }
    MakeWritable(rig, row.readOnly);
  }
}

// A shortcut that the Favorites listing shows but that cannot be opened for a while: each row
// states the handheld at the start of that run and both sides as they must end once the
// shortcut can be opened again and a HotSync has run. Neither run may lose a bookmark or its
// texts 3 to 5, and a further HotSync must change nothing.

// Makes a shortcut impossible to open while it stays listed: natively a symbolic link to nothing
// in its place (permissions do not hold for root), under Windows a handle that shares nothing.
class UnopenableShortcut {
public:
  explicit UnopenableShortcut(const std::string &path) : path_(path), text_(ReadWholeFile(path)) {
#if defined(_WIN32)
    handle_ = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    std::filesystem::remove(path);
    std::filesystem::create_symlink(path + ".nowhere", path);
#endif
  }
  UnopenableShortcut(const UnopenableShortcut &) = delete;
  UnopenableShortcut &operator=(const UnopenableShortcut &) = delete;
  ~UnopenableShortcut() {
    release();
  }

  // Lets the shortcut be opened again, as it was.
  void release() {
#if defined(_WIN32)
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (released_)
      return;
    released_ = true;
    std::filesystem::remove(path_);
    WriteWholeFile(path_, text_);
#endif
  }

private:
  std::string path_;
  std::string text_;
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  bool released_ = false;
#endif
};

struct UnreadableRow {
  const char *what;
  uint32_t syncType;
  HandheldLiteral handheld; // at the start of the run with the shortcut unopenable
  bool runFails;
  std::vector<std::string> warnings = {}; // the HotSync log entries of kActivityWarning of that run
  // Both sides once the shortcut can be opened again and a HotSync has run.
  FolderLiteral settledFavorites;
  HandheldLiteral settledHandheld;
};

const char *const kHomeNotRead = "Bookmark not read (its file cannot be opened): Home.url";

HandheldLiteral PalmWithHome(const char *url) {
  HandheldLiteral handheld = BaselineHandheld();
  handheld.categories[1].records[0].url = url;
  return handheld;
}

std::vector<UnreadableRow> Rows() {
  FolderLiteral movedHome = BaselineFavorites();
  movedHome.shortcuts[0].url = "http://home.example/moved";
  std::vector<UnreadableRow> rows = {
      {.what = "synchronise keeps the bookmark and its texts on the handheld",
       .syncType = kSyncTypeSynchronize,
       .handheld = BaselineHandheld(),
       .runFails = false,
       .warnings = {kHomeNotRead},
       .settledFavorites = BaselineFavorites(),
       .settledHandheld = BaselineHandheld()},
      {.what = "a change on the handheld waits until the shortcut can be opened",
       .syncType = kSyncTypeSynchronize,
       .handheld = PalmWithHome("http://home.example/moved"),
       .runFails = false,
       .warnings =
           {kHomeNotRead,
            "Bookmark not changed on the desktop (its shortcut is not found): unfiled, Home"},
       .settledFavorites = movedHome,
       .settledHandheld = PalmWithHome("http://home.example/moved")},
      // Made anew from the desktop alone, the handheld would lose the bookmark and its texts.
      {.what = "desktop overwrites handheld leaves the handheld as it was",
       .syncType = kSyncTypeDesktopOverwritesHandheld,
       .handheld = BaselineHandheld(),
       .runFails = true,
       .warnings = {kHomeNotRead,
                    "Desktop overwrites handheld not done: bookmarks of the Favorites folder "
                    "cannot be read. The handheld is left as it was."},
       .settledFavorites = BaselineFavorites(),
       .settledHandheld = BaselineHandheld()},
  };
#if !defined(_WIN32)
  // The Favorites folder is not read: the link is deleted with the rest and the handheld's
  // bookmark written in its place. (A shortcut in use under Windows stays, named in the log.)
  rows.push_back({.what = "handheld overwrites desktop deletes nothing on the handheld",
                  .syncType = kSyncTypeHandheldOverwritesDesktop,
                  .handheld = BaselineHandheld(),
                  .runFails = false,
                  .settledFavorites = BaselineFavorites(),
                  .settledHandheld = BaselineHandheld()});
#endif
  return rows;
}

TEST(UnreadableShortcut, IsNeitherDeletedNorChangedOnTheDesktop) {
  for (const UnreadableRow &row : Rows()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    rig.WriteSides(BaselineFavorites(), row.handheld);
    UnopenableShortcut home(rig.favorites() + kPathSeparator + "Home.url");

    EXPECT_EQ(rig.Sync(row.syncType) != 0, row.runFails);
    EXPECT_EQ(Warnings(rig), row.warnings);
    EXPECT_TRUE(HandheldMatches(row.handheld, rig.Handheld()));

    home.release();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(row.settledFavorites));
    EXPECT_TRUE(HandheldMatches(row.settledHandheld, rig.Handheld()));
    EXPECT_EQ(Warnings(rig), std::vector<std::string>{});

    const HandheldLiteral settled = rig.Handheld();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(row.settledFavorites));
    EXPECT_EQ(rig.Handheld(), settled) << "the HotSync after changed the handheld";
    EXPECT_EQ(rig.ConduitLogText().find("RecordOn"), std::string::npos) << rig.ConduitLogText();
  }
}

// A folder that the listing refuses (its permissions, which do not hold for root natively, so
// the test refuses it) is not an empty one: a category folder keeps its bookmarks and their
// texts 3 to 5 on the handheld, the Favorites folder itself fails the run; the HotSync after,
// the listing working again, changes nothing.
TEST(UnlistableFolder, DeletesNoBookmark) {
  HandheldLiteral withTexts = BaselineHandheld();
  for (RecordLiteral &record : withTexts.categories[0].records) {
    record.text3 = record.name + " three";
    record.text4 = record.name + " four";
    record.text5 = record.name + " five";
  }
  struct Row {
    const char *folder; // under the Favorites folder; "" for itself
    bool runFails;
    std::vector<std::string> warnings;
  };
  const Row rows[] = {
      {"News", false, {"Category not read (its folder cannot be opened): News"}},
      {"", true, {"Error reading favorites"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.folder);
    HotSyncRig rig;
    rig.WriteSides(BaselineFavorites(), withTexts);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    const FolderLiteral favorites = rig.Favorites();
    const std::string refused =
        *row.folder ? rig.favorites() + kPathSeparator + row.folder : rig.favorites();

    EXPECT_EQ(rig.Sync(kSyncTypeSynchronize, [&] { RefuseListing(refused, EACCES); }) != 0,
              row.runFails);
    ResetFileFaults();
    EXPECT_EQ(Warnings(rig), row.warnings);
    EXPECT_TRUE(HandheldMatches(withTexts, rig.Handheld()));
    EXPECT_EQ(rig.Favorites(), favorites);

    const HandheldLiteral settled = rig.Handheld();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(Warnings(rig), std::vector<std::string>{});
    EXPECT_EQ(rig.Favorites(), favorites);
    EXPECT_EQ(rig.Handheld(), settled) << "the HotSync after changed the handheld";
    EXPECT_EQ(rig.ConduitLogText().find("RecordOn"), std::string::npos) << rig.ConduitLogText();
  }
}

#if !defined(_WIN32)
// A FIFO where a shortcut or a folder's desktop.ini would be holds no bookmark and no setting:
// it is passed over with one entry, never opened to wait on, in every mode, and every bookmark
// stays where it was.
TEST(HostileFavorites, FifoIsPassedOverWithoutWaiting) {
  for (const SyncMode &mode : kSyncModes) {
    SCOPED_TRACE(mode.name);
    HotSyncRig rig;
    ASSERT_EQ(SyncBaseline(rig), 0);
    const std::string fifo = rig.favorites() + "/x.url";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((rig.favorites() + "/News/desktop.ini").c_str(), 0600), 0);

    EXPECT_EQ(rig.Sync(mode.syncType), 0);
    const std::vector<std::string> warnings = Warnings(rig);
    if (mode.syncType != kSyncTypeHandheldOverwritesDesktop) {
      EXPECT_EQ(warnings, std::vector<std::string>{"Bookmark not read (it is not a file): x.url"});
    }
    // Desktop overwrites handheld makes the databases anew from the desktop, which has no
    // texts 3 to 5.
    HandheldLiteral expected = BaselineHandheld();
    if (mode.syncType == kSyncTypeDesktopOverwritesHandheld)
      for (CategoryDbLiteral &category : expected.categories) {
        category.dbName = "";
        for (RecordLiteral &record : category.records)
          record = {0, record.name, record.url};
      }
    EXPECT_TRUE(HandheldMatches(expected, rig.Handheld()));
    std::filesystem::remove(fifo);
    std::filesystem::remove(rig.favorites() + "/News/desktop.ini");
    EXPECT_EQ(rig.Favorites(), SortedFolder(BaselineFavorites()));
  }
}

// Every file below folder with its bytes, folders as "/" entries: what a test compares to tell
// that nothing there changed.
std::map<std::string, std::string> Contents(const std::string &folder) {
  std::map<std::string, std::string> contents;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    contents[name] = entry.is_directory() ? "/" : ReadWholeFile(entry.path().string());
  }
  return contents;
}

// A subfolder of the Favorites folder that is a link, to a folder beside it or to the Favorites
// folder itself, is left alone in every mode: nothing is written or deleted through it, its
// category on the handheld stays as it was, and the next HotSync changes nothing.
TEST(HostileFavorites, LinkedFolderIsNotWrittenThrough) {
  for (const SyncMode &mode : kSyncModes) {
    SCOPED_TRACE(mode.name);
    HotSyncRig rig;
    TempDir canary;
    WriteWholeFile(canary / "Outside.url", "[InternetShortcut]\r\nURL=http://outside/\r\n");
    HandheldLiteral handheld = BaselineHandheld();
    handheld.categories.push_back({"Linked", "WebTrayLINKDDB", {{1, "In", "http://in/"}}});
    handheld.categories.push_back({"Loop", "WebTrayLOOPPDB", {{1, "Round", "http://round/"}}});
    rig.WriteSides(BaselineFavorites(), handheld);
    std::filesystem::create_directory_symlink(canary.path(), rig.favorites() + "/Linked");
    std::filesystem::create_directory_symlink(".", rig.favorites() + "/Loop");
    const auto outside = Contents(canary.path());

    EXPECT_EQ(rig.Sync(mode.syncType), 0);
    EXPECT_EQ(Contents(canary.path()), outside);
    EXPECT_TRUE(std::filesystem::is_symlink(rig.favorites() + "/Linked"));
    EXPECT_TRUE(std::filesystem::is_symlink(rig.favorites() + "/Loop"));
    const std::vector<std::string> warnings = Warnings(rig);
    for (const char *folder : {"Linked", "Loop"})
      EXPECT_NE(
          std::find(warnings.begin(), warnings.end(),
                    std::string("Category not synchronized (its folder is a link): ") + folder),
          warnings.end())
          << folder;
    HandheldLiteral after = rig.Handheld();
    for (const char *category : {"Linked", "Loop"}) {
      auto found = std::find_if(after.categories.begin(), after.categories.end(),
                                [&](const auto &c) { return c.name == category; });
      ASSERT_NE(found, after.categories.end()) << category;
      EXPECT_EQ(found->records.size(), 1u) << category;
    }

    const FolderLiteral favorites = rig.Favorites();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(Contents(canary.path()), outside);
    EXPECT_EQ(rig.Favorites(), favorites);
    EXPECT_EQ(rig.Handheld(), after);
  }
}
#endif

} // namespace
