// Stand-ins for the ports whose real adapters come later, kept together so
// they are easy to swap: no sound resources, a player and a speaker that make
// no sound (the tune's length still passes on a real clock), a print dialog
// that is always cancelled and no program-group server.
#pragma once

#include <cstdint>

#include "help/DdePort.h"
#include "print/PrinterPort.h"
#include "voice/Ports.h"

namespace mixora::qt {

class NoSounds : public ResourceModule {
 public:
  ResourceHandle Find(const char*, const char*) override { return kNoResource; }
  LoadedResource Load(ResourceHandle) override { return kNotLoaded; }
  LockedData Lock(LoadedResource) override { return {}; }
  void Unlock(LoadedResource) override {}
  void Free(LoadedResource) override {}
};

class SilentPlayer : public SoundPlayer {
 public:
  void PlaySync(const void*, uint32_t, uint16_t) override {}
};

class SilentSpeaker : public Speaker {
 public:
  void Sound(int16_t, uint16_t, int32_t) override {}
  void Silence() override {}
  void Pause(int32_t) override {}
};

// Milliseconds of a monotonic clock; waiting sleeps (it does not spin).
class SteadyClock : public Clock {
 public:
  int32_t NowMs() override;
  void WaitUntil(int32_t targetMs) override;
};

class CancelledPrinter : public Printer {
 public:
  PrinterDevice* PrintDlg(uint32_t) override { return nullptr; }
  void DeleteDC(PrinterDevice*) override {}
};

class NoDdeServer : public DdeClient {
 public:
  void Initialize(DdeInstance* instance, uint32_t) override { *instance = 1; }
  DdeString CreateStringHandle(DdeInstance, const char*, uint16_t) override { return 1; }
  DdeConversation Connect(DdeInstance, DdeString, DdeString) override { return 0; }
  uint32_t ClientTransaction(const char*, uint32_t, DdeConversation, uint16_t, uint16_t, uint32_t,
                             uint32_t* status) override {
    if (status != nullptr) *status = 0;
    return 0;
  }
  void Disconnect(DdeConversation) override {}
  void FreeStringHandle(DdeInstance, DdeString) override {}
  void Uninitialize(DdeInstance) override {}
};

}  // namespace mixora::qt
