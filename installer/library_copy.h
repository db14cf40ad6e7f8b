// Copying the conduit library into HotSync Manager's folder so that HotSync never finds a cut
// one: the copy is written beside the target and moved into place only once it is whole.
#pragma once

#include <string>

enum class CopyResult {
  Copied,
  OutOfMemory, // no memory for the copy's buffer
  Failed,      // the source missing or unreadable, the copy not creatable, writable or movable
};

// Copies the file source over target by way of target + ".new": on any failure the target is
// as it was before and nothing of the copy is left. The file goes through a buffer of a fixed
// size, so a library of any length needs no more memory than that.
CopyResult CopyLibraryFile(const std::string &source, const std::string &target);

// For tests: the k-th step of the copies from now on (counting from 1: taking the buffer, each
// open, read, write, commit, close and the move) fails; 0 fails none. A failed buffer is out
// of memory, any other step a file error.
void SetCopyFault(long k);
// The steps the copies took since the last SetCopyFault.
long CountedCopySteps();
