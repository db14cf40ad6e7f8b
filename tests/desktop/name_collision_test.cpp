// Bookmarks of one category whose names map to one shortcut file: each keeps a file of its own,
// which the reader gives back, so that the next HotSync finds every one of them on the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conduit/base/conduit_log.h"
#include "conduit/desktop/desktop_changes.h"
#include "conduit/desktop/desktop_reconcile.h"
#include "conduit/desktop/favorites_reader.h"
#include "conduit/desktop/file_name.h"
#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "palm/hotsync_log_control.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/sync_state_literal.h"

namespace {

// Given to the whole of a case's known tree before the merge. It differs from kPresent only in the
// bits 0x01 and 0x04, so a bookmark or category that the merge leaves untouched still reads 0x11
// where 0x14 is expected, and the case fails.
constexpr uint16_t kSnapshot = MissingOnPC | MissingOnPalm; // 0x11
// What each category and bookmark must read after SyncWithBrowser: found in the Favorites folder,
// with the handheld side of the status as it was in the snapshot.
constexpr uint16_t kPresent = SeenOnPC | MissingOnPalm;     // 0x14

// The variant number is a bit mask over the positions of the name: bit i set means that character
// i is written as a percent sign and two hex digits. For "ab", variant 2 is binary 10, so only the
// b (0x62) is escaped, giving "a%62"; variant 3 sets both bits and gives "%61%62". Each file name
// must also decode back to the name, because that is how the reader gets the bookmark's name from
// the file.
TEST(EncodeFileNameVariant, EveryVariantDecodesToTheName) {
  const struct {
    const char *name;
    // Bit 0 stands for the first character, so the last row's 1u << 9 selects the tenth, the j
    // (0x6a). A bit on a character that the encoding escapes anyway must not escape it twice: "a/"
    // with bit 1 gives "a%2f", not "a%252f".
    unsigned variant;
    const char *file;
  } cases[] = {
      {"X", 0, "X"},                               // the file name itself
      {"X", 1, "%58"},                             // its first character escaped
      {"ab", 2, "a%62"},                           // the second
      {"ab", 3, "%61%62"},                         // both
      {"a/", 2, "a%2f"},                           // an escaped character stays as it is
      {"CON", 1, "%43ON"},                         // so does the device name's first letter
      {"J\xe9", 3, "%4a%e9"},                      // lower-case hex, any byte
      {"", 0, "%00"},                              // an empty name has one file name
      {"abcdefghijkl", 1u << 9, "abcdefghi%6akl"}, // the last position that counts
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " variant " + std::to_string(c.variant));
    // The encoder's result is owned by a temporary that lives until the comparison is done, so
    // get() must not be stored in a plain pointer for use on a later line.
    EXPECT_STREQ(EncodeFileNameVariant(c.name, c.variant).get(), c.file);
    // For the empty name the file is "%00"; the comparison ends at the first NUL byte, so a
    // decoded zero byte counts as the empty string.
    EXPECT_STREQ(DecodeFileName(c.file).get(), c.name);
  }
  EXPECT_STREQ(EncodeFileNameVariant("x:y", 0).get(), EncodeFileName("x:y").get());
  // A name of n characters has 2 to the power n variants, up to the bound: 1 for no characters, 2
  // for one, 8 for three. This is the number of files that bookmarks of one name can share out,
  // and why the cases below run out of files with a one-letter name after two bookmarks.
  EXPECT_EQ(FileNameVariantCount(""), 1u);
  EXPECT_EQ(FileNameVariantCount("X"), 2u);
  EXPECT_EQ(FileNameVariantCount("abc"), 8u);
  // Beyond kVariantPositions characters the count stops doubling, which keeps the number of file
  // names to try bounded however long the name is.
  EXPECT_EQ(FileNameVariantCount("a name longer than the bound"), 1u << kVariantPositions);
}

// One change from the handheld to be carried out on the desktop, with the outcome expected of it.
// The steps of a case run in order on the same folder, so a later one meets the files that the
// earlier ones left.
struct Step {
  enum Kind { Create, Delete, Change } kind;
  // Each case whose steps use "News" creates that folder in its before state, while "unfiled"
  // needs none.
  const char *category;
  const char *name;
  const char *url;
  const char *newName = nullptr; // Change only
  const char *newUrl = nullptr;
  // Not every refusal is an error code. A Create that finds no free file and a Delete that finds
  // no shortcut are both expected to return 0 and to show in the log; the Change with no file left
  // for its new name is the one that expects -1.
  int result = 0;
  // Create only: no file is left for it, so it stays on the handheld only (MissingOnPC).
  bool keptOffDesktop = false;
};

