// GetConduitName, GetConduitVersion and GetConduitInfo: stateless answers about the conduit.
#include "conduit/run/conduit_identity.h"

#include <cstring>

#include "api/config_records.h"
#include "conduit/run/module_context.h"

namespace {

// Zeroes size bytes of output and copies what fits of the conduit name before a NUL.
void CopyConduitName(char *output, uint32_t size) {
  if (size == 0)
    return;
  std::memset(output, 0, size);
  size_t length = std::strlen(kConduitDisplayName);
  if (length > size - 1)
    length = size - 1;
  std::memcpy(output, kConduitDisplayName, length);
}

// The input of a display-name request: only its format version and record size are read.
bool IsDisplayNameRequest(const void *input) {
  uint32_t head[2];
  std::memcpy(head, input, sizeof head);
  return head[0] == kRecordFormatVersion && head[1] == sizeof(ConduitInfoRequest);
}

void WriteValue(void *output, uint32_t value) {
  std::memcpy(output, &value, sizeof value);
}

} // namespace

extern "C" int32_t HOTSYNC_CALL GetConduitName(char *name, uint16_t size) {
  ModuleContext context;
  CopyConduitName(name, size);
  return 0;
}

extern "C" uint32_t HOTSYNC_CALL GetConduitVersion() {
  ModuleContext context;
  return kConduitVersion;
}

extern "C" int32_t HOTSYNC_CALL GetConduitInfo(int32_t request, const void *input, void *output,
                                               const uint32_t *size) {
  ModuleContext context;
  if (output == nullptr)
    return kConfigErrNoOutput;
  if (size == nullptr)
    return kConfigErrNoOutputSize;
  if (request == kInfoRequestDisplayName) {
    if (input == nullptr)
      return kConfigErrNoInput;
    if (!IsDisplayNameRequest(input))
      return kConfigErrBadInput;
    CopyConduitName(static_cast<char *>(output), *size);
    return 0;
  }
  if (request != kInfoRequestMfcVersion && request != kInfoRequestDefaultAction)
    return kConfigErrUnknownRequest;
  if (*size != sizeof(uint32_t))
    return kConfigErrBadOutputSize;
  WriteValue(output, request == kInfoRequestMfcVersion ? kConduitMfcVersion : 0);
  return 0;
}
