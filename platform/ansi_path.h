// Filesystem paths from the narrow strings that the rest of the system passes around, and back.
// On Windows those strings are in the ANSI code page, as argv, the registry, the shell folders
// and the conduit have them; std::filesystem would read them as UTF-8. Elsewhere they pass as
// they stand.
#pragma once

#include <filesystem>
#include <string>

// The path that text names, text being in the ANSI code page on Windows.
std::filesystem::path PathFromAnsi(const std::string &text);
// path as a narrow string in the ANSI code page on Windows; a character that the code page
// cannot hold becomes '?', so a file of such a name cannot be opened through the result.
std::string AnsiFromPath(const std::filesystem::path &path);
