// The word loader against a plain model of its rules, on any file.
//
// The input's first byte chooses the layout: below 0x80 the rest of the input
// is the word file; otherwise the first two bytes place the rest just before
// the loader's 64 KiB piece boundary (after up to 1023 bytes of line ends'
// padding), so that runs of every length are cut by it.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/Game.h"

namespace {

using mixora::GameState;

struct ModelPool {
  int minLetters, maxLetters, capacity;
  std::string text;
  int count = 0;
};

// Sorts `file` as the loader's rules say, one word at a time.
void ModelLoad(const std::string& file, ModelPool (&pools)[4]) {
  std::string word;
  auto offer = [&pools](const std::string& w) {
    const int n = static_cast<int>(w.size());
    for (ModelPool& p : pools) {
      if (n >= p.minLetters && n <= p.maxLetters &&
          static_cast<uint16_t>(p.text.size() + static_cast<size_t>(n) + 2) < p.capacity) {
        p.text += ' ' + w;
        ++p.count;
      }
    }
  };
  bool inRun = false;
  size_t runLength = 0;
  for (unsigned char b : file) {
    if (b == 0x1A) break;  // text mode: the end of the text
    const unsigned char c = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 0x20) : b;
    if (c >= 0x5F && c <= 0x7A) {
      if (runLength < 254) word += static_cast<char>(c);  // a longer run keeps its first 254
      ++runLength;
      inRun = true;
    } else if (inRun) {
      offer(word);
      word.clear();
      runLength = 0;
      inRun = false;
    }
  }
  if (inRun) offer(word);
}

GameState state;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file;
  if (data[0] < 0x80) {
    file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    if (size < 2) return 0;
    const size_t before = ((static_cast<size_t>(data[0]) << 8) | data[1]) % 1024;
    file.assign(65536 - before, '\n');
    file.append(reinterpret_cast<const char*>(data) + 2, size - 2);
  }
  mixora::fuzz::WriteFile(mixora::kWordFileName, file.data(), file.size());

  // Stale words that a load must clear.
  std::memset(state.easyWords, 'z', 100);
  state.easyCount = 7;
  FUZZ_CHECK(mixora::LoadWordPools(state));

  ModelPool model[4] = {{3, 4, mixora::kBeginnerCapacity, {}},
                        {4, 5, mixora::kEasyCapacity, {}},
                        {6, 7, mixora::kMediumCapacity, {}},
                        {7, 254, mixora::kDifficultCapacity, {}}};
  ModelLoad(file, model);
  const char* texts[4] = {state.beginnerWords, state.easyWords, state.mediumWords, state.difficultWords};
  const int16_t counts[4] = {state.beginnerCount, state.easyCount, state.mediumCount, state.difficultCount};
  for (int i = 0; i < 4; ++i) {
    const ModelPool& m = model[i];
    FUZZ_CHECK(counts[i] == m.count);
    FUZZ_CHECK(std::memcmp(texts[i], m.text.data(), m.text.size()) == 0);
    static const char kZeros[mixora::kDifficultCapacity] = {};
    FUZZ_CHECK(std::memcmp(texts[i] + m.text.size(), kZeros, m.capacity - m.text.size()) == 0);
  }
  return 0;
}
