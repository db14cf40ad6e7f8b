// GetTickCount64 for the run-time's thread library, which the deliverables link statically: the
// call exists from Windows Vista on, so importing it would keep "Web Tray.dll" and the installer
// from loading on Windows XP. Defining the import's pointer here resolves the thread library's
// calls to this function, which uses the system's own call where there is one. Linked as an
// object of its own (webtray_xp_compatibility): from an archive the linker would take it only
// after the thread library had taken the import.
#include <windows.h>

namespace {

using TickCountFunction = ULONGLONG(WINAPI *)();

// The system's GetTickCount64, or null on Windows XP.
TickCountFunction SystemTickCount64() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr)
    return nullptr;
  // Through void (*)(), which any function pointer may be cast from and to.
  auto entry = reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetTickCount64"));
  return reinterpret_cast<TickCountFunction>(entry);
}

ULONGLONG WINAPI TickCount64() {
  static const TickCountFunction system = SystemTickCount64();
  if (system != nullptr)
    return system();
  // The 32-bit count, carried past its wrap after 49.7 days. The conduit calls no thread of
  // its own, so the two values need no lock.
  static DWORD last = 0;
  static ULONGLONG wraps = 0;
  DWORD now = GetTickCount();
  if (now < last)
    wraps += 0x100000000ULL;
  last = now;
  return wraps + now;
}

} // namespace

extern "C" const TickCountFunction
    importedGetTickCount64 __asm__("__imp__GetTickCount64@0") = TickCount64;
