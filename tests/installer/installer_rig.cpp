// The rig's folders, its environment and the installer's process.
#include "tests/installer/installer_rig.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "palm/condmgr.h"
#include "palm/host_environment.h"
#include "palm/registrations.h"
#include "tests/support/file_util.h"

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr const char *kHotSyncProgram = "hotsync.exe";
constexpr const char *kInstallerProgram = "Web Tray Conduit Installer.exe";
// What hotsync.exe and the conduit load from HotSync Manager's folder.
const char *const kHotSyncFiles[] = {"hotsync.exe",
                                     "CONDMGR.dll",
                                     "SYNC20.dll",
                                     "HSLOG20.dll",
                                     "PalmCmn.dll",
                                     "palmcore.dll",
                                     "WEB TRAY CONDUITLANG.DLL"};
// The installer finds the Conduit Manager library on the path, as in HotSync Manager's folder.
constexpr const char *kLibrarySearchVariable = "PATH";
constexpr char kListSeparator = ';';
#else
constexpr const char *kHotSyncProgram = "hotsync";
constexpr const char *kInstallerProgram = "webtray-install";
// The rest comes from the build's folder.
const char *const kHotSyncFiles[] = {"hotsync", "libCONDMGR.so", "WEB TRAY CONDUITLANG.so"};
// Ahead of the programs' own run path, so that they load the copy of the Conduit Manager.
constexpr const char *kLibrarySearchVariable = "LD_LIBRARY_PATH";
constexpr char kListSeparator = ':';
#endif

// The environment variables this file sets. The constructor saves and the destructor restores
// exactly these, so a variable set without being listed here would leak into later tests of the
// same process.
const char *const kRigVariables[] = {kHotSyncDataVariable, kInjectedFailuresVariable,
                                     kLibrarySearchVariable};

} // namespace

// Lays out the folders first and changes the environment last: a copy that throws, as when the
// build's folder lacks a file, ends construction without the destructor running, and the variables
// are then still untouched.
InstallerRig::InstallerRig() {
  // Saved before anything is set, because the search path below and takeHotSyncOffSearchPath()
  // both read the old value from here.
  for (const char *name : kRigVariables)
    saved_[name] = EnvironmentValue(name);
  fs::create_directories(hotSyncFolder());
  fs::create_directories(dataFolder());
  fs::create_directories(packageFolder());
  for (const char *file : kHotSyncFiles)
    fs::copy_file(BinFolder() + file, hotSyncFolder() + kSeparator + file);
  fs::copy_file(BinFolder() + kInstalledLibrary, packagedLibrary());
  // The library of the registrations that tests make beside the installer's, which hotsync
  // registers only when it is there.
#if defined(_WIN32)
  WriteWholeFile(hotSyncFolder() + kSeparator + "Other.dll", "another conduit");
#else
  WriteWholeFile(hotSyncFolder() + kSeparator + "Other.so", "another conduit");
#endif
  // Beside the library, as a user unpacks them; on Windows a program finds the libraries of
  // its own folder first, and the build's folder holds a Conduit Manager of its own.
  fs::copy_file(BinFolder() + kInstallerProgram, packageFolder() + kSeparator + kInstallerProgram);
  installerFolder_ = packageFolder();
  SetEnvironmentValue(kHotSyncDataVariable, dataFolder());
  std::string search = saved_[kLibrarySearchVariable];
  // An old value "/usr/lib" becomes the HotSync folder, the separator, then "/usr/lib". With no
  // old value the separator is left out, since an empty entry in LD_LIBRARY_PATH means the current
  // folder.
  SetEnvironmentValue(kLibrarySearchVariable,
                      search.empty() ? hotSyncFolder() : hotSyncFolder() + kListSeparator + search);
}

InstallerRig::~InstallerRig() {
  for (const auto &[name, value] : saved_)
    SetEnvironmentValue(name.c_str(), value);
}

