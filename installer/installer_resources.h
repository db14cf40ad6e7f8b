// The resource ids of "Web Tray Conduit Installer.exe", shared by its resource script and its
// code.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_INSTALLER 102
#define IDR_MAINFRAME 128
#define IDC_ACTION_INSTALL 1000
#define IDC_ACTION_UNINSTALL 1001

// The system-menu command that opens the about box.
#define IDM_ABOUTBOX 0x0010
