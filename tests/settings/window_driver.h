// Drives the Win32 dialogs of a library from a test as a user would: finds a window by its
// caption, reads its controls, clicks, scrolls, presses buttons and keys and turns the wheel. The
// dialog runs modally on a thread of its own (DialogThread) so that the test's thread stays free to
// drive it. Windows only; the suite runs it under wine on a virtual display (scripts/with-xvfb.sh).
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

// Presses key (a virtual-key code), with Ctrl held when control, on the keyboard as the system
// sees it (SendInput): the active window's focus gets it through its thread's message loop, the
// dialog manager's included. Returns without waiting for it to be handled.
void PressKey(WORD key, bool control = false);
// The id of the control of dialog that has the keyboard focus; 0 when none of them has it.
int FocusedControl(HWND dialog);
// Turns the mouse wheel by delta (WHEEL_DELTA a notch, away from the user for a positive one)
// over control of dialog, which has it as the system gives it (WM_MOUSEWHEEL), and returns
// once it has been handled.
void TurnWheel(HWND dialog, int control, int delta);
// Waits until condition holds; false when it still does not after timeoutMs.
bool WaitUntil(const std::function<bool()> &condition, DWORD timeoutMs = 5000);

// The rectangle of window on the screen.
RECT WindowRect(HWND window);
// The work area of the monitor that window is on.
RECT WorkArea(HWND window);
// How far the centre of window is from the centre of around, in pixels, the larger of the two
// axes.
int OffCentre(HWND window, const RECT &around);
