// The twelve Conduit Manager operations (CONDMGR.dll) as the installer calls them. On Windows
// the installer takes them by the ordinals of api/CONDMGR.def from the library it loads itself;
// natively they come from the stand-in shared library of palm/. Every operation returns a 32-bit
// signed result; the creator is always a NUL-terminated text of four characters.
#pragma once

#include <cstdint>

#include "api/sync_manager.h" // HOTSYNC_CALL

// The results the installer tells apart.
constexpr int32_t kCondMgrErrUnableToDelete = -1002;    // the removal could not be written
constexpr int32_t kCondMgrErrNotFound = -1003;          // no registration of that creator
constexpr int32_t kCondMgrErrAlreadyRegistered = -1005; // the creator is registered already
constexpr int32_t kCondMgrErrNotInstalled = -1006;      // no HotSync software (its registry)
constexpr int32_t kCondMgrErrBadCreator = -1012;        // not a creator of four characters

extern "C" {

// Ordinal 4. The number of registered conduits, or kCondMgrErrNotInstalled.
int32_t HOTSYNC_CALL CountConduits();
// Ordinal 10. The creator of the registration at index (0-based) into creator: four
// characters and a NUL, *size at least 5.
int32_t HOTSYNC_CALL GetConduitCreator(int32_t index, char *creator, int32_t *size);
// Ordinal 40. The registration's numeric setting, its priority.
int32_t HOTSYNC_CALL SetConduitPriority(const char *creator, int32_t priority);
// Ordinal 46. The conduit library: a file name in HotSync Manager's folder, or a path.
int32_t HOTSYNC_CALL SetConduitLibrary(const char *creator, const char *library);
// Ordinal 48. The name shown to the user.
int32_t HOTSYNC_CALL SetConduitName(const char *creator, const char *name);
// Ordinal 50. The handheld's main database, handed to the conduit as remoteDbName.
int32_t HOTSYNC_CALL SetConduitRemoteDb(const char *creator, const char *remoteDb);
// Ordinal 54. The conduit's folder inside each user's folder: a plain file name.
int32_t HOTSYNC_CALL SetConduitFolder(const char *creator, const char *folder);
// Ordinal 56. The title.
int32_t HOTSYNC_CALL SetConduitTitle(const char *creator, const char *title);
// Ordinal 63. The conduit's main file inside its folder, handed to the conduit as
// localFileName: a plain file name.
int32_t HOTSYNC_CALL SetConduitLocalFile(const char *creator, const char *localFile);
// Ordinal 65. Removes the registration of creator.
int32_t HOTSYNC_CALL RemoveCreator(const char *creator);
// Ordinal 67. Registers creator with the given type and empty settings.
int32_t HOTSYNC_CALL RegisterCreator(const char *creator, int32_t type);
// Ordinal 90. The full path of HotSync Manager's program into path; *size is the buffer's size.
int32_t HOTSYNC_CALL GetHotSyncProgramPath(char *path, int32_t *size);

} // extern "C"
