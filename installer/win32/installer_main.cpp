// "Web Tray Conduit Installer.exe": the HotSync check, the installer's dialog (template 102)
// with its about box (template 100) on the system menu, the chosen action, and message boxes
// captioned with the program's own name. Its manifest (installer.manifest) asks for the common
// controls of version 6, which InitCommonControls loads.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "installer/installer.h"
#include "installer/installer_resources.h"
#include "platform/module.h"
#include "platform/win32/centre_dialog.h"

namespace {

// The program file's name without its folder and extension.
std::string ApplicationName() {
  std::string name = ProgramFilePath();
  if (name.empty())
    return "Web Tray Conduit Installer";
  size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos)
    name.erase(0, separator + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

UINT IconStyle(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Information:
    return MB_ICONINFORMATION;
  case MessageIcon::Error:
    return MB_ICONERROR;
  case MessageIcon::None:
    break;
  }
  return 0;
}

InstallerPrompts MessageBoxPrompts() {
  // Each function below captures its own copy of the caption, because both are called long after
  // this function has returned.
  std::string caption = ApplicationName();
  return {
      [caption](const InstallerMessage &message) {
        MessageBoxA(nullptr, message.text.c_str(), caption.c_str(),
                    MB_OK | IconStyle(message.icon));
      },
      [caption](const std::string &text) {
        // Closing the box or pressing Esc yields IDCANCEL and so counts as a refusal.
        return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OKCANCEL) == IDOK;
      },
  };
}

// The dialog's state: the Conduit Manager it works with, the action chosen on OK, the
// application icon, and the about box while it is open.
struct InstallerDialog {
  const ConduitManagerCalls *manager = nullptr;
  int32_t action = kActionInstall;
  HICON icon = nullptr;
  HWND about = nullptr;
};

// The about box, owned by the installer's dialog: centred on it, and ended with it.
INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    reinterpret_cast<InstallerDialog *>(lParam)->about = window;
    CentreDialog(window);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    auto *dialog = reinterpret_cast<InstallerDialog *>(GetWindowLongPtrA(window, DWLP_USER));
    if (dialog != nullptr)
      dialog->about = nullptr;
    EndDialog(window, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Ends the installer's dialog with result, and first its about box if that is open, so that
// the about box never stays on the screen without the installer.
void EndInstaller(HWND window, InstallerDialog &dialog, INT_PTR result) {
  if (dialog.about != nullptr) {
    EndDialog(dialog.about, IDCANCEL);
    dialog.about = nullptr;
  }
  EndDialog(window, result);
}

// Appends the about command to the window's system menu, after a separator.
void AddAboutCommand(HWND window) {
  // FALSE asks for the window's own copy of the system menu, which may be changed; TRUE would
  // reset it.
  HMENU menu = GetSystemMenu(window, FALSE);
  char text[256] = "";
  // Both are checked before anything is appended, so a missing text does not leave a separator
  // with nothing below it.
  if (menu == nullptr ||
      LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text) <= 0)
    return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, text);
}

void OpenDialog(HWND window, InstallerDialog &dialog) {
  CheckRadioButton(window, IDC_ACTION_INSTALL, IDC_ACTION_UNINSTALL, IDC_ACTION_INSTALL);
  AddAboutCommand(window);
  if (IsConduitRegistered(*dialog.manager))
    EnableWindow(GetDlgItem(window, IDC_ACTION_UNINSTALL), TRUE);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(dialog.icon));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(dialog.icon));
  CentreDialog(window);
}

// Draws the icon centred in the client area of the minimised window.
void PaintMinimised(HWND window, const InstallerDialog &dialog) {
  PAINTSTRUCT paint;
  // BeginPaint also validates the update region; without it and its EndPaint, Windows would keep
  // sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window, &client);
  // The + 1 rounds an odd remainder up: a client width of 37 with an icon of 32 gives (37 - 32 +
  // 1) / 2 = 3.
  int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, dialog.icon);
  EndPaint(window, &paint);
}

INT_PTR CALLBACK InstallerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    OpenDialog(window, *reinterpret_cast<InstallerDialog *>(lParam));
    return TRUE;
  }
  auto *dialog = reinterpret_cast<InstallerDialog *>(GetWindowLongPtrA(window, DWLP_USER));
  if (dialog == nullptr)
    return FALSE;
  switch (message) {
  case WM_SYSCOMMAND:
    if ((wParam & 0xFFF0) != IDM_ABOUTBOX)
      return FALSE;
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), window, AboutProc,
                    reinterpret_cast<LPARAM>(dialog));
    return TRUE;
  case WM_PAINT:
    if (!IsIconic(window))
      return FALSE;
    PaintMinimised(window, *dialog);
    return TRUE;
  case WM_QUERYDRAGICON:
    SetWindowLongPtrA(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(dialog->icon));
    return TRUE;
  case WM_COMMAND:
    if (LOWORD(wParam) == IDOK) {
      dialog->action = IsDlgButtonChecked(window, IDC_ACTION_UNINSTALL) == BST_CHECKED
                           ? kActionUninstall
                           : kActionInstall;
      EndInstaller(window, *dialog, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndInstaller(window, *dialog, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  default:
    return FALSE;
  }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  InitCommonControls();
  InstallerPrompts prompts = MessageBoxPrompts();
  InstallerDialog dialog;
  dialog.manager = CheckHotSyncInstalled(prompts);
  if (dialog.manager == nullptr)
    return 1;
  dialog.icon = LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
  INT_PTR ended = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INSTALLER), nullptr, InstallerProc,
                                  reinterpret_cast<LPARAM>(&dialog));
  if (ended != IDOK)
    return 0;
  return RunChosenAction(*dialog.manager, dialog.action, prompts);
}
