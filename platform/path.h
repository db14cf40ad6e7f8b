// Paths with the platform's separator: a backslash on Windows, a slash elsewhere.
#pragma once

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// The buffer size of the shell's folder lookups and of Windows paths.
constexpr unsigned kMaxPath = 260;