// A missing file reads as empty text, so callers cannot tell it from an empty file.
std::string InstallerRig::registrations() const {
  std::string file = dataFolder() + kSeparator + kRegistrationsFileName;
  return FileExists(file) ? ReadWholeFile(file) : std::string();
}

void InstallerRig::injectFailures(const std::string &failures) {
  SetEnvironmentValue(kInjectedFailuresVariable, failures);
}

// Registers while the given failures are not yet set, so that they cannot disturb this hotsync
// run. When the registration fails, the library and the failures stay as they were.
bool InstallerRig::startWith(bool registered, bool withLibrary, const std::string &failures) {
  if (registered && hotsync({"conduits", "register", "WTRY", "Other.dll", "--remote-db",
                             "WebTrayDBMain", "--local-file", "WebTray.txt"})
                            .exitCode != 0)
    return false;
  if (!withLibrary)
    fs::remove(packagedLibrary());
  injectFailures(failures);
  return true;
}

// Later runs start the copy in this folder, but their working folder stays packageFolder(), and
// the library is not copied along. Overwriting lets a test name the same folder twice.
void InstallerRig::placeInstallerIn(const std::string &folder) {
  fs::create_directories(folder);
  fs::copy_file(BinFolder() + kInstallerProgram, folder + kSeparator + kInstallerProgram,
                fs::copy_options::overwrite_existing);
  installerFolder_ = folder;
}

void InstallerRig::takeHotSyncOffSearchPath() {
  SetEnvironmentValue(kLibrarySearchVariable, saved_[kLibrarySearchVariable]);
}

// The bookmark is added only once the handheld's init has exited with 0; the Favorites folder is
// merely created.
bool InstallerRig::prepareHotSync() const {
  fs::create_directories(handheld());
  fs::create_directories(favorites());
  return hotsync({"handheld", "init", handheld()}).exitCode == 0 &&
         hotsync({"handheld", "add", handheld(), "News", "Debian", "https://www.debian.org/"})
                 .exitCode == 0;
}

ProgramResult InstallerRig::hotsync(std::vector<std::string> words) const {
  // The data folder goes ahead of the command: {"handheld", "init", x} is run as {"--data",
  // dataFolder(), "handheld", "init", x}.
  words.insert(words.begin(), {"--data", dataFolder()});
  return RunProgram(hotSyncFolder() + kSeparator + kHotSyncProgram, words, temp.path());
}

#if defined(_WIN32)
// The words are ignored here and no output is captured: only the exit code is filled in.
ProgramResult InstallerRig::runInstaller(const std::vector<std::string> &) const {
  ProgramResult result;
  std::string program = installerFolder_ + kSeparator + kInstallerProgram;
  // Quoted because the program's name has spaces, at which its command line would otherwise be
  // split.
  std::string line = "\"" + program + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      packageFolder().c_str(), &startup, &process))
    return result;
  // Bounds the wait to 60 seconds, so that an installer waiting for input does not hang the tests;
  // 99 is the exit code passed when ending it.
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.exitCode = static_cast<int>(code);
  return result;
}
#else
// Output goes to files rather than pipes, so a long output cannot block the installer while the
// parent waits for its end.
ProgramResult InstallerRig::runInstaller(const std::vector<std::string> &words) const {
  std::string program = installerFolder_ + kSeparator + kInstallerProgram;
  std::string out = temp / "installer.out", err = temp / "installer.err";
  // These pointers borrow the text of program and words, which both outlive the call; execv needs
  // the null that ends the list.
  std::vector<char *> argv = {const_cast<char *>(program.c_str())};
  for (const std::string &word : words)
    argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // Reading standard input meets end of file at once instead of waiting for the terminal.
    int in = open("/dev/null", O_RDONLY);
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || outFd < 0 || errFd < 0 || chdir(packageFolder().c_str()) != 0)
      _exit(127);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process, which exit would run and flush a second time.
    _exit(127);
  }
  ProgramResult result;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return result;
  // An installer that exits with 3 gives 3; one ended by a signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadWholeFile(out);
  result.err = ReadWholeFile(err);
  return result;
}
#endif
