// Running hotsync through the system's command interpreter, its output sent to files.
#include "tests/host/run_program.h"

#include <cstdlib>
#include <filesystem>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "tests/support/file_util.h"

namespace {

#if defined(_WIN32)
// One argument for the program's own command-line parser, in double quotes.
std::string Quote(const std::string &word) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      quoted += c;
      continue;
    }
    if (c == '"')
      quoted.append(backslashes + 1, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes, '\\');
  return quoted + "\"";
}
#else
std::string Quote(const std::string &word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

// A program's text output with CRLF read as LF: Windows writes a console program's text with
// CRLF. Not for hotsync, which writes LF on every build and is read as it stands.
std::string WithLineFeeds(const std::string &text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    lines += text[i];
  }
  return lines;
}

// Runs program with words as its arguments and keeps its output as it wrote it.
ProgramResult RunCapturing(const std::string &program, const std::vector<std::string> &words,
                           const std::string &scratch) {
  std::string out = scratch + "/hotsync.out", err = scratch + "/hotsync.err";
  std::string command = Quote(program);
  for (const std::string &word : words) {
    command += ' ';
    command += Quote(word);
  }
  command += " >";
  command += Quote(out);
  command += " 2>";
  command += Quote(err);
#if defined(_WIN32)
  // cmd.exe drops the outer pair of quotes and keeps the rest as it stands.
  command = "\"" + command + "\"";
#endif
  int status = std::system(command.c_str());
  ProgramResult result;
#if defined(_WIN32)
  result.exitCode = status;
#else
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  result.out = ReadWholeFile(out);
  result.err = ReadWholeFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

} // namespace

std::string BinFolder() {
  const char *bin = std::getenv("WEBTRAY_BIN_DIR");
  std::string folder = bin ? bin : ".";
#if defined(_WIN32)
  // CTest names the folder as the Linux host sees it; wine shows that file system as Z:.
  std::string windows = !folder.empty() && folder[0] == '/' ? "Z:" : "";
  for (char c : folder)
    windows.push_back(c == '/' ? '\\' : c);
  windows.push_back('\\');
  return windows;
#else
  return folder + "/";
#endif
}

ProgramResult RunHotSync(const std::vector<std::string> &words, const std::string &scratch) {
#if defined(_WIN32)
  return RunCapturing(BinFolder() + "hotsync.exe", words, scratch);
#else
  return RunCapturing(BinFolder() + "hotsync", words, scratch);
#endif
}

ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &words,
                         const std::string &scratch) {
  ProgramResult result = RunCapturing(program, words, scratch);
  result.out = WithLineFeeds(result.out);
  result.err = WithLineFeeds(result.err);
  return result;
}

std::map<std::string, std::string> FolderContents(const std::string &folder,
                                                  const std::string &leftOut) {
  std::map<std::string, std::string> contents;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string relative = std::filesystem::relative(it->path(), folder).generic_string();
    if (it->is_directory())
      contents[relative] = "(folder)";
    else if (!leftOut.empty() && it->path().filename() == leftOut)
      contents[relative] = "(left out)";
    else
      contents[relative] = ReadWholeFile(it->path().string());
  }
  return contents;
}
