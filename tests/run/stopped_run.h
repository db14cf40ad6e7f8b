// A run that a test switch ends as a kill would: in a child process of its own, so that the
// test goes on to look at what the files hold. POSIX only (fork).
#pragma once

#include <functional>

// Runs `run` in a child process that ends with exit code 0 when `run` returns; the child's exit
// code, or -1 when it could not be started or did not exit (a signal).
int RunInChildProcess(const std::function<void()> &run);
