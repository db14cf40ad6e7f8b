// Pseudo-terminal sessions for the terminal views' tests: forkpty, non-blocking reads, poll.
#include "tests/settings/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
// Runs a program on a pseudo-terminal so that a test can type keys and read the screen. The
// constructor forks the program and keeps the master end; readSome collects its output in output_,
// from which screen() takes the text after the last clear. waitFor and wait go on reading while
// they wait, as a program whose output nobody takes can block. child_ is above 0 while there is a
// program to reap, and wait sets it to -1 afterwards.
constexpr const char *kClearScreen = "\x1b[2J";
}

PtySession::PtySession(const std::string &program, const std::vector<std::string> &arguments) {
  struct winsize size = {30, 100, 0, 0};
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  // The parent leaves here, also when forkpty failed with -1; the rest runs in the child alone.
  if (child_ != 0)
    return;
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only if execv fails. _exit ends the child without running the exit handlers it copied
  // from the test.
  _exit(127);
}

PtySession::~PtySession() {
  if (child_ > 0)
    wait(0);
  // Still running: wait() reaps a program that ended and forgets its id.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0)
    close(master_);
}

void PtySession::send(const std::string &keys) {
  // Each key on its own, as a person types: a lone Escape is told from a sequence by a pause.
  (void)!write(master_, keys.data(), keys.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(keys == "\x1b" ? 120 : 20));
}

bool PtySession::readSome(int timeoutMs) {
  struct pollfd ready = {master_, POLLIN, 0};
  // A timeout gives true, since false is kept for a closed terminal; the callers watch their own
  // deadlines.
  if (poll(&ready, 1, timeoutMs) <= 0)
    return true;
  char buffer[4096];
  ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0)
    return false;
  output_.append(buffer, static_cast<size_t>(got));
  return true;
}

bool PtySession::waitFor(const std::string &text, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (screen().find(text) == std::string::npos) {
    // The last read may have brought the text, so the screen is searched once more before giving
    // up.
    if (std::chrono::steady_clock::now() >= deadline || !readSome(20))
      return screen().find(text) != std::string::npos;
  }
  return true;
}

std::string PtySession::screen() const {
  size_t clear = output_.rfind(kClearScreen);
  // 4 is the length of kClearScreen: the escape character and "[2J".
  std::string drawn = clear == std::string::npos ? output_ : output_.substr(clear + 4);
  std::string text;
  for (char c : drawn) {
    if (c != '\r')
      text += c;
  }
  return text;
}

int PtySession::wait(int timeoutMs) {
  if (child_ <= 0)
    return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    readSome(10);
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // Output from just before the program's end may still wait in the terminal. It is drained
      // until nothing is ready or output_ reaches 1 MiB.
      while (readSome(10) && output_.size() < (1u << 20)) {
        struct pollfd ready = {master_, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0)
          break;
      }
      child_ = -1;
      // An end by signal has no exit code and gives -1, as a timeout does.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return -1;
  }
}
