// The records that HotSync Manager and the conduit's configuration exports exchange, and the
// result codes of HotSync's own argument checks. Packed; the 32-bit layouts are fixed by
// HotSync Manager and asserted below.
#pragma once

#include <cstddef>
#include <cstdint>

// HotSync's argument-check results of GetConduitInfo and CfgConduit.
constexpr int32_t kConfigErrUnknownRequest = 0x1070; // 4208
constexpr int32_t kConfigErrNoOutput = 0x1071;       // 4209
constexpr int32_t kConfigErrBadOutputSize = 0x1073;  // 4211
constexpr int32_t kConfigErrNoInput = 0x1074;        // 4212: also CfgConduit's null record
constexpr int32_t kConfigErrBadInput = 0x1075;       // 4213
constexpr int32_t kConfigErrNoOutputSize = 0x1077;   // 4215
constexpr int32_t kConfigErrNoRecordSize = 0x1078;   // 4216
constexpr int32_t kConfigErrBadKind = 0x1079;        // 4217
constexpr int32_t kConfigErrBadRecordSize = 0x107A;  // 4218
constexpr int32_t kConfigErrBadVersion = 0x107B;     // 4219

// What the configuration exports answer for a dialog ended with OK, and otherwise.
constexpr int32_t kConfigConfirmed = 0;
constexpr int32_t kConfigCancelled = -1;

// The requests of GetConduitInfo.
constexpr int32_t kInfoRequestDisplayName = 0;
constexpr int32_t kInfoRequestMfcVersion = 1;
constexpr int32_t kInfoRequestDefaultAction = 2;

// Preference kinds handed back beside the action.
constexpr int32_t kPreferenceNone = 0;
constexpr int32_t kPreferencePermanent = 1;
constexpr int32_t kPreferenceTemporary = 2;

constexpr uint32_t kRecordFormatVersion = 1;
constexpr size_t kUserNameSize = 64;

#pragma pack(push, 1)

// What HotSync Manager hands ConfigureConduit; the conduit uses only the last two fields.
struct PreferenceRecord {
  uint8_t notUsed[516];
  int32_t preferenceKind; // out: 0 on entry, 1 or 2 on OK
  int32_t syncAction;     // in: the current action; out on OK: the chosen one
};

// What HotSync Manager hands CfgConduit.
struct ConfigurationRecord {
  uint32_t formatVersion; // must be 1
  uint32_t notRead;
  uint32_t creator;
  uint32_t userId;
  char userName[kUserNameSize]; // NUL-terminated when HotSync Manager keeps to its contract
  uint8_t notUsed[260];
  int32_t currentAction;
  int32_t chosenAction;   // written on OK only
  int32_t preferenceKind; // written on OK only
};

// The request CfgConduit builds to ask GetConduitInfo for the display name.
struct ConduitInfoRequest {
  uint32_t formatVersion; // 1
  uint32_t recordSize;    // 80
  uint32_t creator;
  uint32_t userId;
  char userName[kUserNameSize];
};

#pragma pack(pop)

static_assert(offsetof(PreferenceRecord, preferenceKind) == 516);
static_assert(offsetof(PreferenceRecord, syncAction) == 520);
static_assert(sizeof(PreferenceRecord) == 524);
static_assert(offsetof(ConfigurationRecord, formatVersion) == 0);
static_assert(offsetof(ConfigurationRecord, creator) == 8);
static_assert(offsetof(ConfigurationRecord, userId) == 12);
static_assert(offsetof(ConfigurationRecord, userName) == 16);
static_assert(offsetof(ConfigurationRecord, currentAction) == 340);
static_assert(offsetof(ConfigurationRecord, chosenAction) == 344);
static_assert(offsetof(ConfigurationRecord, preferenceKind) == 348);
static_assert(sizeof(ConfigurationRecord) == 352);
static_assert(offsetof(ConduitInfoRequest, recordSize) == 4);
static_assert(offsetof(ConduitInfoRequest, creator) == 8);
static_assert(offsetof(ConduitInfoRequest, userId) == 12);
static_assert(offsetof(ConduitInfoRequest, userName) == 16);
static_assert(sizeof(ConduitInfoRequest) == 80);
