// File and folder operations with their Win32 meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The name of a file as the shell shows it: without its folder and without ".url" (in any
// case), on Windows and under Wine alike.
std::string FileTitle(const char *path);

// Whether the file system tells apart names that differ in letter case only: on POSIX a path
// names the one file of exactly its name, on Windows it finds a file of any case.
#if defined(_WIN32)
constexpr bool kCaseSensitiveFileNames = false;
#else
constexpr bool kCaseSensitiveFileNames = true;
#endif

// _mkdir: true when the folder was made.
bool MakeDirectory(const char *path);
// _rmdir: removes an empty folder; true on success.
bool RemoveEmptyDirectory(const char *path);
// rename: 0 on success, -1 on failure (the target must not exist).
int RenamePath(const char *from, const char *to);
// DeleteFileA: false when the file is missing or cannot be deleted; a read-only file (on
// POSIX: one without write permission) is refused as Windows refuses it.
bool DeleteFilePath(const char *path);
// GetFileAttributesA / SetFileAttributesA, reduced to what the conduit needs.
bool PathExists(const char *path);
bool IsReadOnly(const char *path);
bool SetReadOnly(const char *path, bool readOnly);
// CreateFileA for reading, the handle closed at once: true when the file can be opened under
// this name (on Windows a name the ANSI listing shows with "?" or another letter in place of a
// character it cannot spell cannot).
bool CanOpenFileForReading(const char *path);

// Whether a and b name one and the same file, however each is written (on POSIX the same device
// and inode, on Windows the same volume and file index): false when either cannot be opened.
bool IsSameFile(const char *a, const char *b);

// fopen(path, "rb"): the file at path opened to read its bytes, or nullptr; the caller closes it.
std::FILE *OpenFileToRead(const char *path);

// The size of the regular file that OpenFileToRead has just opened as file, before anything is
// read from it; -1 for anything else or when it cannot be had. Room for a whole file is taken at
// once with it, as one buffer grown while a large file is read holds it twice, the last copy
// twice its size.
int64_t SizeOfOpenFile(std::FILE *file);

// Reads up to size bytes at offset of the file that OpenFileToRead opened as file, straight from
// the system (pread; on Windows a seek and a read of its descriptor), never through the stream,
// which the caller then reads no other way. The number of bytes read, fewer than size only at
// the end of the file; -1 when the read fails.
int64_t ReadOpenFileAt(std::FILE *file, uint64_t offset, char *bytes, size_t size);

// Whether the file at path holds exactly bytes, no more and no less; false when it cannot be
// read. Reads at most one byte more than bytes.
bool FileHoldsExactly(const char *path, const std::string &bytes);

// _getcwd / _chdir.
bool GetWorkingDirectory(char *buffer, size_t size);
bool ChangeWorkingDirectory(const char *path);
