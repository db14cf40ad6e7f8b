// Copying the conduit library into HotSync Manager's folder so that HotSync never finds a cut
// one: the copy is written beside the target and moved into place only once it is whole.
#pragma once

#include <string>

enum class CopyResult {
  Copied,
  OutOfMemory, // no memory for the copy's buffer
  Failed,      // the source missing or unreadable, the copy not creatable, writable or movable
};

// Copies the file source over target by way of target + ".new" (a FileReplacement of
// platform/durable_file.h, forced to the disk before it moves): on any failure the target is as
// it was before and nothing of the copy is left. The file goes through a buffer of a fixed size,
// so a library of any length needs no more memory than that. Its opens, writes, force and move
// are counted and open to the tests' faults there. A failure sets why (when given) to the file
// that failed and the system's reason ("/opt/hotsync/Web Tray.so.new: No space left on device").
CopyResult CopyLibraryFile(const std::string &source, const std::string &target,
                           std::string *why = nullptr);
