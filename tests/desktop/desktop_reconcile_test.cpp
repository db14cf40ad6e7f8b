// Scenarios of the desktop merge: a Favorites folder on disk, read with GetFavorites and merged
// into a sync state, against the expected state.
#include "conduit/desktop/desktop_reconcile.h"

#include <gtest/gtest.h>

#include "conduit/desktop/favorites_reader.h"
#include "tests/desktop/sync_state_literal.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The cases below put a folder on disk, read it with GetFavorites, merge it with SyncWithBrowser
// and compare the status bits of each category and bookmark. Known items enter the merge with this
// status: they count as missing on the desktop until a folder or shortcut is found for them, so
// whatever the merge does not meet keeps 0x11.
constexpr uint16_t kSnapshot = MissingOnPC | MissingOnPalm;  // 0x11
// A match replaces MissingOnPC by SeenOnPC, which turns 0x11 into 0x14. MissingOnPalm stays set,
// as the desktop merge learns nothing about the handheld.
constexpr uint16_t kPresent = SeenOnPC | MissingOnPalm;      // 0x14
// A known category whose folder is excluded gains NotSynchronized but keeps MissingOnPC: 0x11 |
// 0x80 is 0x91. Its bookmarks stay at kSnapshot, even those whose shortcuts are in the folder.
constexpr uint16_t kExcluded = kSnapshot | NotSynchronized;  // 0x91
// An excluded folder the snapshot lacks is added as a category without its bookmarks: 0x02 | 0x80
// is 0x82.
constexpr uint16_t kNewExcluded = NewOnPC | NotSynchronized; // 0x82

// One merge from start to end. The favorites are really written to disk and read back, while the
// two lists of unreadable entries are handed to the merge directly; they default to empty so that
// a case can leave them out.
struct ReconcileCase {
  const char *what;
  FolderLiteral favorites;
  TreeState before;
  TreeState after; // known items in their order, added ones sorted by name, URL, status
  // Entries that the listing shows but that cannot be opened, as GetFavorites notes them.
  std::vector<std::string> unreadableFolders = {};
  // Each entry tells whether the shortcut lies in the root, then its folder's name and its own
  // name, both decoded. {true, "", "Home"} is Home in the root, {false, "News", "Daily"} is Daily
  // in News.
  std::vector<UnreadableShortcut> unreadableShortcuts = {};
};

