// The snapshot's free operations: loading it only when it is whole, the letter-hex form of
// bookmark texts, the names of the category files, and the deletion of every snapshot file of
// the user's conduit folder.
#pragma once

#include <memory>
#include <string>

class BookmarkTree;
class TextFile;

// The last synchronised state, from the main file mainFilePath and the category files in
// pathName; nullptr when there is no main file, or when the snapshot is not whole: a file of
// it missing or cut short, or two of its categories in one file. A part of a snapshot would
// make the next HotSync take what it lacks for deletions; without one, the HotSync merges both
// sides as a first one does and deletes nothing.
std::unique_ptr<BookmarkTree> LoadSnapshot(const std::string &mainFilePath, const char *pathName);

// Writes the letter-hex form of text (nullptr: nothing), without line end: each byte as 'A'
// plus its high four bits, then 'A' plus its low four bits. False on a write error.
bool EncodeHexLetters(TextFile &file, const char *text);
// Reads one line and decodes its letter-hex form. Decoding stops at the first pair that is
// not two letters from A to P or that stands for a 0 byte; an odd last letter is ignored.
std::string DecodeHexLetters(TextFile &file);

// The file of a category's bookmarks: pathName, the dbName and ".txt". A dbName that holds a
// '%' or a byte that a file name cannot hold (a separator, a colon, a control character,
// * ? " < > |), or that names a device, the conduit log or the main snapshot file
// (mainFilePath), is escaped: each such byte and every '%' as %XX, and the first byte of a name
// of a device or of one of the conduit's own files. So the file lies in pathName itself and is
// none of those, a '%' in its name always begins an escape, and no two dbNames get one name
// (two may get names that differ only in letter case, which Windows takes for one file: see
// BookmarkTree::save).
std::string CategoryFilePath(const char *pathName, const char *dbName,
                             const std::string &mainFilePath);

// Deletes every "*.txt" file in pathName (which ends in a separator) except the conduit log;
// a file that cannot be deleted is skipped. Never fails.
void DeleteSnapshotFiles(const char *pathName);
