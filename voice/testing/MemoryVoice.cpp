/*
 * Keeps sounds, time and speaker events in memory, so that voice code can run without devices and
 * be checked afterwards. The sound bank serves as both resource module and player: Find gives a
 * handle to an entry, Load a handle to a new loading, and Lock the entry's bytes, which PlaySync
 * recognises by address. Handles are vector positions plus one, which leaves zero for failure.
 * Calls made out of order are counted in misuses_ and do not stop the run. The speaker takes its
 * times from the clock, which moves only when told to.
 */
#include "voice/testing/MemoryVoice.h"

#include <algorithm>
#include <limits>

namespace mixora::testing {
namespace {

// Lowest byte first, as RIFF requires: 11025 is 0x2B11 and is written 11 2B 00 00.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A RIFF WAVE image of `samples` silent bytes: PCM, 1 channel, 11025 samples
// per second, 8 bits.
std::vector<uint8_t> SilentWave(uint32_t samples) {
  std::vector<uint8_t> out;
  // RIFF chunks are padded to an even length. The pad byte counts in the RIFF size but not in the
  // data chunk's own size: 3 samples give padded = 4, a RIFF size of 40, a data size of 3 and an
  // image of 48 bytes.
  const uint32_t padded = samples + (samples & 1u);
  PutTag(out, "RIFF");
  PutLe32(out, 4 + 8 + 16 + 8 + padded);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, 1);      // PCM
  PutLe16(out, 1);      // channels
  PutLe32(out, 11025);  // samples per second
  PutLe32(out, 11025);  // bytes per second
  PutLe16(out, 1);      // block alignment
  PutLe16(out, 8);      // bits per sample
  PutTag(out, "data");
  PutLe32(out, samples);
  // 0x80 is the middle level of unsigned 8-bit samples, hence silence.
  out.insert(out.end(), padded, 0x80);
  return out;
}

// A lasting object, because NameOf returns a reference to it.
const std::string kUnknown = "?";

}  // namespace

// ---- MemorySoundBank -------------------------------------------------------

void MemorySoundBank::Add(const std::string& name, std::vector<uint8_t> image,
                          const std::string& type) {
  // A known name and type gets the new image in place, so its handle stays the same and any
  // failure set for it remains. This also keeps each pair unique in entries_.
  for (Entry& e : entries_) {
    if (e.name == name && e.type == type) {
      e.image = std::move(image);
      return;
    }
  }
  entries_.push_back(Entry{name, type, std::move(image)});
}

void MemorySoundBank::AddStandardSet() {
  // Each image differs in length so that a mix-up shows; a sign shares its
  // word's bytes.
  uint32_t samples = 2;
  // Sample counts run on through the set: 2 to 27 for the letters, 28 to 37 for the digits and 38
  // to 42 for the words.
  for (char c = 'A'; c <= 'Z'; ++c) Add(std::string("IDW_") + c, SilentWave(samples++));
  for (char c = '0'; c <= '9'; ++c) Add(std::string("IDW_") + c, SilentWave(samples++));
  static const char* const kWords[][2] = {
      {"PLUS", "+"}, {"MINUS", "-"}, {"TIMES", "*"}, {"DIVIDED", "/"}, {"EQUALS", "="}};
  for (const auto& word : kWords) {
    const std::vector<uint8_t> image = SilentWave(samples++);
    Add(std::string("IDW_") + word[0], image);
    // Stored as a second copy with its own address, so PlaySync can still tell IDW_+ from
    // IDW_PLUS.
    Add(std::string("IDW_") + word[1], image);
  }
}

// Looks at the name alone, so with several types under one name the first one added is meant.
MemorySoundBank::Entry* MemorySoundBank::EntryNamed(const std::string& name) {
  for (Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// Makes later Loads of this entry fail; a name not in the bank is ignored.
void MemorySoundBank::FailLoad(const std::string& name) {
  if (Entry* e = EntryNamed(name)) e->failLoad = true;
}

void MemorySoundBank::FailLock(const std::string& name) {
  if (Entry* e = EntryNamed(name)) e->failLock = true;
}

const std::vector<uint8_t>& MemorySoundBank::Image(const std::string& name) const {
  static const std::vector<uint8_t> kNone;
  for (const Entry& e : entries_) {
    if (e.name == name) return e.image;
  }
  return kNone;
}

// Counts the loadings not yet freed; a result above zero after speech has finished means that a
// Free was left out.
int MemorySoundBank::LoadedNow() const {
  int n = 0;
  for (const Loading& l : loadings_) n += l.freed ? 0 : 1;
  return n;
}

int MemorySoundBank::LockedNow() const {
  int n = 0;
  for (const Loading& l : loadings_) n += (l.locked && !l.freed) ? 1 : 0;
  return n;
}

// Entries and loadings stay, so handles given out earlier still work and unfreed loadings are
// still counted.
void MemorySoundBank::ClearRecord() {
  log_.clear();
  lookups_.clear();
  plays_.clear();
  misuses_ = 0;
}

// Turns a handle into its loading, 3 into loadings_[2]. Zero, a number past the end and a freed
// loading each count as a misuse and give null.
MemorySoundBank::Loading* MemorySoundBank::LiveLoading(LoadedResource loaded) {
  const auto index = static_cast<std::uintptr_t>(loaded);
  if (index == 0 || index > loadings_.size() || loadings_[index - 1].freed) {
    ++misuses_;
    return nullptr;
  }
  return &loadings_[index - 1];
}

const std::string& MemorySoundBank::NameOf(const Loading* loading) const {
  return loading != nullptr ? entries_[loading->entry].name : kUnknown;
}

ResourceHandle MemorySoundBank::Find(const char* name, const char* type) {
  const std::string n = name != nullptr ? name : "";
  const std::string t = type != nullptr ? type : "";
  std::uintptr_t found = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == n && entries_[i].type == t) found = i + 1;
  }
  log_.push_back("find " + n);
  lookups_.push_back(Lookup{n, t, found != 0});
  // Called for hits and misses alike, before the caller gets the handle.
  if (onLookup) onLookup(n, found != 0);
  return ResourceHandle{found};
}

