// The installer's steps over the Conduit Manager's operations, with the texts it shows.
#include "installer/installer.h"

#include <cstring>

#include "installer/library_copy.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/path.h"

#if defined(_WIN32)
// Installs or removes the conduit in two halves, a registration held by the Conduit Manager and a
// library file in HotSync Manager's folder, and speaks to the user through the prompts it is
// handed. RunChosenAction leads into InstallConduit or UninstallConduit and turns the result into
// an exit code. Both find the file's place with FindHotSyncFolder, but installing looks for the
// folder before it touches the registration, and removing looks for it afterwards. Nothing is
// remembered here between calls, so IsConduitRegistered asks the Conduit Manager afresh.
const char *const kLibraryFileName = "Web Tray.dll";
#else
const char *const kLibraryFileName = "Web Tray.so";
#endif

namespace {

constexpr const char *kCreator = "WTRY";
// The registration's library, as HotSync Manager loads it (natively the host takes the ".so").
constexpr const char *kRegisteredLibrary = "Web Tray.dll";
constexpr int32_t kPathBufferSize = 2048;

void ShowError(const InstallerPrompts &prompts, const std::string &text) {
  prompts.show({text, MessageIcon::Error, true, ""});
}

// The text of the removal's result, or empty for a result above -1000.
std::string RemovalMessage(int32_t result) {
  switch (result) {
  case kCondMgrErrBadCreator:
    return "Invalid creator ID";
  case kCondMgrErrNotInstalled:
    return "Error accessing registry";
  case kCondMgrErrNotFound:
    return "Conduit not found";
  case kCondMgrErrUnableToDelete:
    return "Unable to delete";
  default:
    // A result with no text of its own shows its number, so -1005 gives "Error -1005". The empty
    // text is what UninstallConduit takes as leave to go on to the file.
    return result <= -1000 ? "Error " + std::to_string(result) : std::string();
  }
}

// HotSync Manager's folder, up to and including the last separator of its program's path;
// false when the Conduit Manager has no path, or one without a folder.
bool FindHotSyncFolder(const ConduitManagerCalls &manager, std::string &folder) {
  char path[kPathBufferSize] = "";
  int32_t size = kPathBufferSize;
  if (manager.getHotSyncProgramPath(path, &size) != 0)
    return false;
  path[kPathBufferSize - 1] = '\0';
  const char *separator = std::strrchr(path, kPathSeparator);
  if (separator == nullptr)
    return false;
  folder.assign(path, static_cast<size_t>(separator + 1 - path));
  return true;
}

// The path of the file name in the working directory, for a message.
std::string WorkingDirectoryPath(const char *name) {
  char folder[kPathBufferSize] = "";
  if (!GetWorkingDirectory(folder, sizeof folder))
    return name;
  std::string path = folder;
  if (!path.empty() && path.back() != kPathSeparator)
    path += kPathSeparator;
  return path + name;
}

// The library that an install copies: the one in the working directory, as the installer has
// always taken it, else the one beside the installer's own program (natively, where an install
// of the host puts both), so that the installer works from wherever it is started.
std::string LibraryToInstall() {
  std::string inWorkingDirectory = WorkingDirectoryPath(kLibraryFileName);
  if (PathExists(kLibraryFileName))
    return inWorkingDirectory;
  std::string folder = ProgramFolder();
  if (folder.empty())
    return inWorkingDirectory;
  std::string besideProgram = folder + kLibraryFileName;
  return PathExists(besideProgram.c_str()) ? besideProgram : inWorkingDirectory;
}

// Writes the registration's settings in their order; the first nonzero result, or 0.
int32_t WriteSettings(const ConduitManagerCalls &manager) {
  if (int32_t result = manager.setConduitPriority(kCreator, 4))
    return result;
  if (int32_t result = manager.setConduitLibrary(kCreator, kRegisteredLibrary))
    return result;
  if (int32_t result = manager.setConduitName(kCreator, "Web Tray"))
    return result;
  if (int32_t result = manager.setConduitRemoteDb(kCreator, "WebTrayDBMain"))
    return result;
  if (int32_t result = manager.setConduitFolder(kCreator, "Web Tray"))
    return result;
  if (int32_t result = manager.setConduitTitle(kCreator, "Web Tray favorites synchronizer"))
    return result;
  return manager.setConduitLocalFile(kCreator, "WebTray.txt");
}

} // namespace

