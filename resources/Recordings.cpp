/*
 * Finds a built-in recording by name and gives access to its bytes. Find turns the name into a
 * handle, Load passes the same number on, and Lock turns it back into a table index to fetch the
 * data. No state is kept between the calls, so Unlock and Free have nothing to do.
 */
#include "resources/Recordings.h"

#include <cstring>

namespace mixora {

namespace recording_files {
// Defined in the generated RecordingData.cpp.
const unsigned char* RecordingFileData(const char* name, unsigned* size);
}  // namespace recording_files

namespace {

constexpr const char* kNamePrefix = "IDW_";
// Must equal the length of kNamePrefix, since it also says where the rest of the name starts.
constexpr size_t kNamePrefixLength = 4;

// Each recording, in the order of its handle (handle value = index + 1).
constexpr const char* kFileNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "PLUS", "MINUS", "TIMES", "DIVIDED", "EQUALS",
};
constexpr uintptr_t kFileCount = sizeof kFileNames / sizeof kFileNames[0];

// The sign names and the word whose recording they share.
struct Sign {
  const char* sign;
  const char* word;
};
// Each word must be spelled as in kFileNames, or Find will not find its sign.
constexpr Sign kSigns[] = {
    {"+", "PLUS"}, {"-", "MINUS"}, {"*", "TIMES"}, {"/", "DIVIDED"}, {"=", "EQUALS"},
};

// The index of a valid handle's recording, or -1.
long IndexOf(uintptr_t value) {
  // Zero is refused before the subtraction, which would wrap around. With 41 recordings, 41 gives
  // index 40 and 42 gives -1.
  if (value == 0 || value > kFileCount) return -1;
  return static_cast<long>(value - 1);
}

}  // namespace

ResourceHandle BuiltInRecordings::Find(const char* name, const char* type) {
  if (name == nullptr || type == nullptr || std::strcmp(type, kRecordingType) != 0) {
    return kNoResource;
  }
  if (std::strncmp(name, kNamePrefix, kNamePrefixLength) != 0) return kNoResource;
  const char* token = name + kNamePrefixLength;
  // A sign is swapped for its word before the search: "IDW_+" becomes "PLUS", index 36, and so
  // handle 37, just as "IDW_PLUS" does.
  for (const Sign& sign : kSigns) {
    if (std::strcmp(token, sign.sign) == 0) {
      token = sign.word;
      break;
    }
  }
  for (uintptr_t i = 0; i < kFileCount; ++i) {
    if (std::strcmp(token, kFileNames[i]) == 0) return ResourceHandle{i + 1};
  }
  return kNoResource;
}

LoadedResource BuiltInRecordings::Load(ResourceHandle resource) {
  const uintptr_t value = static_cast<uintptr_t>(resource);
  if (IndexOf(value) < 0) return kNotLoaded;
  return LoadedResource{value};
}

LockedData BuiltInRecordings::Lock(LoadedResource loaded) {
  const long index = IndexOf(static_cast<uintptr_t>(loaded));
  if (index < 0) return {};
  unsigned size = 0;
  const unsigned char* data = recording_files::RecordingFileData(kFileNames[index], &size);
  // A name without data gives the same empty result as a bad handle.
  if (data == nullptr) return {};
  return {data, static_cast<uint32_t>(size)};
}

void BuiltInRecordings::Unlock(LoadedResource) {}

void BuiltInRecordings::Free(LoadedResource) {}

}  // namespace mixora
