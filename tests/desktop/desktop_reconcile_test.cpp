// Scenarios of the desktop merge: a Favorites folder on disk, read with GetFavorites and merged
// into a sync state, against the expected state.
#include "conduit/desktop/desktop_reconcile.h"

#include <gtest/gtest.h>

#include "conduit/desktop/favorites_reader.h"
#include "tests/desktop/sync_state_literal.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The four constants combine a desktop half and a handheld half of one status word. A snapshot
// item enters the merge marked missing on both sides, so whatever the merge does not find on the
// desktop already carries the right answer and needs no second pass.
constexpr uint16_t kSnapshot = MissingOnPC | MissingOnPalm;  // 0x11
// What a snapshot item becomes once its folder or shortcut is found: MissingOnPC gives way to
// SeenOnPC, while MissingOnPalm stays, because this merge looks at the desktop only. So 0x11 turns
// into 0x14.
constexpr uint16_t kPresent = SeenOnPC | MissingOnPalm;      // 0x14
// A known category whose folder is excluded keeps its snapshot bits and gains NotSynchronized. Its
// bookmarks get no such mark: they stay at kSnapshot even when their shortcuts are on disk, as
// Bank does in the second case.
constexpr uint16_t kExcluded = kSnapshot | NotSynchronized;  // 0x91
// An excluded folder that the snapshot does not know. The category is added, but none of its
// shortcuts are, as Secret shows.
constexpr uint16_t kNewExcluded = NewOnPC | NotSynchronized; // 0x82

// The cases use designated initializers, which must follow the order of declaration, so moving a
// member here means reordering it in every case that names it. Members left out of a case fall
// back to empty.
struct ReconcileCase {
  const char *what;
  // Names are given as they stand on disk, still escaped, while before and after hold decoded
  // names: the folder "100%25" is expected as the category "100%". A shortcut with {} for its URL
  // is written without one and yields no bookmark.
  FolderLiteral favorites = {};
  // Left out, it means a first run without a snapshot. The merged tree then still has to contain
  // unfiled, marked NewOnPC.
  TreeState before = {};
  // The order matters to the comparison. In the second case unfiled lists Home and Away as before
  // had them, then New root; News keeps Daily and Older, then gains Weekly.
  TreeState after; // known items in their order, added ones sorted by name, URL, status
  // Entries that the listing shows but that cannot be opened, as GetFavorites notes them.
  std::vector<UnreadableFolder> unreadableFolders = {};
  // Each entry says whether the shortcut lies in the root, then gives its folder name and its own
  // name, both decoded. For one in the root the folder name is empty, as in {true, "", "Home"}. No
  // URL is given, so both Daily bookmarks, with different URLs, count as present.
  std::vector<UnreadableShortcut> unreadableShortcuts = {};
};

