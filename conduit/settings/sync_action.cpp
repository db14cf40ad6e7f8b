// The two mapping tables between sync actions and the action dialog's choices.
#include "conduit/settings/sync_action.h"

#include "api/config_records.h"
#include "api/sync_properties.h"

// Maps stored sync actions to dialog choices and back; both synchronize types share one choice, so
// kSyncTypeSynchronizeToo comes back as kSyncTypeSynchronize after an OK that changed nothing.
int32_t ChoiceOfSyncAction(int32_t syncAction) {
  switch (static_cast<uint32_t>(syncAction)) {
  case kSyncTypeSynchronize:
  case kSyncTypeSynchronizeToo:
    return kChoiceSynchronize;
  case kSyncTypeHandheldOverwritesDesktop:
    return kChoiceHandheldOverwritesDesktop;
  case kSyncTypeDesktopOverwritesHandheld:
    return kChoiceDesktopOverwritesHandheld;
  default:
    return kChoiceDoNothing;
  }
}

int32_t SyncActionOfChoice(int32_t choice) {
  switch (choice) {
  case kChoiceSynchronize:
    return kSyncTypeSynchronize;
  case kChoiceDesktopOverwritesHandheld:
    return kSyncTypeDesktopOverwritesHandheld;
  case kChoiceHandheldOverwritesDesktop:
    return kSyncTypeHandheldOverwritesDesktop;
  // Takes kChoiceDoNothing and any unknown choice, so an unexpected value never selects an action
  // that overwrites a side.
  default:
    return kSyncActionDoNothing;
  }
}

int32_t PreferenceKindOf(const HotSyncActionDialog &dialog) {
  return dialog.makeDefault ? kPreferencePermanent : kPreferenceTemporary;
}
