// The process's terminal for the settings windows of the native build: raw keys in, whole
// frames of text out, the terminal's own state put back when done.
#pragma once

#include <string>

#include <termios.h>

enum TerminalKey {
  kKeyNone,
  kKeyUp,
  kKeyDown,
  kKeyPageUp,
  kKeyPageDown,
  kKeyHome,
  kKeyEnd,
  kKeyEnter,
  kKeyEscape,
  kKeySpace,
  kKeyCharacter, // any other printable character, in character()
};

class Terminal {
public:
  // Opens the controlling terminal (/dev/tty) in raw mode; isOpen() is false without one.
  Terminal();
  Terminal(const Terminal &) = delete;
  Terminal &operator=(const Terminal &) = delete;
  ~Terminal();

  bool isOpen() const { return fd_ >= 0; }
  // Clears the screen and writes frame, whose lines end in "\n".
  void draw(const std::string &frame);
  // The next key; kKeyEscape also when the terminal is gone.
  TerminalKey readKey();
  char character() const { return character_; }

private:
  int readByte(int timeoutMs);

  int fd_ = -1;
  struct termios saved_ {};
  char character_ = 0;
};
