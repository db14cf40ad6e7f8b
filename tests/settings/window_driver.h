// Drives the Win32 dialogs of a library from a test as a user would: finds a window by its
// caption, reads its controls, clicks, scrolls and presses buttons. The dialog runs modally on a
// thread of its own (DialogThread) so that the test's thread stays free to drive it. Windows
// only; the suite runs it under wine on a virtual display (scripts/with-xvfb.sh).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Wine on a display without a window manager leaves a window's frame to a manager that is not
// there, and waits two seconds for it whenever such a window closes. With its "Managed" and
// "Decorated" settings off it draws and closes its windows itself. It reads them when a process
// starts: true when this process runs with them; otherwise they are set now, and the caller
// runs itself again (RunThisProgramAgain) and answers with that run's exit code.
bool WineDrawsItsOwnWindows();
// Runs this program again with the same command line and standard handles; its exit code.
int RunThisProgramAgain();

// Runs call on a new thread, whose modal dialogs the test then drives; result() waits for it.
class DialogThread {
public:
  explicit DialogThread(std::function<int32_t()> call);
  DialogThread(const DialogThread &) = delete;
  DialogThread &operator=(const DialogThread &) = delete;
  // Waits for the call to return.
  ~DialogThread();

  // Waits for the call and returns its result; false in finished() when it took longer than
  // timeoutMs.
  int32_t result(DWORD timeoutMs = 20000);
  bool finished() const { return finished_; }

private:
  static DWORD WINAPI Run(LPVOID self);

  std::function<int32_t()> call_;
  int32_t result_ = 0;
  bool finished_ = false;
  HANDLE thread_ = nullptr;
};

// The visible dialog window with caption, waiting up to timeoutMs for it; nullptr when none.
HWND WaitForDialog(const char *caption, DWORD timeoutMs = 10000);
// Waits until window is gone; false when it is still there after timeoutMs.
bool WaitUntilClosed(HWND window, DWORD timeoutMs = 10000);

std::string ControlText(HWND dialog, int id);
bool IsControlVisible(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);

// Clicks a check box or radio button and returns once the dialog has handled it.
void ClickBox(HWND dialog, int id);
// Presses a push button (OK, Cancel, or one that opens a dialog of its own) without waiting.
void PressButton(HWND dialog, int id);

// What a scroll bar control reports.
struct ScrollState {
  int least = 0, most = 0, pos = 0;
};
ScrollState ScrollBarState(HWND dialog, int id);
// Sends the dialog the scroll bar's notification code (and thumb position), as a click on the
// bar does, and returns once it has been handled.
void ScrollBy(HWND dialog, int id, int code, int thumb = 0);
