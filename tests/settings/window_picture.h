// Pictures of windows for the README's screenshots: a window as the screen shows it, saved as a
// BMP file. Windows only; run under wine on a virtual display (scripts/screenshots.sh).
#pragma once

#include <windows.h>

#include <string>

// Writes the window's pixels, frame and caption included, as a bottom-up 24-bit BMP; false
// when the file cannot be written.
bool SaveWindowBitmap(HWND window, const std::string &path);
// Lets the window paint before its picture is taken.
void Settle(HWND window);
