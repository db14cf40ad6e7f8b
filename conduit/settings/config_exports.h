// The configuration exports that HotSync Manager calls when the user configures the conduit.
#pragma once

#include <cstdint>

#include "api/config_records.h"
#include "api/sync_manager.h" // HOTSYNC_CALL

extern "C" {
// Opens the HotSync action dialog alone on record's current action. Writes preference kind 0
// on entry; on OK the chosen sync action and kind 1 (make default) or 2. 0 for OK, -1 otherwise.
int32_t HOTSYNC_CALL ConfigureConduit(PreferenceRecord *record);

// Opens the settings window (the Favorites folders and "Sync Settings") for record's user, or,
// when the Favorites folder cannot be used, a warning and the action dialog alone. On OK writes
// the chosen sync action and the preference kind into record; 0 for OK, -1 otherwise. Bad
// calls, tested in this order before anything is shown: null record 4212, null size 4216, size
// other than 352 4218, kind other than 0 4217, format version other than 1 4219; a failed name
// request answers GetConduitInfo's code.
int32_t HOTSYNC_CALL CfgConduit(int32_t kind, ConfigurationRecord *record,
                                const uint32_t *recordSize);
}

// The ConduitInfoRequest that CfgConduit builds from record: the user's name copied up to and
// including its NUL, and never more than its field, so the copy always ends within it.
ConduitInfoRequest MakeConduitInfoRequest(const ConfigurationRecord &record);
