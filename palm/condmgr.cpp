// The Conduit Manager stand-in's operations over the registrations file of the data folder.
// Every call reads the file afresh and a change rewrites it whole, so that the installer and
// the host, separate programs, always see one another's registrations.
#include "palm/condmgr.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "palm/host_environment.h"
#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/module.h"
#include "platform/path.h"

namespace {

#if defined(_WIN32)
constexpr const char *kHotSyncProgramName = "hotsync.exe";
#else
constexpr const char *kHotSyncProgramName = "hotsync";
#endif

// The longest text a setting keeps.
constexpr size_t kMaxSettingLength = 2047;

// The code that the test's environment tells ordinal to answer (kInjectedFailuresVariable), or
// 0 when it answers as itself.
int32_t InjectedFailure(int ordinal) {
  std::string failures = EnvironmentValue(kInjectedFailuresVariable);
  for (size_t at = 0; at < failures.size();) {
    size_t end = failures.find(',', at);
    std::string entry = failures.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? failures.size() : end + 1;
    size_t colon = entry.find(':');
    if (colon == std::string::npos || std::atoi(entry.c_str()) != ordinal)
      continue;
    return static_cast<int32_t>(std::atol(entry.c_str() + colon + 1));
  }
  return kCondMgrOk;
}

// The registrations of the data folder, loaded for one operation.
struct Store {
  std::string file;
  std::vector<Registration> registrations;
};

// Loads the store: kCondMgrErrNotInstalled when there is no data folder or its registrations
// file cannot be read.
int32_t LoadStore(Store &store) {
  std::string folder = HotSyncDataFolder();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(PathFromAnsi(folder), error))
    return kCondMgrErrNotInstalled;
  store.file = folder + kPathSeparator + kRegistrationsFileName;
  std::string reason;
  if (!LoadRegistrations(store.file, store.registrations, reason))
    return kCondMgrErrNotInstalled;
  return kCondMgrOk;
}

// kCondMgrOk for a creator that names a registration the store may hold.
int32_t CheckCreator(const char *creator) {
  if (!creator)
    return kCondMgrErrBadArgument;
  return IsValidCreator(creator) ? kCondMgrOk : kCondMgrErrBadCreator;
}

// Loads the store and finds the registration of creator in it.
int32_t FindInStore(const char *creator, Store &store, Registration *&registration) {
  if (int32_t result = CheckCreator(creator))
    return result;
  if (int32_t result = LoadStore(store))
    return result;
  registration = FindRegistration(store.registrations, creator);
  return registration ? kCondMgrOk : kCondMgrErrNotFound;
}

// Applies change to the registration of creator and writes the store.
template <typename Change> int32_t ChangeRegistration(const char *creator, Change change) {
  Store store;
  Registration *registration = nullptr;
  if (int32_t result = FindInStore(creator, store, registration))
    return result;
  change(*registration);
  return SaveRegistrations(store.file, store.registrations) ? kCondMgrOk : kCondMgrErrUnableToWrite;
}

// Sets one text setting of creator's registration.
int32_t SetTextSetting(const char *creator, const char *value, std::string Registration::*setting) {
  if (int32_t result = CheckCreator(creator))
    return result;
  if (!value || std::strlen(value) > kMaxSettingLength || !IsStorableText(value))
    return kCondMgrErrBadArgument;
  return ChangeRegistration(creator, [&](Registration &r) { r.*setting = value; });
}

// Copies text and its NUL into buffer of *size bytes; kCondMgrErrBufferTooSmall, with *size set
// to the size needed, when it does not fit.
int32_t CopyOut(const std::string &text, char *buffer, int32_t *size) {
  if (!buffer || !size)
    return kCondMgrErrBadArgument;
  if (*size < 0 || static_cast<size_t>(*size) < text.size() + 1) {
    *size = static_cast<int32_t>(text.size() + 1);
    return kCondMgrErrBufferTooSmall;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return kCondMgrOk;
}

// The folder of this library with a trailing separator; empty when it cannot be found.
std::string FolderOfThisLibrary() {
  std::string path = ModuleFilePath(reinterpret_cast<const void *>(&FolderOfThisLibrary));
#if !defined(_WIN32)
  // Natively the folder that the library's file really is in, past any link to it.
  std::error_code error;
  path = AnsiFromPath(std::filesystem::canonical(PathFromAnsi(path), error));
  if (error)
    return {};
#endif
  return FolderOfPath(path);
}

} // namespace

