// The snapshot's free operations: the letter-hex form of bookmark texts, the names of the
// category files, and the deletion of every snapshot file of the user's conduit folder.
#pragma once

#include <string>

class TextFile;

// Writes the letter-hex form of text (nullptr: nothing), without line end: each byte as 'A'
// plus its high four bits, then 'A' plus its low four bits. False on a write error.
bool EncodeHexLetters(TextFile &file, const char *text);
// Reads one line and decodes its letter-hex form. Decoding stops at the first pair that is
// not two letters from A to P or that stands for a 0 byte; an odd last letter is ignored.
std::string DecodeHexLetters(TextFile &file);

// The file of a category's bookmarks: pathName, the dbName and ".txt". A dbName that holds a
// byte that a file name cannot hold (a separator, a colon, a control character, * ? " < > |),
// or that names a device, the conduit log or the main snapshot file (mainFilePath), is escaped:
// each such byte and every '%' as %XX, and the first byte of a name of a device or of one of
// the conduit's own files. So the file lies in pathName itself and is none of those.
std::string CategoryFilePath(const char *pathName, const char *dbName,
                             const std::string &mainFilePath);

// Deletes every "*.txt" file in pathName (which ends in a separator) except the conduit log;
// a file that cannot be deleted is skipped. Never fails.
void DeleteSnapshotFiles(const char *pathName);
