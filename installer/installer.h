// What the installer does, apart from how it shows it: the start-up check, the enumeration
// that decides whether "Uninstall" can be chosen, the two operations with their messages, and
// the outcome message. The Windows dialog program and the native terminal program both run it
// through InstallerPrompts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "installer/conduit_manager_calls.h"

// The icon of a message box.
enum class MessageIcon { None, Information, Error };

// One message for the user. failure marks the messages that report a failure, whatever their
// icon (the terminal writes those on stderr). detail, when there is one, says more: the paths
// and the system's reason of a failed copy. The terminal prints it on a line of its own after
// the text; the Windows dialog shows the text alone, as it always has.
struct InstallerMessage {
  std::string text;
  MessageIcon icon = MessageIcon::None;
  bool failure = false;
  std::string detail;
};

// How the installer talks to the user: show waits until the message is acknowledged;
// askOkCancel shows text with OK and Cancel and no icon, and is true for OK.
struct InstallerPrompts {
  std::function<void(const InstallerMessage &)> show;
  std::function<bool(const std::string &)> askOkCancel;
};

// The actions of the dialog's radio group, in its order.
constexpr int32_t kActionInstall = 0;
constexpr int32_t kActionUninstall = 1;

// The conduit library file of this platform: "Web Tray.dll" on Windows, natively "Web Tray.so"
// (the file that the host loads for a registered "Web Tray.dll").
extern const char *const kLibraryFileName;

// Start-up step 1: the Conduit Manager's operations (LoadConduitManager), or null, after
// telling the user, when no Conduit Manager library loads or it says that no HotSync software
// is installed. The operations below take what it returned.
const ConduitManagerCalls *CheckHotSyncInstalled(const InstallerPrompts &prompts);

// True when a registration of "WTRY" exists: the enumeration of ordinals 4 and 10.
bool IsConduitRegistered(const ConduitManagerCalls &manager);

// Registers "WTRY" with its settings and copies the library from the working directory (or,
// when it holds none, from the installer's own folder) into HotSync Manager's folder. 0 on success; -1 when the registration failed or the user declined
// to reinstall, -13 when there was no memory for the copy, -14 when the copy failed. Every
// failure has been told to the user.
int32_t InstallConduit(const ConduitManagerCalls &manager, const InstallerPrompts &prompts);

// Removes the registration of "WTRY" and the library from HotSync Manager's folder. 0 on
// success, -1 on any failure, which has been told to the user. The library is kept when it is
// the one an install copies from (the installer run in HotSync Manager's folder, as natively from
// the build's folder): kept then says so, for the outcome's detail.
int32_t UninstallConduit(const ConduitManagerCalls &manager, const InstallerPrompts &prompts,
                         std::string *kept = nullptr);

// Runs the chosen action and tells its outcome. The program's exit code: 0 on success, 1 on
// failure.
int RunChosenAction(const ConduitManagerCalls &manager, int32_t action,
                    const InstallerPrompts &prompts);
