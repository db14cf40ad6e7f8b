// Where a Windows dialog opens: centred on its owner, or on the screen when it has none. The
// one piece that the Windows dialog views (the conduit's settings windows, the installer's
// dialog and about box) share; Windows only, and included by those views alone.
#pragma once

#include <windows.h>

// Moves dialog, unsized, to the centre of its owner window (GW_OWNER), or of the work area of
// its monitor when it has none or the owner is hidden or minimised; then within that work area,
// so that its caption can always be reached. Called from WM_INITDIALOG, before it is shown.
void CentreDialog(HWND dialog);
