// The spoken prompt: a text read aloud token by token from the recordings
// built into the program.
#pragma once

#include "voice/Ports.h"

namespace mixora {

// Capacity of the private copy of the text: at most kSpeechTextCapacity - 1
// characters of a longer text are spoken.
inline constexpr int kSpeechTextCapacity = 100;
// Characters of a token that take part in its recording's name.
inline constexpr int kSpeechNameTokenLength = 8;
// Recording names are this prefix and a token; the resource type name.
inline constexpr const char* kSpeechNamePrefix = "IDW_";
inline constexpr const char* kSpeechResourceType = "WAVE";
// Flags every recording is played with: from memory, synchronously, never a
// default sound.
inline constexpr uint16_t kSpeechPlayFlags = kSoundMemory | kSoundNoDefault;

// Cuts `text` at blanks into tokens and plays, one after the other, the
// recording "IDW_" + token of each. Letters a-z are taken as A-Z; commas and
// apostrophes are dropped; only a token's first 8 characters name its
// recording. A token without a recording, or whose recording cannot be loaded,
// is silent. Returns when the last recording has ended. A null text is taken
// as the empty text.
void SpeakText(const char* text, ResourceModule& resources, SoundPlayer& player);

}  // namespace mixora
