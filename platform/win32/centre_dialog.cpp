// Centring a dialog on its owner or its monitor: GetWindowRect, MonitorFromWindow,
// GetMonitorInfoA and SetWindowPos.
#include "platform/win32/centre_dialog.h"

#include <algorithm>

namespace {

int Width(const RECT &rect) {
  return rect.right - rect.left;
}

int Height(const RECT &rect) {
  return rect.bottom - rect.top;
}

} // namespace

void CentreDialog(HWND dialog) {
  RECT box;
  if (!GetWindowRect(dialog, &box))
    return;
  HWND owner = GetWindow(dialog, GW_OWNER);
  bool onOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(onOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST),
                       &monitor))
    return;
  const RECT &work = monitor.rcWork;
  RECT around = work;
  if (onOwner && !GetWindowRect(owner, &around))
    around = work;
  int x = around.left + (Width(around) - Width(box)) / 2;
  int y = around.top + (Height(around) - Height(box)) / 2;
  // Within the work area; a dialog larger than it keeps its top left corner there.
  x = std::max<int>(work.left, std::min<int>(x, work.right - Width(box)));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - Height(box)));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
