// The recordings built into the program: one spoken RIFF WAVE image for each
// letter A-Z, each digit 0-9 and the words PLUS, MINUS, TIMES, DIVIDED and
// EQUALS, found by the names the spoken prompt asks for.
#pragma once

#include "voice/Ports.h"

namespace mixora {

// The resource type name of every recording.
inline constexpr const char* kRecordingType = "WAVE";

// The program's own resources as a ResourceModule over the 46 names "IDW_A" to
// "IDW_Z", "IDW_0" to "IDW_9", "IDW_PLUS", "IDW_MINUS", "IDW_TIMES",
// "IDW_DIVIDED", "IDW_EQUALS" and the sign names "IDW_+", "IDW_-", "IDW_*",
// "IDW_/" and "IDW_=", which give the same bytes as their words. Names and the
// type "WAVE" are matched exactly (upper case). The data is part of the
// executable: loading never fails for a found recording, and unlocking and
// freeing release nothing. Handles it never gave are refused.
class BuiltInRecordings final : public ResourceModule {
 public:
  ResourceHandle Find(const char* name, const char* type) override;
  LoadedResource Load(ResourceHandle resource) override;
  LockedData Lock(LoadedResource loaded) override;
  void Unlock(LoadedResource loaded) override;
  void Free(LoadedResource loaded) override;
};

}  // namespace mixora