// A case is checked twice: by the files that its steps leave, and by what a reading of those files
// does to a snapshot of the known bookmarks. The second check also covers the cases that give no
// after.
struct CollisionCase {
  const char *what;
  // By default the Favorites folder starts empty, which is enough for cases that create in
  // "unfiled" alone.
  FolderLiteral before = {};
  std::vector<Step> steps;
  // The Favorites folder afterwards; none where it depends on whether the file system folds
  // letter case.
  std::optional<FolderLiteral> after;
  // The bookmarks that both sides hold afterwards, as a snapshot (its statuses are ignored): the
  // Favorites folder read back and merged into it must show every one of them.
  TreeState known;
  // The entries are compared as a whole and in order, so a case that leaves this empty demands
  // that its steps log nothing.
  std::vector<std::string> hotsyncLog = {}; // kActivityWarning
};

// The HotSync log's word that a bookmark found no file of its own.
std::string NoFileLeft(const std::string &name, const std::string &category) {
  // The text must match the log entry to the letter, and it puts the category before the name, the
  // reverse of the parameters: NoFileLeft("a", "News") ends in "News, a". Both are strings, so
  // swapped arguments compile and only show as a failed comparison.
  return "Bookmark not written to the desktop (every file its name can have holds another "
         "bookmark): " +
         category + ", " + name;
}

