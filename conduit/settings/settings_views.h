// The windows of the configuration exports, one implementation a build: Win32 dialogs from the
// library's resources on Windows, terminal windows natively. Each runs modally and returns when
// the user closes it.
#pragma once

#include "conduit/settings/settings_dialog.h"
#include "conduit/settings/sync_action.h"

// The HotSync action dialog: shows dialog's conduit name, choice and make-default flag and
// leaves the user's in it. True when it ended with OK; after Cancel dialog is as it was.
bool RunHotSyncActionDialog(HotSyncActionDialog &dialog);

// The settings window over dialog (folder status 0). Its "Sync Settings" runs the embedded
// action dialog. True when it ended with OK, which has written the folders' choices and told
// the user of any that could not be saved.
bool RunSettingsDialog(SettingsDialog &dialog);

// A warning message box with the caption "Web Tray Conduit Error", one OK and no owner.
void ShowConduitWarning(const char *text);

// Runs OK of the settings window: dialog.confirm, then one message box for the folders whose
// choice could not be saved. Shared by the views.
void ConfirmSettings(SettingsDialog &dialog, const SlotStates &ticked);
