// The raw terminal of the native settings windows: termios, key decoding, frames.
#include "conduit/settings/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take to arrive; a lone Escape waits this long.
constexpr int kSequenceTimeoutMs = 50;

// The key of a CSI sequence "ESC [ ..." by its final byte and its number.
TerminalKey KeyOfSequence(char final, int number) {
  // The letters decide by themselves and ignore number; only a final '~' needs it, so "ESC [ 5 ~"
  // is Page Up.
  switch (final) {
  case 'A':
    return kKeyUp;
  case 'B':
    return kKeyDown;
  case 'H':
    return kKeyHome;
  case 'F':
    return kKeyEnd;
  case '~':
    switch (number) {
    case 1:
    case 7:
      return kKeyHome;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPageUp;
    case 6:
      return kKeyPageDown;
    default:
      return kKeyNone;
    }
  default:
    return kKeyNone;
  }
}

} // namespace

Terminal::Terminal() {
  // O_NOCTTY keeps the open from changing the process's controlling terminal, and O_CLOEXEC keeps
  // the descriptor out of programs it starts.
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0)
    return;
  if (tcgetattr(fd_, &saved_) != 0) {
    // Without the saved modes the destructor could not restore them, so the object counts as not
    // open.
    close(fd_);
    fd_ = -1;
    return;
  }
  struct termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With ICRNL off Enter arrives as '\r', and with IXON off Ctrl-S and Ctrl-Q arrive as bytes
  // instead of stopping the output.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &raw);
}

Terminal::~Terminal() {
  if (fd_ < 0)
    return;
  // The window's last frame is wiped before the saved modes return.
  draw("");
  tcsetattr(fd_, TCSANOW, &saved_);
  close(fd_);
}

void Terminal::draw(const std::string &frame) {
  std::string bytes = "\x1b[H\x1b[2J";
  for (char c : frame)
    bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  size_t done = 0;
  // write may take only part of the bytes, so the rest is offered again; an error drops the
  // remainder of the frame.
  while (done < bytes.size()) {
    ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written <= 0)
      return;
    done += static_cast<size_t>(written);
  }
}

int Terminal::readByte(int timeoutMs) {
  struct pollfd ready = {fd_, POLLIN, 0};
  // A negative timeout waits without limit. A timeout, an error and end of input all come back as
  // -1.
  if (poll(&ready, 1, timeoutMs) <= 0)
    return -1;
  unsigned char byte = 0;
  return read(fd_, &byte, 1) == 1 ? byte : -1;
}

TerminalKey Terminal::readKey() {
  for (;;) {
    int byte = readByte(-1);
    // The wait here has no limit, so -1 means the terminal failed; Escape lets the callers' loops
    // end.
    if (byte < 0)
      return kKeyEscape;
    if (byte == '\r' || byte == '\n')
      return kKeyEnter;
    if (byte == ' ')
      return kKeySpace;
    if (byte != 0x1b) {
      // Other control bytes, DEL and the bytes of non-ASCII characters are dropped.
      if (byte < 0x20 || byte >= 0x7f)
        continue;
      character_ = static_cast<char>(byte);
      return kKeyCharacter;
    }
    // The Escape key and the start of an arrow key send the same byte; only what follows in time
    // tells them apart.
    int next = readByte(kSequenceTimeoutMs);
    if (next < 0)
      return kKeyEscape;
    // Both "ESC [" and "ESC O" introduce cursor keys. Any other pair, such as Alt with a letter,
    // is swallowed whole.
    if (next != '[' && next != 'O')
      continue;
    int number = 0;
    for (;;) {
      int part = readByte(kSequenceTimeoutMs);
      if (part < 0)
        return kKeyEscape;
      if (part >= '0' && part <= '9') {
        number = number * 10 + (part - '0');
        continue;
      }
      // The separator is skipped without resetting number: "ESC [ 1 ; 5 A" gives 15, which the
      // final 'A' ignores, so it is still Up.
      if (part == ';')
        continue;
      TerminalKey key = KeyOfSequence(static_cast<char>(part), number);
      if (key != kKeyNone)
        return key;
      // An unknown sequence has been read to its final byte, so the outer loop starts cleanly on
      // the next key.
      break;
    }
  }
}
