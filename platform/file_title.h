// The shell's form of a file's name: the part after its folder, without ".url".
#pragma once

#include <string>

// name without a trailing ".url" (in any case), as the shell shows an Internet shortcut; a
// name that is nothing but ".url" is kept whole.
std::string DropShortcutExtension(std::string name);
