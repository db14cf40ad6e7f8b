// The Conduit Manager operations as the installer calls them: one table of the twelve. On Windows
// the installer loads CONDMGR.dll itself and takes them by ordinal, so that it starts on a
// machine where no Conduit Manager can be found and says so; natively they are the stand-in's,
// linked by name.
#pragma once

#include "api/conduit_manager.h"

struct ConduitManagerCalls {
  decltype(&CountConduits) countConduits = nullptr;                 // ordinal 4
  decltype(&GetConduitCreator) getConduitCreator = nullptr;         // 10
  decltype(&SetConduitPriority) setConduitPriority = nullptr;       // 40
  decltype(&SetConduitLibrary) setConduitLibrary = nullptr;         // 46
  decltype(&SetConduitName) setConduitName = nullptr;               // 48
  decltype(&SetConduitRemoteDb) setConduitRemoteDb = nullptr;       // 50
  decltype(&SetConduitFolder) setConduitFolder = nullptr;           // 54
  decltype(&SetConduitTitle) setConduitTitle = nullptr;             // 56
  decltype(&SetConduitLocalFile) setConduitLocalFile = nullptr;     // 63
  decltype(&RemoveCreator) removeCreator = nullptr;                 // 65
  decltype(&RegisterCreator) registerCreator = nullptr;             // 67
  decltype(&GetHotSyncProgramPath) getHotSyncProgramPath = nullptr; // 90
};

// The operations of the Conduit Manager library, which stays loaded until the program ends. On
// Windows CONDMGR.dll is looked for by its full path in the installer's own folder (where a
// package may ship it beside the installer), then on the system's search path without the
// working directory (platform/module.h); null when none loads or the one that loads lacks any of
// the twelve ordinals. Natively never null.
const ConduitManagerCalls *LoadConduitManager();
