// The DDE client library as the program-group command uses it. Handles are
// 32-bit values; 0 means none.
#pragma once

#include <cstdint>

namespace mixora {

inline constexpr uint32_t APPCMD_CLIENTONLY = 0x00000010;
inline constexpr uint16_t CP_WINANSI = 1004;
inline constexpr uint16_t CF_TEXT = 1;
inline constexpr uint16_t XTYP_EXECUTE = 0x4050;

using DdeInstance = uint32_t;
using DdeString = uint32_t;
using DdeConversation = uint32_t;

class DdeClient {
 public:
  virtual ~DdeClient() = default;
  // Stores the new instance identifier in *instance (left 0 on failure).
  virtual void Initialize(DdeInstance* instance, uint32_t flags) = 0;
  virtual DdeString CreateStringHandle(DdeInstance instance, const char* text, uint16_t codePage) = 0;
  // A conversation with the server of that service and topic, or 0 when none answers.
  virtual DdeConversation Connect(DdeInstance instance, DdeString service, DdeString topic) = 0;
  // An execute transaction of `length` bytes (the terminating NUL included).
  // Non-zero when the server carried the command out within the time-out.
  virtual uint32_t ClientTransaction(const char* data, uint32_t length, DdeConversation conversation,
                                     uint16_t format, uint16_t type, uint32_t timeoutMs,
                                     uint32_t* status) = 0;
  virtual void Disconnect(DdeConversation conversation) = 0;
  virtual void FreeStringHandle(DdeInstance instance, DdeString handle) = 0;
  virtual void Uninitialize(DdeInstance instance) = 0;
};

}  // namespace mixora
