// Runs that a test switch ends, each in a child process.
#include "tests/run/stopped_run.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

int RunInChildProcess(const std::function<void()> &run) {
  pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    run();
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}
#endif
