#include "voice/Speech.h"

#include <cstring>

namespace mixora {
namespace {

constexpr int kPrefixLength = 4;
constexpr int kNameCapacity = kPrefixLength + kSpeechNameTokenLength + 1;

// Plays the recording named by the first characters of `token` (length
// `length`): find, load, lock, play, unlock, free. Each failure leaves the
// token silent; loaded data is always freed.
void PlayToken(const char* token, int length, ResourceModule& resources, SoundPlayer& player) {
  if (length > kSpeechNameTokenLength) length = kSpeechNameTokenLength;
  char name[kNameCapacity];
  std::memcpy(name, kSpeechNamePrefix, kPrefixLength);
  std::memcpy(name + kPrefixLength, token, static_cast<size_t>(length));
  name[kPrefixLength + length] = '\0';

  const ResourceHandle found = resources.Find(name, kSpeechResourceType);
  if (found == kNoResource) return;
  const LoadedResource loaded = resources.Load(found);
  if (loaded == kNotLoaded) return;
  const LockedData locked = resources.Lock(loaded);
  // Played even when the lock failed: the player then hears nothing.
  player.PlaySync(locked.data, locked.data != nullptr ? locked.size : 0, kSpeechPlayFlags);
  if (locked.data != nullptr) resources.Unlock(loaded);
  resources.Free(loaded);
}

}  // namespace

void SpeakText(const char* text, ResourceModule& resources, SoundPlayer& player) {
  // The private copy keeps at most kSpeechTextCapacity - 1 characters.
  char copy[kSpeechTextCapacity];
  int length = 0;
  if (text != nullptr) {
    while (length < kSpeechTextCapacity - 1 && text[length] != '\0') {
      copy[length] = text[length];
      ++length;
    }
  }
  copy[length] = '\0';

  // A token is never longer than the text it comes from, so it fits.
  char token[kSpeechTextCapacity];
  int k = 0;
  for (int i = 0; i < length; ++i) {
    char c = copy[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    token[k] = c;
    if (c == ',' || c == '\'') continue;  // dropped: the next character takes its place
    if (c == ' ') {
      PlayToken(token, k, resources, player);
      k = 0;
    } else {
      ++k;
    }
  }
  // The last token is played even when it is empty.
  PlayToken(token, k, resources, player);
}

}  // namespace mixora
