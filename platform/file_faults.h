// What tests do to the platform's file operations: count those that change the disk, and make
// the k-th one fail with an error of the test's choosing, fail from then on, or end the process
// in its place, so that a loop over every k shows what a full disk, a refused file or a crash
// at each point of a HotSync leaves behind; and refuse the listing of one folder.
//
// The counted operations: making and removing a folder, renaming, deleting, setting a file's
// attributes, opening a file for writing (which may cut it) and writing it. Reads are not
// counted. Each implementation asks FileOperationFails first thing in every such operation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileFault {
  Fail,       // the operation does nothing and fails with the given error
  FailOnward, // that one and every later one, as on a disk that stays full
  Stop,       // the process ends in its place (_exit), as if killed right after the one before
};

// The exit code of a process that a Stop ended.
constexpr int kFileStoppedExitCode = 87;

// The number of counted operations since the last reset.
uint32_t FileOperationCount();

// The k-th counted operation after the last reset (1 is the first) meets `fault`; a failing one
// sets errno to `error` (ENOSPC, EACCES).
void InjectFileFault(uint32_t k, FileFault fault, int error);

// Counts from 0 again and forgets the injected fault; with nameOperations, keeps the name of
// each operation counted from now on (a HotSync makes none of this cost otherwise).
void ResetFileFaults(bool nameOperations = false);

// Each operation counted since a reset that asked for them as "WHAT PATH", in order, so that a
// test can say which one its k was.
std::vector<std::string> FileOperationNames();

// The listing of folder (with or without its last separator) fails with errno `error` from now
// until the next reset, as for a folder refused by its permissions, which do not hold for root.
// Listings are reads: they are not counted.
void RefuseListing(const std::string &folder, int error);

// True when the test refuses the listing of folder (errno is then set). Each listing asks it
// first.
bool ListingFails(const char *folder);

// Reads are counted apart, from the same reset: opening a file to read it (the Favorites side's
// and the conduit's own) and listing a folder. The k-th read after the reset (1 is the first)
// fails once with errno `error`, as a file that is briefly in use, a descriptor table that is
// full or a disk that answers an error for a moment; the reads before and after it work.
void InjectReadFault(uint32_t k, int error);
// The number of reads since the last reset, and their names as FileOperationNames gives those
// of the counted operations.
uint32_t ReadOperationCount();
std::vector<std::string> ReadOperationNames();
// Counts one read, `what` on `path`; true when the test makes it fail (errno is then set).
bool ReadOperationFails(const char *what, const char *path);

// Counts one operation, `what` on `path`; true when the test makes it fail (errno is then
// set). A Stop ends the process here.
bool FileOperationFails(const char *what, const char *path);