const CollisionCase kCases[] = {
    {.what = "two handheld bookmarks of one name and other URLs",
     .before = {.folders = {{.name = "News"}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "X", .url = "http://1/"},
               {.kind = Step::Create, .category = "News", .name = "X", .url = "http://2/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%58", "http://2/"}, {"X", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"X", "http://1/"}, {"X", "http://2/"}}}}},
    {.what = "two of one name in unfiled, the Favorites folder itself",
     .steps = {{.kind = Step::Create, .category = "unfiled", .name = "X", .url = "http://1/"},
               {.kind = Step::Create, .category = "unfiled", .name = "X", .url = "http://2/"}},
     .after = FolderLiteral{.shortcuts = {{"%58", "http://2/"}, {"X", "http://1/"}}},
     .known = {{"unfiled", kSnapshot, {{"X", "http://1/"}, {"X", "http://2/"}}}}},
    {.what = "a handheld bookmark onto a desktop shortcut of its name and another URL",
     .before = {.folders = {{.name = "News", .shortcuts = {{"X", "http://desk/"}}}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "X", .url = "http://palm/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%58", "http://palm/"},
                                                       {"X", "http://desk/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"X", "http://desk/"}, {"X", "http://palm/"}}}}},
    {.what = "onto a shortcut of its name and its URL, the file is the bookmark's own",
     .before = {.folders = {{.name = "News", .shortcuts = {{"X", "http://1/"}}}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "X", .url = "http://1/"}},
     .after = FolderLiteral{.folders = {{.name = "News", .shortcuts = {{"X", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot}, {"News", kSnapshot, {{"X", "http://1/"}}}}},
    {.what = "names that differ in letter case only, other URLs",
     .before = {.folders = {{.name = "News"}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "Ab", .url = "http://1/"},
               {.kind = Step::Create, .category = "News", .name = "ab", .url = "http://2/"}},
     .after = std::nullopt,
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"Ab", "http://1/"}, {"ab", "http://2/"}}}}},
    {.what = "names that differ in letter case only, one URL",
     .steps = {{.kind = Step::Create, .category = "unfiled", .name = "Ab", .url = "http://1/"},
               {.kind = Step::Create, .category = "unfiled", .name = "ab", .url = "http://1/"}},
     .after = std::nullopt,
     .known = {{"unfiled", kSnapshot, {{"Ab", "http://1/"}, {"ab", "http://1/"}}}}},
    {.what = "deleting the second of two of one name deletes its file only",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"X", "http://1/"}, {"%58", "http://2/"}}}}},
     .steps = {{.kind = Step::Delete, .category = "News", .name = "X", .url = "http://2/"}},
     .after = FolderLiteral{.folders = {{.name = "News", .shortcuts = {{"X", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot}, {"News", kSnapshot, {{"X", "http://1/"}}}}},
    {.what = "deleting the first leaves the second, and a new one takes the free file",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"X", "http://1/"}, {"%58", "http://2/"}}}}},
     .steps = {{.kind = Step::Delete, .category = "News", .name = "X", .url = "http://1/"},
               {.kind = Step::Create, .category = "News", .name = "X", .url = "http://3/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%58", "http://2/"}, {"X", "http://3/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"X", "http://2/"}, {"X", "http://3/"}}}}},
    {.what = "a bookmark whose file holds another one's URL is not deleted in its stead",
     .before = {.folders = {{.name = "News", .shortcuts = {{"X", "http://1/"}}}}},
     .steps = {{.kind = Step::Delete, .category = "News", .name = "X", .url = "http://gone/"}},
     .after = FolderLiteral{.folders = {{.name = "News", .shortcuts = {{"X", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot}, {"News", kSnapshot, {{"X", "http://1/"}}}},
     .hotsyncLog = {"Bookmark not deleted on the desktop (its shortcut is not found): News, X"}},
    {.what = "changing the second of two of one name changes its file only",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"X", "http://1/"}, {"%58", "http://2/"}}}}},
     .steps = {{.kind = Step::Change,
                .category = "News",
                .name = "X",
                .url = "http://2/",
                .newName = "Y",
                .newUrl = "http://3/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"X", "http://1/"}, {"Y", "http://3/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"X", "http://1/"}, {"Y", "http://3/"}}}}},
    {.what = "changing the URL of the first keeps its file",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"X", "http://1/"}, {"%58", "http://2/"}}}}},
     .steps = {{.kind = Step::Change,
                .category = "News",
                .name = "X",
                .url = "http://1/",
                .newName = "X",
                .newUrl = "http://3/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%58", "http://2/"}, {"X", "http://3/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"X", "http://2/"}, {"X", "http://3/"}}}}},
    {.what = "a change onto the name of another shortcut keeps that one",
     .before = {.shortcuts = {{"a", "http://a/"}, {"b", "http://b/"}}},
     .steps = {{.kind = Step::Change,
                .category = "unfiled",
                .name = "a",
                .url = "http://a/",
                .newName = "b",
                .newUrl = "http://new/"}},
     .after = FolderLiteral{.shortcuts = {{"%62", "http://new/"}, {"b", "http://b/"}}},
     .known = {{"unfiled", kSnapshot, {{"b", "http://b/"}, {"b", "http://new/"}}}}},
    {.what = "a name of one character has two files; a third bookmark is kept off the desktop",
     .before = {.folders = {{.name = "News"}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "a", .url = "http://1/"},
               {.kind = Step::Create, .category = "News", .name = "a", .url = "http://2/"},
               {.kind = Step::Create,
                .category = "News",
                .name = "a",
                .url = "http://3/",
                .keptOffDesktop = true}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%61", "http://2/"}, {"a", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"a", "http://1/"}, {"a", "http://2/"}}}},
     .hotsyncLog = {NoFileLeft("a", "News")}},
    {.what = "a change onto a name whose files are all taken fails and keeps the old shortcut",
     .before = {.shortcuts = {{"a", "http://1/"}, {"%61", "http://2/"}, {"b", "http://b/"}}},
     .steps = {{.kind = Step::Change,
                .category = "unfiled",
                .name = "b",
                .url = "http://b/",
                .newName = "a",
                .newUrl = "http://3/",
                .result = -1}},
     .after =
         FolderLiteral{.shortcuts = {{"%61", "http://2/"}, {"a", "http://1/"}, {"b", "http://b/"}}},
     .known = {{"unfiled",
                kSnapshot,
                {{"a", "http://1/"}, {"a", "http://2/"}, {"b", "http://b/"}}}},
     .hotsyncLog =
         {"Bookmark not changed on the desktop (every file its name can have holds another "
          "bookmark): unfiled, b"}},
// A user's own escape in upper case: Windows takes "%4a.url" for "%4A.url", Linux does not.
#if defined(_WIN32)
    {.what = "a user's %4A.url fills the second file of J: a third J is kept off the desktop",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"J", "http://1/"}, {"%4A", "http://2/"}}}}},
     .steps = {{.kind = Step::Create,
                .category = "News",
                .name = "J",
                .url = "http://3/",
                .keptOffDesktop = true}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%4A", "http://2/"}, {"J", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"J", "http://1/"}, {"J", "http://2/"}}}},
     .hotsyncLog = {NoFileLeft("J", "News")}},