// Names are compared with regard to case, and bookmarks by name and URL together. "unfiled" takes
// the root's shortcuts and is added as NewOnPC even when there are none. A subfolder of that name
// meets the same category a second time, so a new one ends as NewOnPC | SeenOnPC, 0x06, or 0x86
// when the subfolder is excluded; the root's "r" is still merged then, but not the subfolder's
// "u". In the second case "Older" stays at kSnapshot because News/Old lies too deep to be read.
const ReconcileCase kCases[] = {
    {"an empty Favorites folder and no snapshot give unfiled alone",
     {},
     {},
     {{"unfiled", NewOnPC}}},
    {"a snapshot against a folder with every kind of entry",
     {.shortcuts = {{"Home", "http://home/"}, {"New root", "http://nr/"}, {"nourl", {}}},
      .folders = {{.name = "News",
                   .shortcuts = {{"Daily", "http://daily/"}, {"Weekly", "http://weekly/"}},
                   .folders = {{.name = "Old", .shortcuts = {{"Older", "http://o/"}}}}},
                  {.name = "100%25", .shortcuts = {{"x", "http://x/"}}},
                  {.name = "Private", .synchronize = 0, .shortcuts = {{"Bank", "http://bank/"}}},
                  {.name = "Secret", .synchronize = 0, .shortcuts = {{"s", "http://s/"}}}}},
     {{"unfiled",
       kSnapshot,
       {{"Home", "http://home/", kSnapshot}, {"Away", "http://away/", kSnapshot}}},
      {"News",
       kSnapshot,
       {{"Daily", "http://daily/", kSnapshot}, {"Older", "http://o/", kSnapshot}}},
      {"Private", kSnapshot, {{"Bank", "http://bank/", kSnapshot}}},
      {"Gone", kSnapshot, {{"g", "http://g/", kSnapshot}}}},
     {{"unfiled",
       kPresent,
       {{"Home", "http://home/", kPresent},
        {"Away", "http://away/", kSnapshot},
        {"New root", "http://nr/", NewOnPC}}},
      {"News",
       kPresent,
       {{"Daily", "http://daily/", kPresent},
        {"Older", "http://o/", kSnapshot},
        {"Weekly", "http://weekly/", NewOnPC}}},
      {"Private", kExcluded, {{"Bank", "http://bank/", kSnapshot}}},
      {"Gone", kSnapshot, {{"g", "http://g/", kSnapshot}}},
      {"100%", NewOnPC, {{"x", "http://x/", NewOnPC}}},
      {"Secret", kNewExcluded}}},
    {"a folder News does not match a category news",
     {.folders = {{.name = "News", .shortcuts = {{"a", "http://a/"}}}}},
     {{"news", kSnapshot, {{"a", "http://a/", kSnapshot}}}},
     {{"news", kSnapshot, {{"a", "http://a/", kSnapshot}}},
      {"News", NewOnPC, {{"a", "http://a/", NewOnPC}}},
      {"unfiled", NewOnPC}}},
    {"of two categories of one name only the first is matched",
     {.folders = {{.name = "News", .shortcuts = {{"a", "http://a/"}, {"b", "http://b/"}}}}},
     {{"News", kSnapshot, {{"a", "http://a/", kSnapshot}}},
      {"News", kSnapshot, {{"b", "http://b/", kSnapshot}}}},
     {{"News", kPresent, {{"a", "http://a/", kPresent}, {"b", "http://b/", NewOnPC}}},
      {"News", kSnapshot, {{"b", "http://b/", kSnapshot}}},
      {"unfiled", NewOnPC}}},
    // Their texts on the handheld may differ: one left unmarked would be deleted there.
    {"a shortcut stands for every bookmark of its name and URL",
     {.shortcuts = {{"a", "http://a/"}}},
     {{"unfiled",
       kSnapshot,
       {{"a", "http://a/", kSnapshot},
        {"A", "http://a/", kSnapshot},
        {"a", "http://a/", kSnapshot}}}},
     {{"unfiled",
       kPresent,
       {{"a", "http://a/", kPresent},
        {"A", "http://a/", kSnapshot},
        {"a", "http://a/", kPresent}}}}},
    {"a link with a known name and another URL is a second bookmark",
     {.folders = {{.name = "News", .shortcuts = {{"a", "http://new/"}}}}},
     {{"News", kSnapshot, {{"a", "http://old/", kSnapshot}}}},
     {{"News", kPresent, {{"a", "http://old/", kSnapshot}, {"a", "http://new/", NewOnPC}}},
      {"unfiled", NewOnPC}}},
    {"an excluded subfolder unfiled excludes the root's shortcuts too",
     {.shortcuts = {{"r", "http://r/"}},
      .folders = {{.name = "unfiled", .synchronize = 0, .shortcuts = {{"u", "http://u/"}}}}},
     {},
     {{"unfiled", kNewExcluded | SeenOnPC, {{"r", "http://r/", NewOnPC}}}}},
    {"an excluded subfolder unfiled of a known category",
     {.shortcuts = {{"r", "http://r/"}},
      .folders = {{.name = "unfiled", .synchronize = 0, .shortcuts = {{"u", "http://u/"}}}}},
     {{"unfiled", kSnapshot, {{"r", "http://r/", kSnapshot}}}},
     {{"unfiled", NotSynchronized | kPresent, {{"r", "http://r/", kPresent}}}}},
    {"a subfolder unfiled shares its category with the root's shortcuts",
     {.shortcuts = {{"r", "http://r/"}},
      .folders = {{.name = "unfiled", .shortcuts = {{"u", "http://u/"}}}}},
     {},
     {{"unfiled", NewOnPC | SeenOnPC, {{"r", "http://r/", NewOnPC}, {"u", "http://u/", NewOnPC}}}}},
    // An emptied folder would otherwise read as a category deleted on the desktop, and the
    // HotSync would delete it from the handheld while the folder stays.
    {"a folder without shortcuts stays the category the snapshot knows, excluded or not",
     {.folders = {{.name = "Quiet", .synchronize = 0},
                  {.name = "Still"},
                  {.name = "Fresh"},
                  {.name = "Fresh excluded", .synchronize = 0}}},
     {{"Quiet", kSnapshot, {{"q", "http://q/", kSnapshot}}}, {"Still", kSnapshot}},
     {{"Quiet", kExcluded, {{"q", "http://q/", kSnapshot}}},
      {"Still", kPresent},
      {"unfiled", NewOnPC}}},
    {"an empty folder of the name of a folder with shortcuts is that folder",
     {.folders = {{.name = "A", .shortcuts = {{"a", "http://a/"}}},
                  {.name = "%41", .synchronize = 0}}},
     {{"A", kSnapshot, {{"a", "http://a/", kSnapshot}}}},
     {{"A", kPresent, {{"a", "http://a/", kPresent}}}, {"unfiled", NewOnPC}}},
    // A shortcut or folder that cannot be opened at this HotSync is neither deleted nor changed.
    {"an unopenable shortcut keeps every bookmark of its name, and only those",
     {.folders = {{.name = "News", .shortcuts = {{"Weekly", "http://weekly/"}}}}},
     {{"unfiled",
       kSnapshot,
       {{"Home", "http://home/", kSnapshot}, {"Away", "http://a/", kSnapshot}}},
      {"News",
       kSnapshot,
       {{"Daily", "http://daily/", kSnapshot},
        {"Daily", "http://daily/2", kSnapshot},
        {"Gone", "http://gone/", kSnapshot}}}},
     {{"unfiled", kPresent, {{"Home", "http://home/", kPresent}, {"Away", "http://a/", kSnapshot}}},
      {"News",
       kPresent,
       {{"Daily", "http://daily/", kPresent},
        {"Daily", "http://daily/2", kPresent},
        {"Gone", "http://gone/", kSnapshot},
        {"Weekly", "http://weekly/", NewOnPC}}}},
     {},
     {{false, "News", "Daily"}, {true, "", "Home"}}},
    // The reader meets such a folder empty: it stands for the category the snapshot knows.
    {"an unopenable folder keeps its category with every bookmark",
     {.folders = {{.name = "News"}}},
     {{"News", kSnapshot, {{"a", "http://a/", kSnapshot}, {"b", "http://b/", kSnapshot}}}},
     {{"News", kPresent, {{"a", "http://a/", kPresent}, {"b", "http://b/", kPresent}}},
      {"unfiled", NewOnPC}},
     {"News"}},
    {"nothing comes of an unopenable entry the sync state does not know or that is excluded",
     {.folders = {{.name = "Private", .synchronize = 0, .shortcuts = {{"b", "http://b/"}}}}},
     {{"Private", kSnapshot, {{"Bank", "http://bank/", kSnapshot}}}},
     {{"Private", kExcluded, {{"Bank", "http://bank/", kSnapshot}}}, {"unfiled", NewOnPC}},
     {"Fresh"},
     {{false, "Other", "a"}, {false, "Private", "Bank"}}},
};

