// Copying a folder whole, for the copies a dry run works on and the backups of a handheld.
#pragma once

#include <string>

// Tells whether a file of this name is only ever replaced by a rename, never written in place:
// a copy of it may then be a second link to the same bytes, which the rename leaves as they
// were.
using ReplacedOnlyByRename = bool (*)(const std::string &fileName);

// Copies every file and folder below from into to (made when missing), but for the lock files
// of a running HotSync and an entry of from called leftOut. A file that linkable (when given)
// accepts is linked rather than copied where the file system allows it. False, with why naming
// the file, on the first failure.
bool CopyFolder(const std::string &from, const std::string &to, std::string &why,
                const std::string &leftOut = "", ReplacedOnlyByRename linkable = nullptr);

// Makes a new, empty folder below the system's temporary folder, its name starting with prefix;
// its path, or empty with why.
std::string MakeTemporaryFolder(const std::string &prefix, std::string &why);
