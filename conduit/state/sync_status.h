// The SyncStatus flags carried by every category and bookmark of the sync state.
#pragma once

#include <cstdint>

enum SyncStatus : uint16_t {
  MissingOnPC = 0x01,      // known from the snapshot, not (yet) found in the Favorites folder
  NewOnPC = 0x02,          // found in the Favorites folder only: new on the desktop
  SeenOnPC = 0x04,         // known from the snapshot and found in the Favorites folder
  NewOnPalm = 0x08,        // found on the handheld only (with NewOnPC: new on both sides)
  MissingOnPalm = 0x10,    // known from the snapshot, not (yet) found on the handheld
  SeenOnPalm = 0x20,       // known from the snapshot and found on the handheld
  NotSynchronized = 0x80,  // categories only: the folder is excluded from synchronisation
};

// Categories that survive a run (snapshot, handheld list) have none of these bits.
constexpr uint16_t kCategoryDroppedMask = NotSynchronized | MissingOnPalm | MissingOnPC; // 0x91
// Bookmarks that survive a run (snapshot) have none of these bits.
constexpr uint16_t kBookmarkDroppedMask = MissingOnPalm | MissingOnPC; // 0x11
