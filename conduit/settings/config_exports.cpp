// ConfigureConduit and CfgConduit: the argument tests, the translation between sync actions and
// the action dialog's choices, and the records handed back to HotSync Manager.
#include "conduit/settings/config_exports.h"

#include <cstring>
#include <memory>
#include <new>

#include "conduit/run/conduit_identity.h"
#include "conduit/run/module_context.h"
#include "conduit/settings/settings_dialog.h"
#include "conduit/settings/settings_views.h"

namespace {

constexpr size_t kConduitNameBufferSize = 80;
constexpr uint32_t kDisplayNameBufferSize = 256;

// The argument tests of CfgConduit in their order; 0 when the call is sound.
int32_t CheckConfigurationCall(int32_t kind, const ConfigurationRecord *record,
                               const uint32_t *recordSize) {
  if (record == nullptr)
    return kConfigErrNoInput;
  if (recordSize == nullptr)
    return kConfigErrNoRecordSize;
  if (*recordSize != sizeof(ConfigurationRecord))
    return kConfigErrBadRecordSize;
  if (kind != 0)
    return kConfigErrBadKind;
  if (record->formatVersion != kRecordFormatVersion)
    return kConfigErrBadVersion;
  return 0;
}

// Runs the window that CfgConduit shows for the dialog's folder status; true for OK.
bool RunConfigurationWindow(SettingsDialog &dialog) {
  if (dialog.folderStatus() == kFoldersReady)
    return RunSettingsDialog(dialog);
  ShowConduitWarning(dialog.folderStatus() == kFavoritesNotAccessible ? kFavoritesNotAccessibleText
                                                                      : kFavoritesNotLocatedText);
  return RunHotSyncActionDialog(dialog.actionDialog());
}

} // namespace

ConduitInfoRequest MakeConduitInfoRequest(const ConfigurationRecord &record) {
  ConduitInfoRequest request;
  std::memset(&request, 0, sizeof request);
  request.formatVersion = kRecordFormatVersion;
  request.recordSize = sizeof request;
  request.creator = record.creator;
  request.userId = record.userId;
  size_t length = strnlen(record.userName, kUserNameSize);
  if (length == kUserNameSize)
    length = kUserNameSize - 1; // a name without its NUL ends within the field
  std::memcpy(request.userName, record.userName, length);
  request.userName[length] = '\0';
  return request;
}

namespace {

// Runs an export's body; memory that runs out ends it as a cancelled call rather than let an
// exception into HotSync Manager, which calls plain C functions.
template <typename Body> int32_t CancelledWhenOutOfMemory(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return kConfigCancelled;
  }
}

int32_t ConfigureWithActionDialog(PreferenceRecord *record) {
  if (record == nullptr)
    return kConfigCancelled;
  HotSyncActionDialog dialog;
  record->preferenceKind = kPreferenceNone;
  char name[kConduitNameBufferSize];
  GetConduitName(name, sizeof name);
  dialog.conduitName = name;
  dialog.choice = ChoiceOfSyncAction(record->syncAction);
  if (!RunHotSyncActionDialog(dialog))
    return kConfigCancelled;
  record->syncAction = SyncActionOfChoice(dialog.choice);
  record->preferenceKind = PreferenceKindOf(dialog);
  return kConfigConfirmed;
}

int32_t ConfigureWithSettingsWindow(int32_t kind, ConfigurationRecord *record,
                                    const uint32_t *recordSize) {
  if (int32_t result = CheckConfigurationCall(kind, record, recordSize))
    return result;
  ConduitInfoRequest request = MakeConduitInfoRequest(*record);
  auto dialog = std::make_unique<SettingsDialog>();
  char name[kDisplayNameBufferSize];
  uint32_t nameSize = sizeof name;
  if (int32_t result = GetConduitInfo(kInfoRequestDisplayName, &request, name, &nameSize))
    return result;
  HotSyncActionDialog &action = dialog->actionDialog();
  action.conduitName = name;
  action.choice = ChoiceOfSyncAction(record->currentAction);
  if (!RunConfigurationWindow(*dialog))
    return kConfigCancelled;
  record->chosenAction = SyncActionOfChoice(action.choice);
  record->preferenceKind = PreferenceKindOf(action);
  return kConfigConfirmed;
}

} // namespace

extern "C" int32_t HOTSYNC_CALL ConfigureConduit(PreferenceRecord *record) {
  ModuleContext context;
  return CancelledWhenOutOfMemory([&] { return ConfigureWithActionDialog(record); });
}

extern "C" int32_t HOTSYNC_CALL CfgConduit(int32_t kind, ConfigurationRecord *record,
                                           const uint32_t *recordSize) {
  ModuleContext context;
  return CancelledWhenOutOfMemory(
      [&] { return ConfigureWithSettingsWindow(kind, record, recordSize); });
}