extern "C" {

int32_t HOTSYNC_CALL CountConduits() {
  if (int32_t injected = InjectedFailure(4))
    return injected;
  Store store;
  if (int32_t result = LoadStore(store))
    return result;
  return static_cast<int32_t>(store.registrations.size());
}

int32_t HOTSYNC_CALL GetConduitCreator(int32_t index, char *creator, int32_t *size) {
  if (int32_t injected = InjectedFailure(10))
    return injected;
  if (!creator || !size)
    return kCondMgrErrBadArgument;
  Store store;
  if (int32_t result = LoadStore(store))
    return result;
  if (index < 0 || static_cast<size_t>(index) >= store.registrations.size())
    return kCondMgrErrBadIndex;
  return CopyOut(store.registrations[index].creator, creator, size);
}

int32_t HOTSYNC_CALL SetConduitPriority(const char *creator, int32_t priority) {
  if (int32_t injected = InjectedFailure(40))
    return injected;
  return ChangeRegistration(creator, [&](Registration &r) { r.priority = priority; });
}

int32_t HOTSYNC_CALL SetConduitLibrary(const char *creator, const char *library) {
  if (int32_t injected = InjectedFailure(46))
    return injected;
  return SetTextSetting(creator, library, &Registration::library);
}

int32_t HOTSYNC_CALL SetConduitName(const char *creator, const char *name) {
  if (int32_t injected = InjectedFailure(48))
    return injected;
  return SetTextSetting(creator, name, &Registration::name);
}

int32_t HOTSYNC_CALL SetConduitRemoteDb(const char *creator, const char *remoteDb) {
  if (int32_t injected = InjectedFailure(50))
    return injected;
  return SetTextSetting(creator, remoteDb, &Registration::remoteDb);
}

int32_t HOTSYNC_CALL SetConduitFolder(const char *creator, const char *folder) {
  if (int32_t injected = InjectedFailure(54))
    return injected;
  if (int32_t result = CheckCreator(creator))
    return result;
  if (!folder || !IsPlainFileName(folder))
    return kCondMgrErrBadArgument;
  return SetTextSetting(creator, folder, &Registration::folder);
}

int32_t HOTSYNC_CALL SetConduitTitle(const char *creator, const char *title) {
  if (int32_t injected = InjectedFailure(56))
    return injected;
  return SetTextSetting(creator, title, &Registration::title);
}

int32_t HOTSYNC_CALL SetConduitLocalFile(const char *creator, const char *localFile) {
  if (int32_t injected = InjectedFailure(63))
    return injected;
  if (int32_t result = CheckCreator(creator))
    return result;
  // The conduit appends it to its folder: it must stay there.
  if (!localFile || !IsPlainFileName(localFile))
    return kCondMgrErrBadArgument;
  return SetTextSetting(creator, localFile, &Registration::localFile);
}

int32_t HOTSYNC_CALL RemoveCreator(const char *creator) {
  if (int32_t injected = InjectedFailure(65))
    return injected;
  Store store;
  Registration *registration = nullptr;
  if (int32_t result = FindInStore(creator, store, registration))
    return result;
  store.registrations.erase(store.registrations.begin() +
                            (registration - store.registrations.data()));
  return SaveRegistrations(store.file, store.registrations) ? kCondMgrOk
                                                            : kCondMgrErrUnableToDelete;
}

int32_t HOTSYNC_CALL RegisterCreator(const char *creator, int32_t type) {
  if (int32_t injected = InjectedFailure(67))
    return injected;
  if (int32_t result = CheckCreator(creator))
    return result;
  Store store;
  if (int32_t result = LoadStore(store))
    return result;
  if (FindRegistration(store.registrations, creator))
    return kCondMgrErrAlreadyRegistered;
  Registration registration;
  registration.creator = creator;
  registration.type = type;
  store.registrations.push_back(registration);
  return SaveRegistrations(store.file, store.registrations) ? kCondMgrOk : kCondMgrErrUnableToWrite;
}

int32_t HOTSYNC_CALL GetHotSyncProgramPath(char *path, int32_t *size) {
  if (int32_t injected = InjectedFailure(90))
    return injected;
  if (!path || !size)
    return kCondMgrErrBadArgument;
  std::string folder = FolderOfThisLibrary();
  if (folder.empty())
    return kCondMgrErrNotInstalled;
  std::string program = folder + kHotSyncProgramName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathFromAnsi(program), error))
    return kCondMgrErrNotInstalled;
  return CopyOut(program, path, size);
}

} // extern "C"
