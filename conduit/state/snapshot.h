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
// sides as a first one does and deletes nothing. A save that was stopped once its files were
// durable (its commit list is there) is finished first; nullptr when that cannot be done.
// unreadable, when given, is set when a file of the snapshot is there but cannot be read now
// (or the stopped save cannot be finished): that is no reason to merge as a first HotSync.
//
// Why the last snapshot stays the base until a new one is whole. A synchronise run that fails
// or is stopped at any point may already have changed either side; the next run merges both
// sides as they are against the last snapshot, and finds each change the stopped run made as
// a change it would make itself, or as made already:
// - a record it created (a new id) for a bookmark new on the desktop, or a shortcut it wrote
//   for a record new on the handheld: both sides hold the bookmark, new on both; one bookmark;
// - a record or shortcut it deleted, of a bookmark the other side deleted: deleted on both;
// - a shortcut it rewrote for a change on the handheld, or wrote back for an edit that beat a
//   deletion or as the second bookmark of a conflict: the desktop holds the handheld's version,
//   which the reader finds as the same change on both sides, keeping the record;
// - a folder it renamed for the handheld: the desktop's folder has the handheld's new name, the
//   same rename on both sides;
// - a category database it created: named in the list before it was, found by its name;
// - a category it deleted on one side: deleted on both, or, when the list still names its
//   database, a database made anew empty from the desktop's bookmarks;
// - flags it reset on the handheld: the header's reset word only, written back by every run.
// A run that fails after its changes but cannot save leaves the same: the last snapshot.
std::unique_ptr<BookmarkTree> LoadSnapshot(const std::string &mainFilePath, const char *pathName,
                                           bool *unreadable = nullptr);

// The snapshot as its files lie, for a run that only looks texts up in it and starts from none:
// nullptr when it is not whole, or when a stopped save's commit list is there (which a run that
// synchronises would finish first). Changes nothing on disk.
std::unique_ptr<BookmarkTree> LoadSnapshotAsItLies(const std::string &mainFilePath,
                                                   const char *pathName);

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
