// The Win32 views of the settings: the settings window on template 129, the HotSync action
// dialog of our own and the conduit's message box, all from the library's own resources.
#include "conduit/settings/settings_views.h"

#include <windows.h>

#include "conduit/run/module_context.h"
#include "conduit/settings/settings_resources.h"

namespace {

// Templates are looked up in the module that holds the library's resources; a null instance would
// mean the host program's executable.
HINSTANCE ResourceInstance() {
  return static_cast<HINSTANCE>(ResourceModule());
}

// Relies on the four radio buttons having consecutive ids in the order of ActionChoice: choice 2
// gives 1102 + 2 = 1104, handheld overwrites desktop.
int ActionControl(int32_t choice) {
  return IDC_ACTION_SYNCHRONIZE + choice;
}

INT_PTR CALLBACK ActionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is null until WM_INITDIALOG has stored it; messages that come earlier, such as
  // WM_SETFONT, end in the default case and never use it.
  auto *dialog = reinterpret_cast<HotSyncActionDialog *>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
  case WM_INITDIALOG:
    dialog = reinterpret_cast<HotSyncActionDialog *>(lParam);
    // Kept in the window's own data, because later messages do not carry the pointer.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    SetDlgItemTextA(window, IDC_ACTION_CONDUIT, dialog->conduitName.c_str());
    CheckRadioButton(window, IDC_ACTION_SYNCHRONIZE, IDC_ACTION_DO_NOTHING,
                     ActionControl(dialog->choice));
    CheckDlgButton(window, IDC_ACTION_MAKE_DEFAULT,
                   dialog->makeDefault ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  case WM_COMMAND:
    if (LOWORD(wParam) == IDOK) {
      // The controls are read only on OK, so Cancel leaves dialog unchanged. If no button is
      // checked, the earlier choice stays.
      for (int32_t choice = 0; choice < kActionChoiceCount; ++choice) {
        if (IsDlgButtonChecked(window, ActionControl(choice)) == BST_CHECKED)
          dialog->choice = choice;
      }
      dialog->makeDefault = IsDlgButtonChecked(window, IDC_ACTION_MAKE_DEFAULT) == BST_CHECKED;
      // EndDialog only marks the dialog to close; it is destroyed after this procedure returns.
      EndDialog(window, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(window, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  default:
    return FALSE;
  }
}

// The dialog is modal and works directly on the caller's object, which therefore has to live until
// it returns. The owner is disabled meanwhile; nullptr means none. A failure to create the dialog
// gives a value other than IDOK and so counts as Cancel.
bool RunActionDialogOwnedBy(HWND owner, HotSyncActionDialog &dialog) {
  return DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_HOTSYNC_ACTION), owner,
                         ActionDialogProc, reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

// Needs the ten slot ids to be consecutive: slot 9 is control 1004 + 9 = 1013.
HWND SlotBox(HWND window, size_t slot) {
  return GetDlgItem(window, IDC_FOLDER_FIRST + static_cast<int>(slot));
}

// Shows the folders from the window offset in the slots that are in use.
void LoadWindow(HWND window, const SettingsDialog &dialog) {
  for (size_t slot = 0; slot < dialog.shownSlots(); ++slot) {
    const FolderChoice *folder = dialog.folderInSlot(slot);
    if (folder == nullptr)
      continue;
    SetWindowTextA(SlotBox(window, slot), folder->name.c_str());
    CheckDlgButton(window, IDC_FOLDER_FIRST + static_cast<int>(slot),
                   folder->synchronize != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Reads all ten boxes, hidden ones included, so the result always has the full size of SlotStates.
SlotStates ReadSlots(HWND window) {
  SlotStates ticked{};
  for (size_t slot = 0; slot < kFolderSlots; ++slot)
    ticked[slot] =
        IsDlgButtonChecked(window, IDC_FOLDER_FIRST + static_cast<int>(slot)) == BST_CHECKED;
  return ticked;
}

void OpenSettingsWindow(HWND window, SettingsDialog &dialog) {
  LoadWindow(window, dialog);
  // Slots without a folder are hidden once, here; scrolling only refills the slots in use.
  for (size_t slot = dialog.shownSlots(); slot < kFolderSlots; ++slot)
    ShowWindow(SlotBox(window, slot), SW_HIDE);
  HWND scroll = GetDlgItem(window, IDC_FOLDER_SCROLL);
  if (dialog.hasScrollBar())
    SetScrollRange(scroll, SB_CTL, 0, dialog.scrollLimit(), TRUE);
  else
    ShowWindow(scroll, SW_HIDE);
}

void ScrollSettingsWindow(HWND window, SettingsDialog &dialog, WPARAM wParam) {
  HWND scroll = GetDlgItem(window, IDC_FOLDER_SCROLL);
  int least = 0, limit = 0;
  // The scroll bar itself holds the position and the limit, so no copy is kept beside it.
  GetScrollRange(scroll, SB_CTL, &least, &limit);
  int pos = GetScrollPos(scroll, SB_CTL);
  // The low word is the scroll code and the high word the thumb position, which means something
  // only for the thumb codes.
  std::optional<int32_t> next = NewScrollPosition(LOWORD(wParam), pos, limit, HIWORD(wParam));
  if (next)
    SetScrollPos(scroll, SB_CTL, *next, TRUE);
  // The boxes still show the folders at the old offset, so they are saved before the offset
  // changes and the slots are filled anew.
  dialog.saveWindow(ReadSlots(window), kFolderSlots);
  // Read back from the control, because SetScrollPos confines the position to the range set at
  // opening.
  dialog.setWindowOffset(GetScrollPos(scroll, SB_CTL));
  LoadWindow(window, dialog);
}

// Handles the settings window's messages; the SettingsDialog passed at creation travels in
// DWLP_USER, as in ActionDialogProc.
INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *dialog = reinterpret_cast<SettingsDialog *>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
  case WM_INITDIALOG:
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    OpenSettingsWindow(window, *reinterpret_cast<SettingsDialog *>(lParam));
    return TRUE;
  case WM_VSCROLL:
    // lParam names the control that scrolled; it is null for a window's own standard scroll bar.
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(window, IDC_FOLDER_SCROLL))
      return FALSE;
    ScrollSettingsWindow(window, *dialog, wParam);
    return TRUE;
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case IDC_SYNC_SETTINGS:
      // OK in the action dialog changes the embedded state at once, even if this window is
      // cancelled later.
      RunActionDialogOwnedBy(window, dialog->actionDialog());
      return TRUE;
    case IDOK:
      // Runs while the window still exists, as the ticks are read from its boxes.
      ConfirmSettings(*dialog, ReadSlots(window));
      EndDialog(window, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
    }
  default:
    return FALSE;
  }
}

} // namespace

bool RunHotSyncActionDialog(HotSyncActionDialog &dialog) {
  return RunActionDialogOwnedBy(nullptr, dialog);
}

bool RunSettingsDialog(SettingsDialog &dialog) {
  // TRUE only for IDOK: Cancel and a dialog that could not be created both give false.
  return DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_WEB_TRAY_SETTINGS), nullptr,
                         SettingsDialogProc, reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}

void ShowConduitWarning(const char *text) {
  MessageBoxA(nullptr, text, kConduitErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}
