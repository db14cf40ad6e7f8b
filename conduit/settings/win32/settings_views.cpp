// The Win32 views of the settings: the settings window on template 129, the HotSync action
// dialog of our own and the conduit's message box, all from the library's own resources. The
// settings window's boxes take the list's keys (SettingsDialog::focusAfter), and the window
// scrolls with the mouse wheel.
#include "conduit/settings/settings_views.h"

#include <windows.h>

#include <optional>

#include "conduit/run/module_context.h"
#include "conduit/settings/settings_resources.h"
#include "platform/win32/centre_dialog.h"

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
  auto *dialog = reinterpret_cast<HotSyncActionDialog *>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
  case WM_INITDIALOG:
    dialog = reinterpret_cast<HotSyncActionDialog *>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    SetDlgItemTextA(window, IDC_ACTION_CONDUIT, dialog->conduitName.c_str());
    CheckRadioButton(window, IDC_ACTION_SYNCHRONIZE, IDC_ACTION_DO_NOTHING,
                     ActionControl(dialog->choice));
    CheckDlgButton(window, IDC_ACTION_MAKE_DEFAULT,
                   dialog->makeDefault ? BST_CHECKED : BST_UNCHECKED);
    CentreDialog(window);
    return TRUE;
  case WM_COMMAND:
    if (LOWORD(wParam) == IDOK) {
      for (int32_t choice = 0; choice < kActionChoiceCount; ++choice) {
        if (IsDlgButtonChecked(window, ActionControl(choice)) == BST_CHECKED)
          dialog->choice = choice;
      }
      dialog->makeDefault = IsDlgButtonChecked(window, IDC_ACTION_MAKE_DEFAULT) == BST_CHECKED;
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

// The settings window's own state beside the dialog's: the part of a wheel turn that has not
// yet made a notch (fine-grained wheels send less than WHEEL_DELTA at a time).
struct SettingsWindow {
  SettingsDialog *dialog = nullptr;
  int wheelRemainder = 0;
};

SettingsWindow &WindowState(HWND window) {
  return *reinterpret_cast<SettingsWindow *>(GetWindowLongPtrA(window, DWLP_USER));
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

// Shows the folders from offset: the boxes' states kept first, the scroll bar moved along.
void ShowFromOffset(HWND window, SettingsDialog &dialog, int32_t offset) {
  dialog.moveWindow(ReadSlots(window), offset);
  if (dialog.hasScrollBar())
    SetScrollPos(GetDlgItem(window, IDC_FOLDER_SCROLL), SB_CTL, dialog.windowOffset(), TRUE);
  LoadWindow(window, dialog);
}

std::optional<ListKey> ListKeyOf(WPARAM key) {
  switch (key) {
  case VK_UP:
    return ListKey::Up;
  case VK_DOWN:
    return ListKey::Down;
  case VK_PRIOR:
    return ListKey::PageUp;
  case VK_NEXT:
    return ListKey::PageDown;
  case VK_HOME:
    return ListKey::Home;
  case VK_END:
    return ListKey::End;
  default:
    return std::nullopt;
  }
}

// A list key on the box of slot: the window moves, and the focus goes to the box of the folder.
void MoveFocus(HWND window, size_t slot, ListKey key) {
  SettingsDialog &dialog = *WindowState(window).dialog;
  ListFocus next = dialog.focusAfter(key, slot);
  if (next.offset != dialog.windowOffset())
    ShowFromOffset(window, dialog, next.offset);
  if (next.slot != slot)
    SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(SlotBox(window, next.slot)), TRUE);
}

// The boxes' window procedure in front of the button's own (kept in GWLP_USERDATA): Up and
// Down, which the dialog manager would take to the next control and past the list's ends, and
// the page keys, Home and End (Ctrl or not), which a button ignores, move over the list.
LRESULT CALLBACK SlotBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto button = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(box, GWLP_USERDATA));
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProcA(button, box, message, wParam, lParam);
    const MSG *key = reinterpret_cast<const MSG *>(lParam);
    if (key != nullptr && key->message == WM_KEYDOWN &&
        (key->wParam == VK_UP || key->wParam == VK_DOWN))
      code |= DLGC_WANTMESSAGE;
    return code;
  }
  if (message == WM_KEYDOWN) {
    if (std::optional<ListKey> key = ListKeyOf(wParam)) {
      size_t slot = static_cast<size_t>(GetDlgCtrlID(box) - IDC_FOLDER_FIRST);
      MoveFocus(GetParent(box), slot, *key);
      return 0;
    }
  }
  return CallWindowProcA(button, box, message, wParam, lParam);
}

