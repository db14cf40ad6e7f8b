// Runs the hotsync program of the build under test, or another program, and captures what it
// says.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string out; // stdout
  std::string err; // stderr
};

// The build's bin folder ($WEBTRAY_BIN_DIR) as this platform names it, with a separator.
std::string BinFolder();

// Runs hotsync with words as its arguments; its output goes through files in scratch and is
// kept as the program wrote it.
ProgramResult RunHotSync(const std::vector<std::string> &words, const std::string &scratch);
// Runs program (a path) with words as its arguments in the same way, its CRLF read as LF.
ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &words,
                         const std::string &scratch);

// Every file below folder with its bytes, by path relative to folder: to show that a command
// changed nothing. Files named leftOut are listed without their bytes (a lock file, which
// Windows lets nobody else read while it is held).
std::map<std::string, std::string> FolderContents(const std::string &folder,
                                                  const std::string &leftOut = "");
