// The HotSync action dialog's state and the translation between HotSync Manager's sync action
// values and the dialog's four choices.
#pragma once

#include <cstdint>
#include <string>

// The dialog's choices, in their index order.
enum ActionChoice : int32_t {
  kChoiceSynchronize = 0,
  kChoiceDesktopOverwritesHandheld = 1,
  kChoiceHandheldOverwritesDesktop = 2,
  kChoiceDoNothing = 3,
};
constexpr int32_t kActionChoiceCount = 4;

// HotSync Manager's value for "do nothing".
constexpr int32_t kSyncActionDoNothing = 6;

// The choice shown for a current sync action: 0 and 1 synchronise, 2 handheld overwrites
// desktop, 3 desktop overwrites handheld, any other value (negative ones too) do nothing.
int32_t ChoiceOfSyncAction(int32_t syncAction);

// The sync action returned for a confirmed choice: 0, 3, 2, and 6 for 3 or any other index.
int32_t SyncActionOfChoice(int32_t choice);

// What the HotSync action dialog shows and what the user left in it.
struct HotSyncActionDialog {
  std::string conduitName; // shown in the dialog
  int32_t choice = kChoiceSynchronize;
  bool makeDefault = false; // the choice becomes the standing action
};

// The preference kind for a dialog confirmed with makeDefault: permanent (1) or temporary (2).
int32_t PreferenceKindOf(const HotSyncActionDialog &dialog);