// Traced through the second case: Home is on disk and goes from 0x11 to 0x14, Away is not and
// stays 0x11, New root was unknown and gets NewOnPC. Older does exist, but in Old, a folder inside
// News, which the reader does not descend into, so it stays 0x11 as well.
const ReconcileCase kCases[] = {
    {.what = "an empty Favorites folder and no snapshot give unfiled alone",
     .after = {{"unfiled", NewOnPC}}},
    {.what = "a snapshot against a folder with every kind of entry",
     .favorites =
         {.shortcuts = {{"Home", "http://home/"}, {"New root", "http://nr/"}, {"nourl", {}}},
          .folders =
              {{.name = "News",
                .shortcuts = {{"Daily", "http://daily/"}, {"Weekly", "http://weekly/"}},
                .folders = {{.name = "Old", .shortcuts = {{"Older", "http://o/"}}}}},
               {.name = "100%25", .shortcuts = {{"x", "http://x/"}}},
               {.name = "Private", .synchronize = 0, .shortcuts = {{"Bank", "http://bank/"}}},
               {.name = "Secret", .synchronize = 0, .shortcuts = {{"s", "http://s/"}}}}},
     .before = {{"unfiled",
                 kSnapshot,
                 {{"Home", "http://home/", kSnapshot}, {"Away", "http://away/", kSnapshot}}},
                {"News",
                 kSnapshot,
                 {{"Daily", "http://daily/", kSnapshot}, {"Older", "http://o/", kSnapshot}}},
                {"Private", kSnapshot, {{"Bank", "http://bank/", kSnapshot}}},
                {"Gone", kSnapshot, {{"g", "http://g/", kSnapshot}}}},
     .after = {{"unfiled",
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
    {.what = "a folder News does not match a category news",
     .favorites = {.folders = {{.name = "News", .shortcuts = {{"a", "http://a/"}}}}},
     .before = {{"news", kSnapshot, {{"a", "http://a/", kSnapshot}}}},
     .after = {{"news", kSnapshot, {{"a", "http://a/", kSnapshot}}},
               {"News", NewOnPC, {{"a", "http://a/", NewOnPC}}},
               {"unfiled", NewOnPC}}},
    {.what = "of two categories of one name only the first is matched",
     .favorites = {.folders = {{.name = "News",
                                .shortcuts = {{"a", "http://a/"}, {"b", "http://b/"}}}}},
     .before = {{"News", kSnapshot, {{"a", "http://a/", kSnapshot}}},
                {"News", kSnapshot, {{"b", "http://b/", kSnapshot}}}},
     .after = {{"News", kPresent, {{"a", "http://a/", kPresent}, {"b", "http://b/", NewOnPC}}},
               {"News", kSnapshot, {{"b", "http://b/", kSnapshot}}},
               {"unfiled", NewOnPC}}},
    // Their texts on the handheld may differ: one left unmarked would be deleted there.
    {.what = "a shortcut stands for every bookmark of its name and URL",
     .favorites = {.shortcuts = {{"a", "http://a/"}}},
     .before = {{"unfiled",
                 kSnapshot,
                 {{"a", "http://a/", kSnapshot},
                  {"A", "http://a/", kSnapshot},
                  {"a", "http://a/", kSnapshot}}}},
     .after = {{"unfiled",
                kPresent,
                {{"a", "http://a/", kPresent},
                 {"A", "http://a/", kSnapshot},
                 {"a", "http://a/", kPresent}}}}},
    {.what = "a link with a known name and another URL is a second bookmark",
     .favorites = {.folders = {{.name = "News", .shortcuts = {{"a", "http://new/"}}}}},
     .before = {{"News", kSnapshot, {{"a", "http://old/", kSnapshot}}}},
     .after = {{"News", kPresent, {{"a", "http://old/", kSnapshot}, {"a", "http://new/", NewOnPC}}},
               {"unfiled", NewOnPC}}},
    {.what = "an excluded subfolder unfiled excludes the root's shortcuts too",
     .favorites =
         {.shortcuts = {{"r", "http://r/"}},
          .folders = {{.name = "unfiled", .synchronize = 0, .shortcuts = {{"u", "http://u/"}}}}},
     .after = {{"unfiled", kNewExcluded | SeenOnPC, {{"r", "http://r/", NewOnPC}}}}},
    {.what = "an excluded subfolder unfiled of a known category",
     .favorites =
         {.shortcuts = {{"r", "http://r/"}},
          .folders = {{.name = "unfiled", .synchronize = 0, .shortcuts = {{"u", "http://u/"}}}}},
     .before = {{"unfiled", kSnapshot, {{"r", "http://r/", kSnapshot}}}},
     .after = {{"unfiled", NotSynchronized | kPresent, {{"r", "http://r/", kPresent}}}}},
    {.what = "a subfolder unfiled shares its category with the root's shortcuts",
     .favorites = {.shortcuts = {{"r", "http://r/"}},
                   .folders = {{.name = "unfiled", .shortcuts = {{"u", "http://u/"}}}}},
     .after = {{"unfiled",
                NewOnPC | SeenOnPC,
                {{"r", "http://r/", NewOnPC}, {"u", "http://u/", NewOnPC}}}}},
    // An emptied folder would otherwise read as a category deleted on the desktop, and the
    // HotSync would delete it from the handheld while the folder stays.
    {.what = "a folder without shortcuts stays the category the snapshot knows, excluded or not",
     .favorites = {.folders = {{.name = "Quiet", .synchronize = 0},
                               {.name = "Still"},
                               {.name = "Fresh"},
                               {.name = "Fresh excluded", .synchronize = 0}}},
     .before = {{"Quiet", kSnapshot, {{"q", "http://q/", kSnapshot}}}, {"Still", kSnapshot}},
     .after = {{"Quiet", kExcluded, {{"q", "http://q/", kSnapshot}}},
               {"Still", kPresent},
               {"unfiled", NewOnPC}}},
    {.what = "an empty folder of the name of a folder with shortcuts is that folder",
     .favorites = {.folders = {{.name = "A", .shortcuts = {{"a", "http://a/"}}},
                               {.name = "%41", .synchronize = 0}}},
     .before = {{"A", kSnapshot, {{"a", "http://a/", kSnapshot}}}},
     .after = {{"A", kPresent, {{"a", "http://a/", kPresent}}}, {"unfiled", NewOnPC}}},
    // A shortcut or folder that cannot be opened at this HotSync is neither deleted nor changed.
    {.what = "an unopenable shortcut keeps every bookmark of its name, and only those",
     .favorites = {.folders = {{.name = "News", .shortcuts = {{"Weekly", "http://weekly/"}}}}},
     .before = {{"unfiled",
                 kSnapshot,
                 {{"Home", "http://home/", kSnapshot}, {"Away", "http://a/", kSnapshot}}},
                {"News",
                 kSnapshot,
                 {{"Daily", "http://daily/", kSnapshot},
                  {"Daily", "http://daily/2", kSnapshot},
                  {"Gone", "http://gone/", kSnapshot}}}},
     .after = {{"unfiled",
                kPresent,
                {{"Home", "http://home/", kPresent}, {"Away", "http://a/", kSnapshot}}},
               {"News",
                kPresent,
                {{"Daily", "http://daily/", kPresent},
                 {"Daily", "http://daily/2", kPresent},
                 {"Gone", "http://gone/", kSnapshot},
                 {"Weekly", "http://weekly/", NewOnPC}}}},
     .unreadableShortcuts = {{false, "News", "Daily"}, {true, "", "Home"}}},
    // The reader meets such a folder empty: it stands for the category the snapshot knows.
    {.what = "an unopenable folder keeps its category with every bookmark",
     .favorites = {.folders = {{.name = "News"}}},
     .before = {{"News",
                 kSnapshot,
                 {{"a", "http://a/", kSnapshot}, {"b", "http://b/", kSnapshot}}}},
     .after = {{"News", kPresent, {{"a", "http://a/", kPresent}, {"b", "http://b/", kPresent}}},
               {"unfiled", NewOnPC}},
     .unreadableFolders = {{"News"}}},
    {.what =
         "nothing comes of an unopenable entry the sync state does not know or that is excluded",
     .favorites =
         {.folders = {{.name = "Private", .synchronize = 0, .shortcuts = {{"b", "http://b/"}}}}},
     .before = {{"Private", kSnapshot, {{"Bank", "http://bank/", kSnapshot}}}},
     .after = {{"Private", kExcluded, {{"Bank", "http://bank/", kSnapshot}}}, {"unfiled", NewOnPC}},
     .unreadableFolders = {{"Fresh"}},
     .unreadableShortcuts = {{false, "Other", "a"}, {false, "Private", "Bank"}}},
};

TEST(SyncWithBrowser, MergesTheFavoritesFolderIntoTheSyncState) {
  for (const ReconcileCase &c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each pass of the loop, so that no shortcut of one case is met by the
    // next.
    TempDir dir;
    WriteFavorites(dir.path(), c.favorites);
    FavoritesFolder root(nullptr);
    // A failed read ends the whole test here, so the cases after it do not run; the trace above
    // names the one that stopped it.
    ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
    // Both lists are put in by hand, since the fixture writes entries that can be opened. This has
    // to come after GetFavorites, which fills the same lists, and before the merge, which reads
    // them. The assignment replaces whatever the reader noted.
    root.unreadableFolders = c.unreadableFolders;
    root.unreadableShortcuts = c.unreadableShortcuts;
    std::unique_ptr<BookmarkTree> tree = MakeTree(c.before);

    SyncWithBrowser(*tree, root);

    // The state before is passed along so that known items can be told from added ones, which are
    // ordered differently in the expected state.
    EXPECT_EQ(DescribeTree(*tree, c.before), c.after);
    // A second check that does not depend on the hand-written after: it gets only the starting
    // state, the folder as read with the notes set above, and the merged tree.
    ExpectAccountedFor(c.before, root, *tree);
  }
}

// The merge works on the two trees in memory. The setup offers it three occasions to write: a
// shortcut new to the sync state, an excluded folder, and a category without a folder.
TEST(SyncWithBrowser, ChangesNothingOnDisk) {
  TempDir dir;
  // Kept in a variable because it serves twice, as what is written and as what must still be there
  // afterwards, the Synchronize value of News included.
  FolderLiteral favorites{
      .shortcuts = {{"r", "http://r/"}},
      .folders = {{.name = "News", .synchronize = 0, .shortcuts = {{"a", "http://a/"}}}}};
  WriteFavorites(dir.path(), favorites);
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  // Gone is known to the snapshot but has no folder, so a merge that created folders for such
  // categories would show up in the comparison below.
  std::unique_ptr<BookmarkTree> tree = MakeTree({{"Gone", kSnapshot}});
  SyncWithBrowser(*tree, root);
  // Reads the disk again instead of looking at root, which would not show a changed file. The
  // literal is sorted first so that the order in which it was written down does not count.
  EXPECT_EQ(ReadFavorites(dir.path()), SortedFolder(favorites));
}

} // namespace
