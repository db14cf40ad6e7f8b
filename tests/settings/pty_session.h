// A program run on a pseudo-terminal of the test's own, as a person at a terminal would run
// it: keys in, the screen's text out. POSIX only.
#pragma once

#include <string>
#include <vector>

class PtySession {
public:
  // Starts program with arguments on a new pseudo-terminal of 100 x 30 characters.
  PtySession(const std::string &program, const std::vector<std::string> &arguments);
  PtySession(const PtySession &) = delete;
  PtySession &operator=(const PtySession &) = delete;
  // Ends the program if it still runs.
  ~PtySession();

  // Types keys (bytes as a terminal sends them: "\x1b[B" for the down arrow).
  void send(const std::string &keys);
  // Reads until the screen shows text; false when it does not within timeoutMs.
  bool waitFor(const std::string &text, int timeoutMs = 5000);
  // The text drawn since the screen was last cleared, lines ending in "\n".
  std::string screen() const;
  // Waits for the program to end and returns its exit code (-1 when it did not end in time).
  int wait(int timeoutMs = 10000);

private:
  // Reads what is there within timeoutMs; false when the terminal closed.
  bool readSome(int timeoutMs);

  int master_ = -1;
  int child_ = -1;
  std::string output_;
};

// The keys of a terminal.
namespace keys {
inline const std::string kUp = "\x1b[A", kDown = "\x1b[B", kPageUp = "\x1b[5~",
                         kPageDown = "\x1b[6~", kHome = "\x1b[H", kEnd = "\x1b[F", kEnter = "\r",
                         kEscape = "\x1b", kSpace = " ";
}