TEST(SyncWithBrowser, MergesTheFavoritesFolderIntoTheSyncState) {
  for (const ReconcileCase &c : kCases) {
    SCOPED_TRACE(c.what);
    // A folder per case, made inside the loop, keeps the files of one case out of the next.
    TempDir dir;
    WriteFavorites(dir.path(), c.favorites);
    FavoritesFolder root(nullptr);
    // The merge would mean nothing on a tree that was not read, so a failure here ends the whole
    // test, later cases included.
    ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
    // Set after GetFavorites, because the files of a case open normally and these lists replace
    // what the reader noted. In the case of the unopenable folder, News is read as empty, and its
    // name in this list is what lifts "a" and "b" from 0x11 to 0x14.
    root.unreadableFolders = c.unreadableFolders;
    root.unreadableShortcuts = c.unreadableShortcuts;
    // SyncWithBrowser changes the tree in place, so each case builds its own from the state
    // before.
    std::unique_ptr<BookmarkTree> tree = MakeTree(c.before);

    SyncWithBrowser(*tree, root);

    // The state before is passed along to tell known items, which must keep their order, from
    // added ones. Those are sorted, since the order in which they are met depends on the file
    // system.
    EXPECT_EQ(DescribeTree(*tree, c.before), c.after);
    // This check does not get the expected state, so it judges the merged tree apart from the
    // literals written by hand above.
    ExpectAccountedFor(c.before, root, *tree);
  }
}

// Both sides hold something the other lacks: the disk has "r" and an excluded News, the tree has
// only Gone. The merge may record these differences in the tree, but must neither create a folder
// Gone nor remove News.
TEST(SyncWithBrowser, ChangesNothingOnDisk) {
  TempDir dir;
  FolderLiteral favorites{
      .shortcuts = {{"r", "http://r/"}},
      .folders = {{.name = "News", .synchronize = 0, .shortcuts = {{"a", "http://a/"}}}}};
  WriteFavorites(dir.path(), favorites);
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  std::unique_ptr<BookmarkTree> tree = MakeTree({{"Gone", kSnapshot}});
  SyncWithBrowser(*tree, root);
  // ReadFavorites is compared with the sorted literal, so the order of the listing does not
  // matter. The comparison covers the Synchronize value too, so News must still be 0.
  EXPECT_EQ(ReadFavorites(dir.path()), SortedFolder(favorites));
}

} // namespace
