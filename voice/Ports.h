// The platform services the voice logic uses: the program's built-in sound
// resources, a synchronous player of sound images in memory, the speaker and a
// millisecond clock. Real adapters live with the platform layer; in-memory
// stand-ins are in voice/testing/.
#pragma once

#include <cstdint>

namespace mixora {

// ---- Sound resources -------------------------------------------------------

// A resource found by name; the zero value means "no such resource".
enum class ResourceHandle : std::uintptr_t {};
// A resource's loaded data; the zero value means "could not be loaded".
enum class LoadedResource : std::uintptr_t {};

inline constexpr ResourceHandle kNoResource{};
inline constexpr LoadedResource kNotLoaded{};

// What locking a loaded resource gives: the data and its size in bytes, or a
// null pointer when it could not be locked.
struct LockedData {
  const void* data = nullptr;
  uint32_t size = 0;
};

// The resources built into the program, as one module's resource calls.
class ResourceModule {
 public:
  virtual ~ResourceModule() = default;

  // The resource of that name and type name, or kNoResource.
  virtual ResourceHandle Find(const char* name, const char* type) = 0;
  // Loads a found resource; kNotLoaded when that fails.
  virtual LoadedResource Load(ResourceHandle resource) = 0;
  // Pins the loaded data in memory until Unlock.
  virtual LockedData Lock(LoadedResource loaded) = 0;
  virtual void Unlock(LoadedResource loaded) = 0;
  // Releases the loaded data; the handle is dead afterwards.
  virtual void Free(LoadedResource loaded) = 0;
};

// Flags of SoundPlayer::PlaySync.
inline constexpr uint16_t kSoundMemory = 0x0004;     // the image is in memory
inline constexpr uint16_t kSoundNoDefault = 0x0002;  // never a default sound
inline constexpr uint16_t kSoundAsync = 0x0001;      // (the program never sets it)

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Plays a complete RIFF WAVE image held in memory and returns only when it
  // has ended. `image` may be null: then nothing is heard. With
  // kSoundNoDefault nothing is played in place of an image that cannot be
  // played.
  virtual void PlaySync(const void* image, uint32_t size, uint16_t flags) = 0;
};

// ---- Speaker and clock -----------------------------------------------------

// The pitch of the interval timer's input clock, in Hz.
inline constexpr int32_t kTimerInputHz = 1193180;

// The PC speaker, or whatever stands in for it.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Starts a square wave of the pitch the interval timer would make from
  // `divisor` (kTimerInputHz / divisor Hz) and keeps it until Silence().
  // `frequency` is the pitch asked for, from which the divisor was made.
  // `durationMs` is how long the caller means to let it sound before calling
  // Silence(); an adapter may use it (to schedule the sound, or to report the
  // tone at once) but the tone ends only at Silence().
  virtual void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) = 0;
  virtual void Silence() = 0;
  // A silent wait of `ms` begins (a tone of frequency 0). Nothing sounds; an
  // adapter may ignore it.
  virtual void Pause(int32_t ms) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since some fixed moment; never runs backwards.
  virtual int32_t NowMs() = 0;
  // Returns at or after `targetMs` (at once when that has passed). A real
  // clock sleeps; a virtual one moves its time forward to the target.
  virtual void WaitUntil(int32_t targetMs) = 0;
};

}  // namespace mixora
