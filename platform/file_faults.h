// What tests do to the platform's file operations: count those that change the disk, and make
// the k-th one fail with an error of the test's choosing, fail from then on, or end the process
// in its place, so that a loop over every k shows what a full disk, a refused file or a crash
// at each point of a HotSync leaves behind; and refuse the listing of one folder. This is the
// tree's one such switch: the Favorites side, the conduit's own files, the stand-in handheld's
// store, the profile files and the installer's copy all count in it.
//
// The counted operations: making and removing a folder, renaming, deleting, setting a file's
// attributes, and those of durable_file.h: opening a file for writing (which may cut it), each
// write that reaches the system, cutting a file, forcing a file or a folder to the disk and
// moving a file over another. Reads are counted apart. Each implementation asks
// FileOperationFails first thing in every such operation.
//
// One switch for a process. A process may hold several copies of the platform, one in each
// module that links it statically: a program, the stand-in desktop's shared core library
// (palmcore), the conduit library that a host loads. Each copy has a switch of its own and
// counts in it the operations that its module makes. A test process joins the copies it drives
// to its own switch (CountFileOperationsIn; palmcore's through its own export), so that "the
// k-th operation" is the k-th of the process, in the one order in which they happen, whichever
// module makes it. The conduit library on Windows stays self-contained: nothing in it reaches
// for another module's switch, and a host that injects no faults never joins it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileFault {
  Fail,       // the operation fails with the given error; a write leaves the first half of its
              // bytes, as a full disk may, any other operation does nothing
  FailOnward, // that one and every later one, as on a disk that stays full
  Stop,       // the process ends in its place (_exit), as if killed right after the one before
};

// The exit code of a process that a Stop ended.
constexpr int kFileStoppedExitCode = 87;

// The number of counted operations since the last reset.
uint32_t FileOperationCount();

// The k-th counted operation after the last reset (1 is the first) meets `fault`; a failing one
// sets the last error to `error` (ENOSPC, EACCES; see SetLastErrorCode).
void InjectFileFault(uint32_t k, FileFault fault, int error);

// Counts from 0 again and forgets the injected faults; with nameOperations, keeps the name of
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

// Reads are counted apart, from the same reset: opening a file to read it (the Favorites side's,
// the conduit's own and the installer's source) and listing a folder. The k-th read after the
// reset (1 is the first) fails once with `error`, as a file that is briefly in use, a
// descriptor table that is full or a disk that answers an error for a moment; the reads before
// and after it work.
void InjectReadFault(uint32_t k, int error);
// The number of reads since the last reset, and their names as FileOperationNames gives those
// of the counted operations.
uint32_t ReadOperationCount();
std::vector<std::string> ReadOperationNames();
// Counts one read, `what` on `path`; true when the test makes it fail (the last error is then
// set).
bool ReadOperationFails(const char *what, const char *path);

// Counts one operation, `what` on `path`; true when the test makes it fail (the last error is
// then set). A Stop ends the process here.
bool FileOperationFails(const char *what, const char *path);

// The count, the injected faults and the names of one copy of the platform.
struct FileFaultSwitch;

// The switch that this copy of the platform counts in: its own, or the one it was joined to.
FileFaultSwitch &CurrentFileFaultSwitch();

// From now on this copy of the platform counts in `shared` (another copy's
// CurrentFileFaultSwitch()), or in its own again when shared is null. A module that holds a
// copy of its own exports a call that passes the test's switch on to this.
void CountFileOperationsIn(FileFaultSwitch *shared);
