// A whole HotSync in the test's own process: OpenConduit against the stand-in Sync Manager over
// an in-memory handheld, a conduit folder and a Favorites folder of the test's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/hotsync_log.h"
#include "api/sync_properties.h"
#include "palm/handheld.h"
#include "palm/hotsync_log_control.h"
#include "tests/support/baseline_sides.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_dir.h"

// Where the rig keeps its handheld: in memory, or as .pdb files in a folder of its own.
enum class HandheldStore { Memory, Files };

class HotSyncRig {
public:
  // An empty handheld, an empty Favorites folder and an empty conduit folder. Under wine the
  // Favorites folder is the one of the fresh prefix that the test runner made, emptied.
  explicit HotSyncRig(HandheldStore store = HandheldStore::Memory);
  HotSyncRig(const HotSyncRig &) = delete;
  HotSyncRig &operator=(const HotSyncRig &) = delete;
  ~HotSyncRig();

  // One HotSync of syncType. The stand-in starts afresh with the handheld attached; prepare
  // then runs (to inject failures or set the version) before OpenConduit is called. The run's
  // HotSync log entries, trace and left-open databases are kept below.
  int32_t Sync(uint32_t syncType, const std::function<void()> &prepare = {});

  palm::Handheld &handheld() { return *handheld_; }
  // The Favorites folder, without a trailing separator.
  const std::string &favorites() const { return favorites_; }
  // The folder of a Files store's .pdb files, without a trailing separator.
  const std::string &handheldFolder() const { return handheldFolder_.path(); }
  // The user's conduit folder, ending in a separator (pathName).
  std::string conduitFolder() const { return conduit_.withSeparator(); }

  void WriteSides(const FolderLiteral &favorites, const HandheldLiteral &handheld);
  FolderLiteral Favorites() const { return ReadFavorites(favorites_); }
  HandheldLiteral Handheld() const { return ReadHandheld(*handheld_); }

  // Points the Favorites lookup at another folder (natively only).
  void SetFavoritesLookup(const std::string &folder);

  // "log.txt" of the conduit folder, as bytes.
  std::string ConduitLogText() const;
  // The names of the conduit folder's files other than "log.txt", sorted.
  std::vector<std::string> ConduitFiles() const;

  SyncProperties properties = {};
  std::vector<palm::LogEntry> log;
  std::vector<std::string> trace;
  std::vector<uint8_t> leftOpen;

private:
  TempDir root_;
  TempDir conduit_;
  TempDir handheldFolder_; // the .pdb files of a Files store
  std::string favorites_;
  std::unique_ptr<palm::Handheld> handheld_;
};

// The three HotSync actions that change the sides, each with the name that tests print.
struct SyncMode {
  const char *name;
  uint32_t syncType;
};
extern const SyncMode kSyncModes[3];

// The HotSync log entries of kActivityWarning that the rig's last run added, their texts.
std::vector<std::string> Warnings(const HotSyncRig &rig);

// The entry as a test names it: text and activity, one of the kActivity codes (the flag is
// always 0).
palm::LogEntry Entry(const std::string &text, int32_t activity);

// Writes the baseline to both sides and runs the first HotSync, which leaves the snapshot.
int32_t SyncBaseline(HotSyncRig &rig);