#else
    {.what = "a user's %4A.url beside J.url: a third J takes %4a.url",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"J", "http://1/"}, {"%4A", "http://2/"}}}}},
     .steps = {{.kind = Step::Create, .category = "News", .name = "J", .url = "http://3/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"%4A", "http://2/"},
                                                       {"%4a", "http://3/"},
                                                       {"J", "http://1/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"J", "http://1/"}, {"J", "http://2/"}, {"J", "http://3/"}}}}},
#endif
    {.what = "the bookmark of a user's %4A.url is deleted and changed in that file",
     .before = {.folders = {{.name = "News",
                             .shortcuts = {{"J", "http://1/"}, {"%4A", "http://2/"}}}}},
     .steps = {{.kind = Step::Change,
                .category = "News",
                .name = "J",
                .url = "http://2/",
                .newName = "K",
                .newUrl = "http://3/"},
               {.kind = Step::Delete, .category = "News", .name = "K", .url = "http://3/"},
               {.kind = Step::Create, .category = "News", .name = "L", .url = "http://4/"}},
     .after = FolderLiteral{.folders = {{.name = "News",
                                         .shortcuts = {{"J", "http://1/"}, {"L", "http://4/"}}}}},
     .known = {{"unfiled", kSnapshot},
               {"News", kSnapshot, {{"J", "http://1/"}, {"L", "http://4/"}}}}},
};

// Carries out one step through the desktop functions under test and passes on their result. The
// bookmark is taken by reference because the caller afterwards checks the status that the call
// left in it.
int RunStep(const Step &step, Bookmark &bookmark) {
  // Built anew for each step, like the caller's bookmark, so neither object can tell a step which
  // file an earlier one used.
  Category category(step.category, step.category);
  switch (step.kind) {
  case Step::Create:
    return CreateRecordOnPC(category, bookmark);
  case Step::Delete:
    return DeleteRecordOnPC(category, bookmark);
  case Step::Change:
    // The bookmark still has the old name and URL here, which find the shortcut to change; the new
    // ones are passed beside it.
    return ChangeRecordOnPC(category, bookmark, step.newName, step.newUrl);
  }
  // Matches none of the results that the table expects, so a kind without a case of its own fails
  // the check instead of passing for success.
  return -2;
}

// The state with every category and bookmark given status.
TreeState WithStatus(TreeState state, uint16_t status) {
  // The state is a copy, so the constant table stays as it is and one known list can serve both as
  // the snapshot before the merge and as the tree expected after it.
  for (CategoryState &category : state) {
    category.status = status;
    for (BookmarkState &bookmark : category.bookmarks)
      bookmark.status = status;
  }
  return state;
}

using NameCollisions = DesktopTest;

// For each case this runs the steps, checks results, statuses, log and files, and then plays the
// next HotSync: it reads the folder back and merges it into a snapshot of the known bookmarks. Had
// two bookmarks ended up in one file, the reading would give back one of them and the other would
// not get kPresent.
TEST_F(NameCollisions, EveryBookmarkKeepsAShortcutOfItsOwn) {
  for (const CollisionCase &c : kCases) {
    SCOPED_TRACE(c.what);
    // The fixture is set up once for the whole table, so each case has to clear away the files of
    // the one before; a leftover X would push the next X to %58.
    std::filesystem::remove_all(favorites_);
    std::filesystem::create_directory(favorites_);
    WriteFavoritesFolder(c.before);
    // Without this the warnings of an earlier case would be counted against this one, since the
    // whole log is compared.
    palm::ResetHotSyncLog();

    for (const Step &step : c.steps) {
      Bookmark bookmark(step.name, step.url, nullptr, nullptr, nullptr);
      // Set for every kind of step, so that the check below also shows that a deletion, a change
      // or a failed change leaves the status alone.
      bookmark.status = NewOnPalm;
      EXPECT_EQ(RunStep(step, bookmark), step.result) << step.name << " " << step.url;
      // The conditional binds more loosely than the bitwise or, so a bookmark kept off the desktop
      // must have both flags: MissingOnPC is added and NewOnPalm stays.
      EXPECT_EQ(bookmark.status, step.keptOffDesktop ? NewOnPalm | MissingOnPC : NewOnPalm)
          << step.name << " " << step.url;
    }

    std::vector<palm::LogEntry> expectedLog;
    for (const std::string &text : c.hotsyncLog)
      expectedLog.push_back({text, kActivityWarning, 0});
    EXPECT_EQ(palm::HotSyncLogEntries(), expectedLog);
    if (c.after) {
      // Both sides are sorted because a directory listing comes in no fixed order.
      EXPECT_EQ(ReadFavoritesFolder(), SortedFolder(*c.after));
    }

    FavoritesFolder root(nullptr);
    // A failure here ends the whole test, the remaining cases included, because the merge below
    // would otherwise run on a folder tree that was not read properly.
    ASSERT_EQ(GetFavorites(root, FavoritesPath.c_str()), 0);
    TreeState snapshot = WithStatus(c.known, kSnapshot);
    std::unique_ptr<BookmarkTree> tree = MakeTree(snapshot);
    SyncWithBrowser(*tree, root);
    // The comparison covers the whole tree, so it catches a bookmark that was not found again as
    // well as an extra one, such as a file whose name or URL reads back differently and so matches
    // nothing in the snapshot.
    EXPECT_EQ(DescribeTree(*tree, snapshot), WithStatus(c.known, kPresent));
    ExpectAccountedFor(snapshot, root, *tree);
  }
}

} // namespace
