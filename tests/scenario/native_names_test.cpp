// Whole HotSyncs over a Favorites folder whose names are UTF-8 on disk, as the native build writes
// them, or still in the Windows-1252 bytes that earlier builds wrote: the handheld's "Café" is
// written as UTF-8, a shortcut or folder of an earlier build still matches its bookmark with
// nothing deleted or doubled, and a name that Windows-1252 cannot spell is named and kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "api/sync_properties.h"
#include "platform/posix/native_names.h"
#include "tests/run/hotsync_rig.h"

namespace {

struct NamesRow {
  const char *what;
  FolderLiteral desktop;    // the Favorites folder on disk before the first HotSync
  HandheldLiteral handheld; // before the first HotSync
  // Written to the handheld after the first HotSync, for a second one; none: one HotSync.
  std::optional<HandheldLiteral> changedHandheld;
  std::vector<std::string> warnings; // of the last HotSync
  FolderLiteral desktopAfter;
  HandheldLiteral handheldAfter;
};

constexpr const char *kCafeUtf8 = "Caf\xC3\xA9";
constexpr const char *kCafeLegacy = "Caf\xE9"; // also the bookmark's name on the handheld
constexpr const char *kNewsLegacy = "Actualit\xE9s";

HandheldLiteral Unfiled(std::vector<RecordLiteral> records) {
  return {.categories = {{"unfiled", "WebTrayUNFILDB", std::move(records)}}};
}

std::vector<NamesRow> Rows() {
  const RecordLiteral cafe = {1, kCafeLegacy, "http://cafe.example/", "third", "fourth", "fifth"};
  RecordLiteral moved = cafe;
  moved.url = "http://cafe.example/moved";
  return {
      {"the handheld's Caf\xC3\xA9 is written in UTF-8",
       {},
       Unfiled({cafe}),
       std::nullopt,
       {},
       {.shortcuts = {{kCafeUtf8, "http://cafe.example/"}}},
       Unfiled({cafe})},
      {"an earlier build's shortcut matches its bookmark: nothing deleted or doubled",
       {.shortcuts = {{kCafeLegacy, "http://cafe.example/"}}},
       Unfiled({cafe}),
       std::nullopt,
       {},
       {.shortcuts = {{kCafeLegacy, "http://cafe.example/"}}},
       Unfiled({cafe})},
      {"an earlier build's shortcut rewritten takes the UTF-8 name, the old one goes",
       {.shortcuts = {{kCafeLegacy, "http://cafe.example/"}}},
       Unfiled({cafe}),
       Unfiled({moved}),
       {},
       {.shortcuts = {{kCafeUtf8, "http://cafe.example/moved"}}},
       Unfiled({moved})},
      {"an earlier build's folder takes the handheld's new bookmark",
       {.folders = {{kNewsLegacy, std::nullopt, {{"One", "http://one.example/"}}}}},
       {.categories = {{kNewsLegacy,
                        "WebTrayACTUADB",
                        {{1, "One", "http://one.example/"}, {2, "Two", "http://two.example/"}}},
                       {"unfiled", "WebTrayUNFILDB"}}},
       std::nullopt,
       {},
       {.folders = {{kNewsLegacy,
                     std::nullopt,
                     {{"One", "http://one.example/"}, {"Two", "http://two.example/"}}}}},
       {.categories = {{kNewsLegacy,
                        "WebTrayACTUADB",
                        {{1, "One", "http://one.example/"}, {2, "Two", "http://two.example/"}}},
                       {"unfiled", "WebTrayUNFILDB"}}}},
      {"a name outside Windows-1252 is named and kept, on neither side deleted",
       {.shortcuts = {{"a\xE2\x86\x92"
                       "b",
                       "http://arrow.example/"},
                      {kCafeUtf8, "http://cafe.example/"}}},
       Unfiled({cafe}),
       std::nullopt,
       {"Bookmark not read (its file cannot be opened): a?b.url"},
       {.shortcuts = {{"a\xE2\x86\x92"
                       "b",
                       "http://arrow.example/"},
                      {kCafeUtf8, "http://cafe.example/"}}},
       Unfiled({cafe})},
      {"of Caf\xC3\xA9 spelt both ways the UTF-8 file is the bookmark, the other is kept",
       {.shortcuts = {{kCafeUtf8, "http://cafe.example/"}, {kCafeLegacy, "http://old.example/"}}},
       Unfiled({}),
       std::nullopt,
       {"Bookmark not read (its file cannot be opened): Caf?.url"},
       {.shortcuts = {{kCafeUtf8, "http://cafe.example/"}, {kCafeLegacy, "http://old.example/"}}},
       Unfiled({{0, kCafeLegacy, "http://cafe.example/"}})},
  };
}

TEST(NativeNames, WholeHotSyncsKeepEveryName) {
  for (const NamesRow &row : Rows()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    rig.WriteSides(row.desktop, row.handheld);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    if (row.changedHandheld) {
      WriteHandheld(rig.handheld(), *row.changedHandheld);
      ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    }
    EXPECT_EQ(Warnings(rig), row.warnings);
    EXPECT_EQ(rig.Favorites(), SortedFolder(row.desktopAfter));
    EXPECT_TRUE(HandheldMatches(row.handheldAfter, rig.Handheld()));

    // In step: the HotSync after changes nothing on either side.
    const HandheldLiteral settled = rig.Handheld();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), SortedFolder(row.desktopAfter));
    EXPECT_EQ(rig.Handheld(), settled) << "the HotSync after changed the handheld";
    EXPECT_EQ(rig.ConduitLogText().find("RecordOn"), std::string::npos) << rig.ConduitLogText();
  }
}

} // namespace

