// Copying a folder whole, for the copies a dry run works on and the backups of a handheld.
#pragma once

#include <string>

// Copies every file and folder below from into to (made when missing), but for the lock files
// of a running HotSync and an entry of from called leftOut. False, with why naming the file, on
// the first failure.
bool CopyFolder(const std::string &from, const std::string &to, std::string &why,
                const std::string &leftOut = "");

// Makes a new, empty folder below the system's temporary folder, its name starting with prefix;
// its path, or empty with why.
std::string MakeTemporaryFolder(const std::string &prefix, std::string &why);
