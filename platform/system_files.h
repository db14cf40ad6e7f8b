// The system's own file calls beneath durable_file.h: one implementation for POSIX
// (posix/durable_file.cpp), one for Windows (win32/durable_file.cpp). None of them counts or
// meets the tests' faults; durable_file.cpp does that before it calls them. Each reports failure
// by its result, the last error (last_error.h) saying why. Only durable_file.cpp includes this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/durable_file.h"

namespace system_files {

// A file open for writing: a POSIX descriptor or a Windows handle.
using Handle = std::intptr_t;
constexpr Handle kNoHandle = -1;

// Opens path for writing as `how` says; kNoHandle when it cannot be opened.
Handle Open(const char *path, WritableFile::Open how);
// Makes path anew for writing: whatever is there removed first, then a new file made, never one
// opened through a link or a FIFO; on POSIX with the permission bits of the file at model when
// there is one. kNoHandle when it cannot be made.
Handle OpenNew(const char *path, const char *model);
// Writes all of data at the file's position, or at *offset when offset is given.
bool Write(Handle file, const char *data, size_t size, const uint64_t *offset);
// Cuts the file to length bytes.
bool Cut(Handle file, uint64_t length);
// Waits until what was written is on the disk.
bool Force(Handle file);
// Has the system start writing the file to the disk, without waiting; only a hint.
void StartForcing(Handle file);
bool Close(Handle file);

// Force for the closed file at path.
bool ForceFile(const char *path);
// Makes the names in folder durable.
bool ForceFolder(const char *folder);
// Moves from over to, replacing it.
bool MoveOver(const char *from, const char *to);
// Removes the file at path.
bool Remove(const char *path);

} // namespace system_files
