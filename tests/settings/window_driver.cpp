// The dialog driver of the Windows tests: FindWindow, control reads, posted clicks, keys through
// SendInput and wheel turns.
#include "tests/settings/window_driver.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Lets a test's thread operate a dialog that is modal on a DialogThread. The test finds the window
// with WaitForDialog, then acts on it by control id and reads the outcome back. Sent messages
// (ClickBox, ScrollBy, TurnWheel) return after the dialog's thread has handled them, while
// PressButton and PressKey return at once, so a test follows those with one of the polling waits.
// DialogThread::result then collects what the call returned. WineDrawsItsOwnWindows comes before
// all this, since its false answer means the program must be run again.
constexpr DWORD kPollMs = 20;
constexpr const char *kWineDisplayKey = "Software\\Wine\\X11 Driver";
const char *const kWineDisplaySettings[] = {"Managed", "Decorated"};

bool IsOff(const char *setting) {
  char value[8] = "";
  DWORD size = sizeof value;
  // A value that is missing, not a string or too long for the buffer fails here and counts as not
  // off.
  return RegGetValueA(HKEY_CURRENT_USER, kWineDisplayKey, setting, RRF_RT_REG_SZ, nullptr, value,
                      &size) == ERROR_SUCCESS &&
         (value[0] == 'N' || value[0] == 'n');
}

} // namespace

bool WineDrawsItsOwnWindows() {
  if (IsOff("Managed") && IsOff("Decorated"))
    return true;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kWineDisplayKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return true; // nothing to gain from a second run
  // The size 2 counts the terminating null of "N".
  for (const char *setting : kWineDisplaySettings)
    RegSetValueExA(key, setting, 0, REG_SZ, reinterpret_cast<const BYTE *>("N"), 2);
  RegCloseKey(key);
  // This process started with the old settings; the run that follows finds both off and gets true,
  // so the restart does not repeat.
  return false;
}

int RunThisProgramAgain() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  std::string line = GetCommandLineA();
  // The handles in startup reach the child only because inheritance is TRUE. With no application
  // name, the program is taken from the command line.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return 1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

DialogThread::DialogThread(std::function<int32_t()> call) : call_(std::move(call)) {
  // The thread uses this object through its address, so the object must stay in place until the
  // call returns.
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

DialogThread::~DialogThread() {
  if (thread_ == nullptr)
    return;
  // A dialog that a failed test left open must not hang the suite.
  if (WaitForSingleObject(thread_, 20000) != WAIT_OBJECT_0)
    TerminateThread(thread_, 1);
  CloseHandle(thread_);
}

DWORD WINAPI DialogThread::Run(LPVOID self) {
  auto *run = static_cast<DialogThread *>(self);
  run->result_ = run->call_();
  return 0;
}

int32_t DialogThread::result(DWORD timeoutMs) {
  // After a timeout the returned value means nothing: 0 may also be a real result, so check
  // finished().
  finished_ = thread_ != nullptr && WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
  return result_;
}

HWND WaitForDialog(const char *caption, DWORD timeoutMs) {
  for (DWORD waited = 0;; waited += kPollMs) {
    HWND window = FindWindowA("#32770", caption);
    // A dialog exists before it is shown; returning it earlier would let the test act during its
    // setup.
    if (window != nullptr && IsWindowVisible(window))
      return window;
    if (waited >= timeoutMs)
      return nullptr;
    Sleep(kPollMs);
  }
}

bool WaitUntilClosed(HWND window, DWORD timeoutMs) {
  for (DWORD waited = 0; IsWindow(window); waited += kPollMs) {
    if (waited >= timeoutMs)
      return false;
    Sleep(kPollMs);
  }
  return true;
}

std::string ControlText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

bool IsControlVisible(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr && IsWindowVisible(control);
}

bool IsChecked(HWND dialog, int id) {
  return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ClickBox(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void PressButton(HWND dialog, int id) {
  // Posted, because a sent click that opens a modal dialog would block the test until that dialog
  // closed.
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

ScrollState ScrollBarState(HWND dialog, int id) {
  ScrollState state;
  HWND bar = GetDlgItem(dialog, id);
  GetScrollRange(bar, SB_CTL, &state.least, &state.most);
  state.pos = GetScrollPos(bar, SB_CTL);
  return state;
}

void ScrollBy(HWND dialog, int id, int code, int thumb) {
  SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(code, thumb),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PressKey(WORD key, bool control) {
  // The keys of the navigation block are extended keys, apart from those of the number pad.
  bool extended = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT ||
                  key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
  std::vector<INPUT> inputs;
  // Collects the events so that one SendInput call delivers them in order, with no other input in
  // between: Ctrl down, key down, key up, Ctrl up.
  auto add = [&inputs](WORD virtualKey, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  DWORD flags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
  if (control)
    add(VK_CONTROL, 0);
  add(key, flags);
  add(key, flags | KEYEVENTF_KEYUP);
  if (control)
    add(VK_CONTROL, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

int FocusedControl(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // GetFocus would see only the calling thread's focus, so the dialog's thread is asked. Focus in
  // a child of a control, such as a combo box's edit field, gives 0.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) ||
      info.hwndFocus == nullptr || GetParent(info.hwndFocus) != dialog)
    return 0;
  return GetDlgCtrlID(info.hwndFocus);
}

void TurnWheel(HWND dialog, int control, int delta) {
  HWND over = GetDlgItem(dialog, control);
  RECT at;
  GetWindowRect(over, &at);
  // The position is in screen coordinates, two pixels inside the control's corner.
  SendMessageA(over, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.left + 2, at.top + 2));
}

bool WaitUntil(const std::function<bool()> &condition, DWORD timeoutMs) {
  // The condition is tested before the time, so a timeout of 0 still tests it once. Only the
  // sleeps are counted, not the time the condition takes.
  for (DWORD waited = 0; !condition(); waited += kPollMs) {
    if (waited >= timeoutMs)
      return false;
    Sleep(kPollMs);
  }
  return true;
}

RECT WindowRect(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

RECT WorkArea(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

int OffCentre(HWND window, const RECT &around) {
  RECT box = WindowRect(window);
  // Each sum is twice a centre, hence the halving: 100 to 300 against 0 to 600 gives |400 - 600| /
  // 2 = 100.
  return std::max(std::abs((box.left + box.right) - (around.left + around.right)) / 2,
                  std::abs((box.top + box.bottom) - (around.top + around.bottom)) / 2);
}
