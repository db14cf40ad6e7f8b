// The conduit library's load and unload: DllMain on Windows, the shared object's constructor
// and destructor natively. Only the library holds this file; programs that link the conduit's
// code have no start-up.
#include "conduit/run/module_context.h"

#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    StartUpModule(instance);
  else if (reason == DLL_PROCESS_DETACH)
    ShutDownModule();
  return TRUE;
}
#else
namespace {

// An address inside this library, by which the stand-in PalmCmn finds the library's file.
char moduleAnchor;

__attribute__((constructor)) void LoadLibraryModule() {
  StartUpModule(&moduleAnchor);
}

__attribute__((destructor)) void UnloadLibraryModule() {
  ShutDownModule();
}

} // namespace
#endif
