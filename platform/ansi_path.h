// Filesystem paths from the narrow strings that the rest of the system passes around, and back.
// On Windows those strings are in the ANSI code page, as argv, the registry, the shell folders
// and the conduit have them; std::filesystem would read them as UTF-8. Elsewhere they are
// Windows-1252, converted to and from the file system's UTF-8 names (posix/native_names.h).
#pragma once

#include <filesystem>
#include <string>

// The path that text names, text being in the ANSI code page on Windows.
std::filesystem::path PathFromAnsi(const std::string &text);
// path as a narrow string in the ANSI code page on Windows; a character that the code page
// cannot hold becomes '?', so a file of such a name cannot be opened through the result.
std::string AnsiFromPath(const std::filesystem::path &path);

// A path as the command line gave it, in the form the rest of the system passes paths around:
// on Windows as it is (argv is in the ANSI code page); natively read as the environment is
// (UTF-8, or else Windows-1252 bytes, as an earlier build named files). False when a part of it
// holds a character that Windows-1252 cannot, so that nothing could be found through ansi.
bool AnsiPathFromArgument(const std::string &word, std::string &ansi);
