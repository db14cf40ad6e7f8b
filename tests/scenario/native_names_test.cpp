// Whole HotSyncs over a Favorites folder whose names are UTF-8 on disk, as the native build writes
// them, or still in the Windows-1252 bytes that earlier builds wrote: the handheld's "Café" is
// written as UTF-8, a shortcut or folder of an earlier build still matches its bookmark with
// nothing deleted or doubled, and a name that Windows-1252 cannot spell is named and kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/sync_properties.h"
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
