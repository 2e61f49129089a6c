// In-memory stand-ins for the voice ports, for tests and the scenario runner.
// They keep a record of every call and offer observer hooks that see each
// event as it happens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "voice/Ports.h"

namespace mixora::testing {

// A set of named sound resources that is also the player of their images, so
// that one ordered log shows the resource calls and the plays together.
//
// Log lines, one per call:
//   "find NAME"            (whether found or not: see lookups())
//   "load NAME"  "lock NAME"  "unlock NAME"  "free NAME"
//   "play NAME FLAGS"      (NAME of the resource whose image was passed,
//                           "null" for a null pointer, "?" for any other)
// A call with a handle the bank never gave, or one already freed, logs NAME as
// "?" and counts as a misuse.
class MemorySoundBank final : public ResourceModule, public SoundPlayer {
 public:
  struct Lookup {
    std::string name;
    std::string type;
    bool found;
  };
  struct Play {
    std::string name;  // as in the log
    const void* data;
    uint32_t size;
    uint16_t flags;
  };

  // Adds (or replaces) the resource `name` of `type` holding `image`.
  void Add(const std::string& name, std::vector<uint8_t> image, const std::string& type = "WAVE");
  // Adds the program's 46 recording names (IDW_A..IDW_Z, IDW_0..IDW_9, the
  // five words and their five signs), each a short silent RIFF WAVE image;
  // a sign's image has the same bytes as its word's.
  void AddStandardSet();
  // Makes loading, or locking, of the named resource fail from now on.
  void FailLoad(const std::string& name);
  void FailLock(const std::string& name);

  // The image stored under `name` (empty when there is none).
  const std::vector<uint8_t>& Image(const std::string& name) const;

  const std::vector<std::string>& log() const { return log_; }
  const std::vector<Lookup>& lookups() const { return lookups_; }
  const std::vector<Play>& plays() const { return plays_; }
  // Loaded and not yet freed; locked and not yet unlocked.
  int LoadedNow() const;
  int LockedNow() const;
  int misuses() const { return misuses_; }
  void ClearRecord();

  // Called by Find with the name looked up and whether it was found.
  std::function<void(const std::string& name, bool found)> onLookup;

  ResourceHandle Find(const char* name, const char* type) override;
  LoadedResource Load(ResourceHandle resource) override;
  LockedData Lock(LoadedResource loaded) override;
  void Unlock(LoadedResource loaded) override;
  void Free(LoadedResource loaded) override;
  void PlaySync(const void* image, uint32_t size, uint16_t flags) override;

 private:
  struct Entry {
    std::string name;
    std::string type;
    std::vector<uint8_t> image;
    bool failLoad = false;
    bool failLock = false;
  };
  struct Loading {
    size_t entry;
    bool locked = false;
    bool freed = false;
  };

  Entry* EntryNamed(const std::string& name);
  // The live loading of a handle, or null (then counted as a misuse).
  Loading* LiveLoading(LoadedResource loaded);
  const std::string& NameOf(const Loading* loading) const;

  std::vector<Entry> entries_;
  std::vector<Loading> loadings_;
  std::vector<std::string> log_;
  std::vector<Lookup> lookups_;
  std::vector<Play> plays_;
  int misuses_ = 0;
};

// A clock whose time moves only when told to, or when someone waits on it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int32_t startMs = 0) : now_(startMs) {}

  int32_t NowMs() override { return now_; }
  // Moves the time forward to the target; a past target changes nothing.
  void WaitUntil(int32_t targetMs) override;
  // Moves the time forward by ms (not past the largest value).
  void Advance(int32_t ms);
  int waits() const { return waits_; }

 private:
  int32_t now_;
  int waits_ = 0;
};

// A speaker that records its tones and pauses with the clock's times.
class MemorySpeaker final : public Speaker {
 public:
  struct Event {
    bool pause;          // a Pause; otherwise a sounding tone
    int32_t startMs;     // the clock at Sound or Pause
    int16_t frequency;   // 0 for a pause
    uint16_t divisor;    // 0 for a pause
    int32_t durationMs;  // as announced by Sound or Pause
    int32_t elapsedMs;   // clock at Silence minus startMs; -1 until then, and for a pause
  };

  explicit MemorySpeaker(Clock& clock) : clock_(clock) {}

  const std::vector<Event>& events() const { return events_; }
  bool sounding() const { return sounding_; }
  // Sound while sounding, or Silence while silent.
  int misuses() const { return misuses_; }
  void ClearRecord() { events_.clear(); }

  // Called at Sound and at Pause with the event just begun: what the runner
  // prints as "@T tone FREQ MS" or "@T pause MS", T being startMs.
  std::function<void(const Event&)> onEvent;

  void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) override;
  void Silence() override;
  void Pause(int32_t ms) override;

 private:
  Clock& clock_;
  std::vector<Event> events_;
  bool sounding_ = false;
  int misuses_ = 0;
};

}  // namespace mixora::testing
