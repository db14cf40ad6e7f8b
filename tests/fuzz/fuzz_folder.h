// A folder of the fuzz process's own for targets whose reader takes files: made once below the
// temporary folder, emptied before each input.
#pragma once

#include <string>

// The folder, ending in the platform's separator, emptied.
std::string EmptiedFuzzFolder(const char *name);
