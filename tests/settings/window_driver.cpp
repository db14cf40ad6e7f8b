// The dialog driver of the Windows tests: FindWindow, control reads and posted clicks.
#include "tests/settings/window_driver.h"

namespace {
constexpr DWORD kPollMs = 20;
}

DialogThread::DialogThread(std::function<int32_t()> call) : call_(std::move(call)) {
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
  finished_ = thread_ != nullptr && WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
  return result_;
}

HWND WaitForDialog(const char *caption, DWORD timeoutMs) {
  for (DWORD waited = 0;; waited += kPollMs) {
    HWND window = FindWindowA("#32770", caption);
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