LoadedResource MemorySoundBank::Load(ResourceHandle resource) {
  const auto index = static_cast<std::uintptr_t>(resource);
  if (index == 0 || index > entries_.size()) {
    ++misuses_;
    log_.push_back("load ?");
    return kNotLoaded;
  }
  const Entry& e = entries_[index - 1];
  log_.push_back("load " + e.name);
  // A failed load adds no loading, so there is nothing to free.
  if (e.failLoad) return kNotLoaded;
  // Every successful Load gets a loading of its own, even for the same resource, and each must be
  // freed separately.
  loadings_.push_back(Loading{index - 1});
  return LoadedResource{loadings_.size()};
}

LockedData MemorySoundBank::Lock(LoadedResource loaded) {
  Loading* l = LiveLoading(loaded);
  log_.push_back("lock " + NameOf(l));
  if (l == nullptr) return {};
  const Entry& e = entries_[l->entry];
  // On failure `locked` stays false, so a caller must not call Unlock after a null result; that
  // would count as a misuse.
  if (e.failLock || e.image.empty()) return {};
  l->locked = true;
  return LockedData{e.image.data(), static_cast<uint32_t>(e.image.size())};
}

void MemorySoundBank::Unlock(LoadedResource loaded) {
  Loading* l = LiveLoading(loaded);
  log_.push_back("unlock " + NameOf(l));
  if (l == nullptr) return;
  if (!l->locked) ++misuses_;
  // Locks are not counted: one Unlock undoes any number of Locks.
  l->locked = false;
}

void MemorySoundBank::Free(LoadedResource loaded) {
  Loading* l = LiveLoading(loaded);
  log_.push_back("free " + NameOf(l));
  if (l != nullptr) l->freed = true;
}

// Records the play and returns at once, without moving any clock. A recording spoken by PlayToken
// is logged as "play IDW_A 6", 6 being the two flags 4 and 2 together.
void MemorySoundBank::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  std::string name = image == nullptr ? "null" : kUnknown;
  for (const Entry& e : entries_) {
    // The null test matters because an empty image may itself have a null data pointer.
    if (image != nullptr && image == e.image.data()) name = e.name;
  }
  log_.push_back("play " + name + " " + std::to_string(flags));
  plays_.push_back(Play{name, image, size, flags});
}

// ---- VirtualClock ------------------------------------------------------------

void VirtualClock::WaitUntil(int32_t targetMs) {
  ++waits_;
  // Never moves back; a target already passed still counts as a wait.
  if (targetMs > now_) now_ = targetMs;
}

void VirtualClock::Advance(int32_t ms) {
  if (ms <= 0) return;
  // Added in 64 bits and then capped, so the clock stops at the largest 32-bit value instead of
  // wrapping.
  const int64_t moved = static_cast<int64_t>(now_) + ms;
  now_ = static_cast<int32_t>(std::min<int64_t>(moved, std::numeric_limits<int32_t>::max()));
}

// ---- MemorySpeaker -------------------------------------------------------------

void MemorySpeaker::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  // A tone started over another counts as a misuse; the earlier one is closed first, so that it
  // gets its elapsed time.
  if (sounding_) {
    ++misuses_;
    Silence();
  }
  sounding_ = true;
  // The final -1 stands for "not ended yet" until Silence replaces it.
  events_.push_back(Event{false, clock_.NowMs(), frequency, divisor, durationMs, -1});
  if (onEvent) onEvent(events_.back());
}

void MemorySpeaker::Silence() {
  if (!sounding_) {
    ++misuses_;
    return;
  }
  sounding_ = false;
  // Only the latest event can be closed, and a pause never is, so its elapsed time stays -1.
  if (!events_.empty() && !events_.back().pause) {
    Event& tone = events_.back();
    tone.elapsedMs = clock_.NowMs() - tone.startMs;
  }
}

void MemorySpeaker::Pause(int32_t ms) {
  events_.push_back(Event{true, clock_.NowMs(), 0, 0, ms, -1});
  if (onEvent) onEvent(events_.back());
}

}  // namespace mixora::testing