// An earlier build read a UTF-8 name on disk as Windows-1252 bytes: "Über" (C3 9C in UTF-8)
// reached the handheld as "Ãœber", which its snapshot and the handheld's record keep. The
// upgrade reads the name as "Über" (or, outside Windows-1252, in its "?" form): the bookmark or
// category is the same, its record and texts kept.
struct UpgradeRow {
  const char *what;
  HandheldLiteral handheld; // with the earlier build's names
  // Names on disk, relative to the Favorites folder, as the earlier build wrote them: each
  // is the UTF-8 form of an earlier name, renamed after the first HotSync to that name's bytes.
  std::vector<std::string> earlierNames;
  std::vector<std::string> warnings; // of the upgraded HotSync
  HandheldLiteral handheldAfter;
};

std::vector<UpgradeRow> UpgradeRows() {
  const char *uberEarlier = "\xC3\x9C" "ber uns"; // the UTF-8 bytes of "Über uns"
  const char *uber = "\xDC" "ber uns";
  const char *arrowEarlier = "a\xE2\x86\x92" "b"; // the UTF-8 bytes of "a→b"
  const char *cafeEarlier = "Caf\xC3\xA9";
  auto record = [](uint32_t id, const char *name) {
    return RecordLiteral{id, name, "http://u.example/", "third", "fourth", "fifth"};
  };
  return {
      {"a shortcut's name that Windows-1252 holds: the bookmark keeps its texts",
       Unfiled({record(1, uberEarlier)}),
       {std::string(uberEarlier) + ".url"},
       {},
       Unfiled({record(0, uber)})},
      {"a shortcut's name outside Windows-1252: kept under its earlier name",
       Unfiled({record(1, arrowEarlier)}),
       {std::string(arrowEarlier) + ".url"},
       {"Bookmark not read (its file cannot be opened): a?b.url"},
       Unfiled({record(1, arrowEarlier)})},
      {"a folder and its shortcut: the category keeps its records and texts",
       {.categories = {{cafeEarlier, "WebTrayCAFDB", {record(1, uberEarlier), record(2, "Plain")}},
                       {"unfiled", "WebTrayUNFILDB"}}},
       {std::string(cafeEarlier) + "/" + uberEarlier + ".url", cafeEarlier},
       {},
       {.categories = {{kCafeLegacy, "WebTrayCAFDB", {record(0, uber), record(2, "Plain")}},
                       {"unfiled", "WebTrayUNFILDB"}}}},
      {"a folder whose every shortcut was renamed too, and one left empty",
       {.categories = {{cafeEarlier, "WebTrayCAFDB", {record(1, uberEarlier)}},
                       {uberEarlier, "WebTrayUBERDB"},
                       {"unfiled", "WebTrayUNFILDB"}}},
       {std::string(cafeEarlier) + "/" + uberEarlier + ".url", cafeEarlier, uberEarlier},
       {},
       {.categories = {{kCafeLegacy, "WebTrayCAFDB", {record(0, uber)}},
                       {uber, "WebTrayUBERDB"},
                       {"unfiled", "WebTrayUNFILDB"}}}},
      {"a folder's name outside Windows-1252, and a shortcut so named in a renamed folder",
       {.categories = {{arrowEarlier, "WebTrayARROWDB", {record(1, "Plain")}},
                       {cafeEarlier, "WebTrayCAFDB", {record(2, arrowEarlier)}},
                       {"unfiled", "WebTrayUNFILDB"}}},
       {std::string(cafeEarlier) + "/" + arrowEarlier + ".url", cafeEarlier, arrowEarlier},
       {"Category not read (its folder cannot be opened): a?b",
        "Bookmark not read (its file cannot be opened): Caf\xE9/a?b.url"},
       {.categories = {{arrowEarlier, "WebTrayARROWDB", {record(1, "Plain")}},
                       {kCafeLegacy, "WebTrayCAFDB", {record(2, arrowEarlier)}},
                       {"unfiled", "WebTrayUNFILDB"}}}},
  };
}

TEST(NativeNames, AnUpgradeKeepsWhatAnEarlierBuildCarried) {
  for (const UpgradeRow &row : UpgradeRows()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    rig.WriteSides({}, row.handheld);
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    for (const std::string &name : row.earlierNames) {
      // The last part renamed in its folder, which still has the UTF-8 form of its name.
      const std::string path = NativeText(rig.favorites() + "/" + name);
      const std::string folder = path.substr(0, path.rfind('/') + 1);
      const std::string earlier = folder + name.substr(name.rfind('/') + 1);
      ASSERT_EQ(rename(path.c_str(), earlier.c_str()), 0) << name;
    }
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(Warnings(rig), row.warnings);
    EXPECT_TRUE(HandheldMatches(row.handheldAfter, rig.Handheld())) << rig.ConduitLogText();

    const HandheldLiteral settled = rig.Handheld();
    const FolderLiteral desktop = rig.Favorites();
    ASSERT_EQ(rig.Sync(kSyncTypeSynchronize), 0);
    EXPECT_EQ(rig.Favorites(), desktop);
    EXPECT_EQ(rig.Handheld(), settled) << "the HotSync after changed the handheld";
  }
}
