// The HotSync action that the stand-in HotSync Manager keeps per user and conduit, as the real
// one does: a standing action (a permanent choice) and a next action that holds for the next
// HotSync only (a temporary choice). They live in one file of the data folder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The actions file inside the data folder.
constexpr const char *kSyncActionsFileName = "sync-actions.txt";

// HotSync Manager's value for "do nothing": the conduit is not called.
constexpr int32_t kSyncActionDoNothingValue = 6;
// The preference kinds that a configuration export hands back beside the action.
constexpr int32_t kPreferenceKindPermanent = 1;
constexpr int32_t kPreferenceKindTemporary = 2;

struct ConduitActions {
  std::optional<int32_t> standing;
  std::optional<int32_t> next;

  bool operator==(const ConduitActions &) const = default;
};

// By user name, then creator.
using SyncActionTable = std::map<std::pair<std::string, std::string>, ConduitActions>;

// Reads the table of file; a missing file holds none. False, with a one-line reason, when the
// file cannot be read or is not one that we wrote.
bool LoadSyncActions(const std::string &file, SyncActionTable &table, std::string &error);
// Writes the table whole through a new file renamed over the old one. False on any file error,
// with why when it is given; the old file is then as it was.
bool SaveSyncActions(const std::string &file, const SyncActionTable &table,
                     std::string *why = nullptr);

// What a configuration export handed back, kept as HotSync Manager keeps it: a permanent
// choice becomes the standing action and drops a next one, a temporary one the next action.
void KeepChosenAction(ConduitActions &actions, int32_t action, int32_t preferenceKind);

// The action of the next HotSync: the next action when there is one, else the standing one,
// else synchronise (0).
int32_t ActionForNextHotSync(const ConduitActions &actions);

// The action's name as `hotsync sync --action` takes it: synchronize (0 and 1),
// handheld-overwrites-desktop, desktop-overwrites-handheld, do-nothing, else "sync type N".
std::string SyncActionName(int32_t action);

