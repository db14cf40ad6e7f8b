// The conduit's language resource library for the tests: a library with no code of its own
// (on Windows it carries a version resource), which start-up loads through PalmCmn.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
#endif
