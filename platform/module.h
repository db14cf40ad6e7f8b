// The files that the running program and the libraries in it were loaded from, and libraries
// loaded by path or found by name: the Win32 loader on Windows, the dynamic linker elsewhere.
#pragma once

#include <string>

#include "platform/path.h"

// The full path of the file of the library or program that holds address, as
// GetModuleFileNameA gives it; a module handle on Windows, the address its file is loaded at, is
// such an address.
// Null names the running program. Empty when no module holds address or its path cannot be
// had, on Windows also when the path does not fit kMaxPath bytes.
std::string ModuleFilePath(const void *address);

// The path of the running program's file; empty when it cannot be found.
inline std::string ProgramFilePath() {
  return ModuleFilePath(nullptr);
}

// The folder of the running program's file, ending in a separator; empty when it cannot be
// found.
inline std::string ProgramFolder() {
  std::string program = ProgramFilePath();
  size_t separator = program.rfind(kPathSeparator);
  return separator == std::string::npos ? std::string() : program.substr(0, separator + 1);
}

// The name of a Windows library's file as this build names its libraries: natively a name that
// ends in ".dll" (in any case) after at least one other character ends in ".so" in its place;
// on Windows, and for any other name, name as it is.
std::string NativeLibraryName(std::string name);

// A library loaded by path (LoadLibraryA; natively dlopen, its symbols bound now and kept to
// itself); null when it cannot be loaded, with the system's reason in *why when why is given.
void *LoadLibraryFile(const std::string &path, std::string *why);

// The library of that file name (no folder in it) that the system's search finds, the working
// directory left out, so that a library put there is never taken for the one meant. On Windows
// the program's own folder, the system folder, the Windows folder and then each folder of PATH
// that is a full path, in order: the search of LoadLibraryA without the working directory, each
// candidate loaded by its full path. Natively the program's own folder, then dlopen's search
// (LD_LIBRARY_PATH, the run path, the system's folders), which never looks in the working
// directory. Null when none loads, with the reason in *why when why is given.
void *LoadLibraryFromSearchPath(const std::string &fileName, std::string *why);

// The entry named name of a loaded library (GetProcAddress, dlsym), as a function pointer for
// the caller to cast to its type; null when it has none.
void (*LibraryEntry(void *library, const char *name))();

// The entry that a loaded Windows library exports by the ordinal number (GetProcAddress with
// the ordinal), cast as LibraryEntry's; null when it has none, and always natively, where a
// shared object has no ordinals.
void (*LibraryEntryAt(void *library, int ordinal))();

// Lets go of a library that LoadLibraryFile loaded (FreeLibrary, dlclose); false when it cannot.
bool ReleaseLibrary(void *library);
