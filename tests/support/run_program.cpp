// Running hotsync and other programs with their output sent to files: straight through the
// Win32 process calls on Windows, through the shell elsewhere.
#include "tests/support/run_program.h"

#include <cstdlib>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

#include <mutex>
#else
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

#if defined(_WIN32)
// The file at path opened for the child's output, inheritable; INVALID_HANDLE_VALUE on failure.
HANDLE OpenOutputFile(const std::string &path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Guards the output files while they are inheritable: a program started meanwhile by another
// thread would take them too and keep them open after this one's run.
std::mutex startingProgram;

// Starts command with its stdout and stderr in the files out and err. The command line goes to
// the program as it stands, without a command interpreter between, so that arguments in the ANSI
// code page reach it whole. The started process, or null when it could not be started.
HANDLE StartWithOutputFiles(std::string command, const std::string &out, const std::string &err) {
  std::lock_guard<std::mutex> starting(startingProgram);
  HANDLE outFile = OpenOutputFile(out);
  HANDLE errFile = OpenOutputFile(err);
  PROCESS_INFORMATION process = {};
  if (outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
      CloseHandle(process.hThread);
  }
  if (outFile != INVALID_HANDLE_VALUE)
    CloseHandle(outFile);
  if (errFile != INVALID_HANDLE_VALUE)
    CloseHandle(errFile);
  return process.hProcess;
}

// Runs command with its stdout and stderr in the files out and err. The program's exit code, or
// -1 when it could not be run.
int RunWithOutputFiles(const std::string &command, const std::string &out, const std::string &err) {
  HANDLE process = StartWithOutputFiles(command, out, err);
  if (!process)
    return -1;
  DWORD code = 0;
  WaitForSingleObject(process, INFINITE);
  bool exited = GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return exited ? static_cast<int>(code) : -1;
}
#else
// Runs command through the shell with its stdout and stderr in the files out and err. The
// program's exit code, or -1 when it did not exit by itself.
int RunWithOutputFiles(std::string command, const std::string &out, const std::string &err) {
  command += " >" + Quote(out) + " 2>" + Quote(err);
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// Runs program with words as its arguments and keeps its output as it wrote it.
ProgramResult RunCapturing(const std::string &program, const std::vector<std::string> &words,
                           const std::string &scratch) {
  std::string out = scratch + "/hotsync.out", err = scratch + "/hotsync.err";
  std::string command = Quote(program);
  for (const std::string &word : words) {
    command += ' ';
    command += Quote(word);
  }
  ProgramResult result;
  result.exitCode = RunWithOutputFiles(command, out, err);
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