// The line of our own text in the list's place, where the first box would be, in the dialog's
// font.
void ShowNoFoldersLine(HWND window) {
  RECT place;
  GetWindowRect(SlotBox(window, 0), &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&place), 2);
  HWND line = CreateWindowExA(
      0, "STATIC", kNoFoldersText, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, place.left, place.top,
      place.right - place.left, place.bottom - place.top, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NO_FOLDERS)), ResourceInstance(), nullptr);
  SendMessageA(line, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), FALSE);
}

void OpenSettingsWindow(HWND window, SettingsDialog &dialog) {
  LoadWindow(window, dialog);
  for (size_t slot = 0; slot < kFolderSlots; ++slot) {
    HWND box = SlotBox(window, slot);
    if (slot >= dialog.shownSlots()) {
      ShowWindow(box, SW_HIDE);
      continue;
    }
    SetWindowLongPtrA(box, GWLP_USERDATA, GetWindowLongPtrA(box, GWLP_WNDPROC));
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SlotBoxProc));
  }
  HWND scroll = GetDlgItem(window, IDC_FOLDER_SCROLL);
  if (dialog.hasScrollBar())
    SetScrollRange(scroll, SB_CTL, 0, dialog.scrollLimit(), TRUE);
  else
    ShowWindow(scroll, SW_HIDE);
  if (dialog.shownSlots() == 0)
    ShowNoFoldersLine(window);
}

void ScrollSettingsWindow(HWND window, SettingsDialog &dialog, WPARAM wParam) {
  HWND scroll = GetDlgItem(window, IDC_FOLDER_SCROLL);
  int least = 0, limit = 0;
  GetScrollRange(scroll, SB_CTL, &least, &limit);
  int pos = GetScrollPos(scroll, SB_CTL);
  std::optional<int32_t> next = NewScrollPosition(LOWORD(wParam), pos, limit, HIWORD(wParam));
  if (next)
    SetScrollPos(scroll, SB_CTL, *next, TRUE);
  ShowFromOffset(window, dialog, GetScrollPos(scroll, SB_CTL));
}

// The rows that one notch of the wheel scrolls, as the system is set: a page of the scroll bar
// for a wheel set to scroll by pages.
int32_t RowsPerNotch() {
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines == WHEEL_PAGESCROLL ? kScrollPage : static_cast<int32_t>(lines);
}

// A turn of the wheel over the window: the list scrolls by its whole notches, and the focus
// stays in its box.
void TurnWheel(HWND window, SettingsWindow &state, WPARAM wParam) {
  SettingsDialog &dialog = *state.dialog;
  if (!dialog.hasScrollBar())
    return;
  state.wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
  int notches = state.wheelRemainder / WHEEL_DELTA;
  state.wheelRemainder %= WHEEL_DELTA;
  if (notches != 0)
    ShowFromOffset(window, dialog, dialog.windowOffset() - notches * RowsPerNotch());
}

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    OpenSettingsWindow(window, *reinterpret_cast<SettingsWindow *>(lParam)->dialog);
    CentreDialog(window);
    return TRUE;
  }
  if (GetWindowLongPtrA(window, DWLP_USER) == 0)
    return FALSE;
  SettingsWindow &state = WindowState(window);
  SettingsDialog *dialog = state.dialog;
  switch (message) {
  case WM_VSCROLL:
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(window, IDC_FOLDER_SCROLL))
      return FALSE;
    ScrollSettingsWindow(window, *dialog, wParam);
    return TRUE;
  case WM_MOUSEWHEEL:
    TurnWheel(window, state, wParam);
    return TRUE;
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case IDC_SYNC_SETTINGS:
      RunActionDialogOwnedBy(window, dialog->actionDialog());
      return TRUE;
    case IDOK:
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
  SettingsWindow window{&dialog};
  return DialogBoxParamA(ResourceInstance(), MAKEINTRESOURCEA(IDD_WEB_TRAY_SETTINGS), nullptr,
                         SettingsDialogProc, reinterpret_cast<LPARAM>(&window)) == IDOK;
}

void ShowConduitWarning(const char *text) {
  MessageBoxA(nullptr, text, kConduitErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}
