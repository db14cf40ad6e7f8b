// The conduit library's start-up and shut-down, and the module context that every export makes
// current: the library's own module, where its dialog templates and resources are found.
#pragma once

#include <cstdint>

// A loaded module: an HINSTANCE on Windows; natively the address of a symbol inside it.
using ModuleHandle = void *;

// The language resource library that start-up loads through PalmCmn.
constexpr const char *kLanguageLibraryName = "WEB TRAY CONDUITLANG.DLL";

// When a process loads the library: the first time (use count 0) remembers own and loads the
// language resource library; then counts the use. Always succeeds: a language library that
// cannot be loaded is not noticed here.
void StartUpModule(ModuleHandle own);

// When the process unloads the library: counts the use down and, at 0 or below, releases the
// language resource library and keeps the library's own handle in its place.
void ShutDownModule();

int32_t ModuleUseCount();
// The library's own module; null before start-up (as in a test program that links the code).
ModuleHandle OwnModule();
// The handle start-up keeps for the language resource library.
ModuleHandle LanguageModule();

// The module whose resources the views load: the one the innermost ModuleContext made current,
// else null (the process's own program).
ModuleHandle ResourceModule();

// Makes the library's own module the resource module for as long as it lives, and puts the
// caller's back on every way out.
class ModuleContext {
public:
  ModuleContext();
  ModuleContext(const ModuleContext &) = delete;
  ModuleContext &operator=(const ModuleContext &) = delete;
  ~ModuleContext();

private:
  ModuleHandle callers_;
};
