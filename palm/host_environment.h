// Where the stand-in HotSync Manager keeps its data, and the environment that names it, for
// the host program and for the Conduit Manager library that other programs load.
#pragma once

#include <string>

#include "platform/environment.h"

// Names the data folder for every program that uses the stand-in (hotsync, the installer).
constexpr const char *kHotSyncDataVariable = "WEBTRAY_HOTSYNC_DATA";

// The data folder, without a trailing separator: $WEBTRAY_HOTSYNC_DATA when set; else on
// Windows %APPDATA%\webtray-hotsync; elsewhere $XDG_DATA_HOME/webtray-hotsync when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/webtray-hotsync. Empty when none
// of these can be determined.
std::string HotSyncDataFolder();

// The folder part of path, up to and including its last separator; empty when it has none.
std::string FolderOfPath(const std::string &path);
