// The Conduit Manager stand-in: the registration operations by ordinal (CONDMGR.def), as the
// installer and the host call them (api/conduit_manager.h). Every operation returns 0 or
// one of the codes there and below; the registrations live in the data folder
// (host_environment.h), which must exist: a HotSync Manager that has never run is not installed.
#pragma once

#include <cstdint>

#include "api/conduit_manager.h"

// The operations and the codes the installer tells apart; these are the rest.
constexpr int32_t kCondMgrOk = 0;
constexpr int32_t kCondMgrErrBadArgument = -1001;   // a null pointer, or a text that cannot be kept
constexpr int32_t kCondMgrErrUnableToWrite = -1004; // a change could not be written
constexpr int32_t kCondMgrErrBufferTooSmall = -1010; // *size is set to the size needed
constexpr int32_t kCondMgrErrBadIndex = -1011;       // no registration at that index

// For tests: WEBTRAY_CONDMGR_FAILURES="48:-1004,65:-1010" makes every call of ordinal 48 answer
// -1004 and of ordinal 65 answer -1010, doing nothing else. Read at every call, so that a
// program started with it fails as told.
constexpr const char *kInjectedFailuresVariable = "WEBTRAY_CONDMGR_FAILURES";