const ConduitManagerCalls *CheckHotSyncInstalled(const InstallerPrompts &prompts) {
  const ConduitManagerCalls *manager = LoadConduitManager();
  if (manager != nullptr && manager->countConduits() != kCondMgrErrNotInstalled)
    return manager;
  ShowError(prompts, "HotSync software must be installed !");
  return nullptr;
}

bool IsConduitRegistered(const ConduitManagerCalls &manager) {
  int32_t count = manager.countConduits();
  for (int32_t index = 0; index < count; ++index) {
    char creator[5] = "";
    int32_t size = sizeof creator;
    manager.getConduitCreator(index, creator, &size);
    creator[4] = '\0';
    if (std::strcmp(creator, kCreator) == 0)
      return true;
    count = manager.countConduits();
  }
  return false;
}

int32_t InstallConduit(const ConduitManagerCalls &manager, const InstallerPrompts &prompts) {
  constexpr const char *kUnableToInstall = "Unable to install conduit !";
  std::string folder;
  if (!FindHotSyncFolder(manager, folder)) {
    ShowError(prompts, kUnableToInstall);
    return -1;
  }
  int32_t registered = manager.registerCreator(kCreator, 0);
  if (registered == kCondMgrErrAlreadyRegistered &&
      !prompts.askOkCancel("Conduit already installed.\nReinstall ?"))
    return -1;
  if (registered != 0 && registered != kCondMgrErrAlreadyRegistered) {
    ShowError(prompts, kUnableToInstall);
    return -1;
  }
  if (WriteSettings(manager) != 0) {
    ShowError(prompts, kUnableToInstall);
    return -1;
  }
  std::string source = LibraryToInstall();
  std::string target = folder + kLibraryFileName, why;
  // Run in HotSync Manager's folder, or from beside its copy there: in place already.
  if (IsSameFile(source.c_str(), target.c_str()))
    return 0;
  switch (CopyLibraryFile(source, target, &why)) {
  case CopyResult::Copied:
    return 0;
  case CopyResult::OutOfMemory:
    ShowError(prompts, "Out of memory !");
    return -13;
  case CopyResult::Failed:
    break;
  }
  prompts.show({std::string("Unable to copy ") + kLibraryFileName + " file !", MessageIcon::Error,
                true, "from " + source + " to " + target + ": " + why});
  return -14;
}

int32_t UninstallConduit(const ConduitManagerCalls &manager, const InstallerPrompts &prompts,
                         std::string *kept) {
  int32_t removed = manager.removeCreator(kCreator);
  std::string message = RemovalMessage(removed);
  if (!message.empty()) {
    prompts.show({message, MessageIcon::Information, true, ""});
    return -1;
  }
  std::string notDeleted = std::string(kLibraryFileName) + " file could not be deleted";
  std::string folder;
  if (!FindHotSyncFolder(manager, folder)) {
    prompts.show({notDeleted, MessageIcon::None, true, ""});
    return -1;
  }
  std::string installed = folder + kLibraryFileName;
  // Deleting the library that installs copy from would leave nothing to install again.
  if (IsSameFile(installed.c_str(), LibraryToInstall().c_str())) {
    if (kept)
      *kept = installed + " is kept: it is the library that an install copies from";
    return 0;
  }
  if (!DeleteFilePath(installed.c_str())) {
    prompts.show({notDeleted, MessageIcon::None, true, ""});
    return -1;
  }
  return 0;
}

int RunChosenAction(const ConduitManagerCalls &manager, int32_t action,
                    const InstallerPrompts &prompts) {
  if (action == kActionInstall) {
    if (InstallConduit(manager, prompts) != 0)
      return 1;
    prompts.show({"Web Tray Conduit was successfuly installed\nPlease (re)start HotSync Manager",
                  MessageIcon::Information, false, ""});
    return 0;
  }
  std::string kept;
  if (UninstallConduit(manager, prompts, &kept) == 0) {
    prompts.show(
        {"Web Tray Conduit was successfuly uninstalled", MessageIcon::Information, false, kept});
    return 0;
  }
  prompts.show({"Web Tray Conduit was NOT successfuly uninstalled", MessageIcon::Error, true, ""});
  return 1;
}
