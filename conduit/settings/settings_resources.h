// The ids of the conduit library's resources, shared by its resource script and its Win32
// views. Plain #defines only: the resource compiler reads this file too.
#pragma once

// The settings window (template 129) and its controls.
#define IDD_WEB_TRAY_SETTINGS 129
#define IDC_FOLDER_SCROLL 1002
#define IDC_SYNC_SETTINGS 1003
#define IDC_FOLDER_FIRST 1004 // slots 0 to 9: 1004 to 1013
// Not in the template: the line made at run time in the list's place when there is no folder.
#define IDC_NO_FOLDERS 1014

// The HotSync action dialog of our own and its controls.
#define IDD_HOTSYNC_ACTION 130
#define IDC_ACTION_CONDUIT 1101
#define IDC_ACTION_SYNCHRONIZE 1102 // the four choices in their index order: 1102 to 1105
#define IDC_ACTION_DESKTOP_OVERWRITES 1103
#define IDC_ACTION_HANDHELD_OVERWRITES 1104
#define IDC_ACTION_DO_NOTHING 1105
#define IDC_ACTION_MAKE_DEFAULT 1106
