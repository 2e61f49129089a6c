// Reads the word file and sorts its words by length into the four pools.
//
// A word is a maximal run of word characters: after folding A-Z to a-z, the
// bytes 0x5F to 0x7A (underscore, grave accent, a-z). Every other byte
// separates words. The file is read as text, so a byte 0x1A ends it; it is
// read no further than kReadBound bytes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/Game.h"
#include "engine/RegularFile.h"

namespace mixora {

namespace {

// Byte classes.
constexpr unsigned char kSeparator = 0;
constexpr unsigned char kWordChar = 1;
constexpr unsigned char kEndOfText = 2;

constexpr unsigned char Fold(int b) { return static_cast<unsigned char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b); }

constexpr std::array<unsigned char, 256> MakeClassTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const int c = Fold(b);
    table[b] = (c >= 0x5F && c <= 0x7A) ? kWordChar : kSeparator;
  }
  table[0x1A] = kEndOfText;
  return table;
}
constexpr std::array<unsigned char, 256> kClass = MakeClassTable();

// The word buffer holds a blank, the word and a NUL in 256 bytes, so a word
// keeps at most 254 characters; a longer run is cut to its first 254.
constexpr int kMaxWord = 254;

struct PoolFill {
  char* text;
  int16_t* count;
  uint16_t capacity;
  int length;
  int minLetters;
  int maxLetters;
};

// Sorts the text chunk by chunk. The hot loop only measures runs of word
// characters; a run's bytes are copied out of the chunk when it ends, and
// only when some pool could take it.
class Sorter {
 public:
  explicit Sorter(GameState& s)
      : pools_{{{s.beginnerWords, &s.beginnerCount, kBeginnerCapacity, 0, 3, 4},
                {s.easyWords, &s.easyCount, kEasyCapacity, 0, 4, 5},
                {s.mediumWords, &s.mediumCount, kMediumCapacity, 0, 6, 7},
                {s.difficultWords, &s.difficultCount, kDifficultCapacity, 0, 7, kMaxWord}}} {
    for (PoolFill& p : pools_) {
      std::memset(p.text, 0, p.capacity);
      *p.count = 0;
    }
  }

  // Returns false once the end-of-text byte was met or no pool has room
  // left for even its shortest word: nothing further could change them.
  bool Feed(const unsigned char* bytes, size_t size) {
    uint64_t run = run_;
    size_t i = 0;
    if (run > 0) {
      // The run left by the previous chunk goes on to this chunk's first separator.
      while (i < size && kClass[bytes[i]] == kWordChar) ++i;
      run += i;
      if (i == size) {
        Carry(bytes, 0, size);
        run_ = runBefore_ = run;
        return true;
      }
      if (run >= 3) {
        if (!EndRun(bytes, i, run)) return false;
      }
      runBefore_ = 0;
      carried_ = 0;
      run = 0;
    }
    for (; i < size; ++i) {
      const unsigned char c = kClass[bytes[i]];
      if (((run >= 3) & (c != kWordChar)) | (c == kEndOfText)) {
        if (run >= 3 && !EndRun(bytes, i, run)) return false;
        if (c == kEndOfText) return false;
      }
      run = (run + 1) & (0 - static_cast<uint64_t>(c == kWordChar));
    }
    // Keep the start of a run that goes on in the next chunk.
    if (run > 0) Carry(bytes, size - static_cast<size_t>(run), size);
    run_ = runBefore_ = run;
    return true;
  }

  // The last word counts also when no separator follows it.
  void Finish() {
    if (run_ >= 3) EndRun(nullptr, 0, run_);
  }

 private:
  // The run of `run` characters ending before bytes[end]; its first part may
  // have been carried from earlier chunks. Returns false when every pool is full.
  bool EndRun(const unsigned char* bytes, size_t end, uint64_t run) {
    const int n = run < kMaxWord ? static_cast<int>(run) : kMaxWord;
    const uint64_t before = runBefore_;
    const int carried = carried_;
    runBefore_ = 0;
    carried_ = 0;

    bool fits = false;
    for (const PoolFill& p : pools_) fits |= Takes(p, n);
    if (!fits) return true;

    char word[kMaxWord];
    int have = 0;
    if (before > 0) {
      std::memcpy(word, carry_, static_cast<size_t>(carried));
      have = carried;
    }
    const unsigned char* from = bytes + end - (run - before);
    while (have < n) word[have++] = static_cast<char>(Fold(*from++));

    bool changed = false;
    for (PoolFill& p : pools_) {
      if (!Takes(p, n)) continue;
      p.text[p.length] = ' ';
      std::memcpy(p.text + p.length + 1, word, static_cast<size_t>(n));
      p.length += n + 1;
      ++*p.count;
      changed = true;
    }
    if (!changed) return true;
    for (const PoolFill& p : pools_) {
      if (p.length + p.minLetters + 2 < p.capacity) return true;
    }
    return false;
  }

  void Carry(const unsigned char* bytes, size_t from, size_t to) {
    for (size_t k = from; k < to && carried_ < kMaxWord; ++k) carry_[carried_++] = static_cast<char>(Fold(bytes[k]));
  }

  // A word of n letters enters a pool of its class while the text, the word,
  // its blank and the NUL stay below the capacity.
  static bool Takes(const PoolFill& p, int n) {
    return n >= p.minLetters && n <= p.maxLetters && static_cast<uint16_t>(p.length + n + 2) < p.capacity;
  }

  std::array<PoolFill, 4> pools_;
  uint64_t run_ = 0;        // length of the run being measured
  uint64_t runBefore_ = 0;  // how much of it lay in earlier chunks
  char carry_[kMaxWord];    // its first characters from earlier chunks
  int carried_ = 0;
};

}  // namespace

bool LoadWordPools(GameState& state) {
  std::FILE* file = OpenRegularFileForReading(kWordFileName, "r");
  if (file == nullptr) return false;
  Sorter sorter(state);
  static thread_local unsigned char chunk[1 << 16];
  // Past the bound the file counts as ended.
  auto left = static_cast<uint64_t>(kReadBound);
  for (;;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, left));
    const size_t got = want > 0 ? std::fread(chunk, 1, want, file) : 0;
    left -= got;
    if (got > 0 && !sorter.Feed(chunk, got)) break;
    if (got < want || left == 0) {
      // End of file, a read error or the bound: either way reading ends here.
      sorter.Finish();
      break;
    }
  }
  std::fclose(file);
  return true;
}

}  // namespace mixora
