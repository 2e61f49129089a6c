// The shipped word file, data/mixora.txt, read by the game's own loader: the
// four pools must be full and hold enough words, none of them may be a word
// that tools/wordlist/blocklist.txt keeps out, and every word must make a
// puzzle with one answer that the scramble never gives away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/Game.h"

namespace {

const std::string kSourceDir = MIXORA_SOURCE_DIR;
// The size-graded dictionary lists (Debian package "scowl").
const std::string kDictDir = MIXORA_DICT_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The words of a pool text: blank-prefixed words, then NULs to the end.
std::vector<std::string> PoolWords(const char* text, size_t capacity) {
  const size_t length = strnlen(text, capacity);
  EXPECT_LT(length, capacity) << "pool text is not terminated";
  std::vector<std::string> words;
  std::istringstream in(std::string(text, length));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct PoolView {
  const char* name;
  const char* text;
  size_t capacity;
  int count;
  size_t minLetters, maxLetters;
  int minimum;
};

// The game's pools after loading the shipped file in a fresh directory.
class ShippedWordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fileBytes_ = ReadFile(kSourceDir + "/data/mixora.txt");
    ASSERT_FALSE(fileBytes_.empty());
    mixora::testing::TempCurrentDir dir;
    dir.Write("mixora.txt", fileBytes_);
    state_ = std::make_unique<mixora::GameState>();
    ASSERT_TRUE(mixora::LoadWordPools(*state_));
    const mixora::GameState& s = *state_;
    pools_ = {
        {"beginner", s.beginnerWords, sizeof s.beginnerWords, s.beginnerCount, 3, 4, 500},
        {"easy", s.easyWords, sizeof s.easyWords, s.easyCount, 4, 5, 700},
        {"medium", s.mediumWords, sizeof s.mediumWords, s.mediumCount, 6, 7, 900},
        {"difficult", s.difficultWords, sizeof s.difficultWords, s.difficultCount, 7, 254, 1200},
    };
  }

  std::string fileBytes_;
  std::unique_ptr<mixora::GameState> state_;
  std::vector<PoolView> pools_;
};

// Every pool holds at least its minimum and is full: the text leaves room
// for a NUL and one spare byte, and the tool offers words until a pool has
// only a few bytes left.
TEST_F(ShippedWordFile, FillsEveryPoolToCloseToItsCapacity) {
  for (const PoolView& p : pools_) {
    SCOPED_TRACE(p.name);
    const std::vector<std::string> words = PoolWords(p.text, p.capacity);
    EXPECT_GE(p.count, p.minimum);
    EXPECT_GE(strnlen(p.text, p.capacity) + 2 + 16, p.capacity);
    EXPECT_EQ(static_cast<int>(words.size()), p.count);
    for (const std::string& w : words) {
      EXPECT_GE(w.size(), p.minLetters) << w;
      EXPECT_LE(w.size(), p.maxLetters) << w;
    }
  }
}

// One lower-case word of 3 or more letters a-z on each line, LF or CR LF,
// no word twice, and every word reaching at least one pool: the build tool
// keeps only words the loader takes, so a word that reaches none means the
// file and the loader disagree.
TEST_F(ShippedWordFile, HoldsOnlyPlainWordsThatEnterAPool) {
  std::set<std::string> pooled;
  for (const PoolView& p : pools_) {
    for (const std::string& w : PoolWords(p.text, p.capacity)) pooled.insert(w);
  }
  std::set<std::string> seen;
  size_t start = 0;
  int line = 0;
  while (start < fileBytes_.size()) {
    ++line;
    size_t end = fileBytes_.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "line " << line << " has no line end";
    std::string word = fileBytes_.substr(start, end - start);
    if (!word.empty() && word.back() == '\r') word.pop_back();
    start = end + 1;
    ASSERT_GE(word.size(), 3u) << "line " << line;
    for (char c : word) ASSERT_TRUE(c >= 'a' && c <= 'z') << "line " << line << ": " << word;
    EXPECT_TRUE(seen.insert(word).second) << word << " appears twice";
    EXPECT_TRUE(pooled.count(word)) << word << " enters no pool";
  }
  EXPECT_EQ(pooled.size(), seen.size());
}

// The blocklist's rules: a plain entry blocks the word and its regular
// inflections, '=word' the word alone, 'stem*' every word beginning with it.
class Blocklist {
 public:
  explicit Blocklist(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line.substr(0, line.find('#')));
      for (std::string entry; in >> entry;) {
        for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.back() == '*') {
          prefixes_.push_back(entry.substr(0, entry.size() - 1));
        } else if (entry.front() == '=') {
          blocked_.insert(entry.substr(1));
        } else {
          AddForms(entry);
        }
      }
    }
  }

  size_t size() const { return blocked_.size() + prefixes_.size(); }

  bool Blocks(const std::string& word) const {
    if (blocked_.count(word)) return true;
    for (const std::string& p : prefixes_) {
      if (word.compare(0, p.size(), p) == 0) return true;
    }
    return false;
  }

 private:
  static bool Vowel(char c) { return std::strchr("aeiou", c) != nullptr; }
  static bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
  }

  void AddForms(const std::string& e) {
    blocked_.insert(e);
    for (const char* suffix : {"s", "ed", "ing", "er", "ers", "est", "y", "ly"}) blocked_.insert(e + suffix);
    for (const char* tail : {"s", "x", "z", "ch", "sh", "o"}) {
      if (EndsWith(e, tail)) blocked_.insert(e + "es");
    }
    if (e.back() == 'e') {
      blocked_.insert(e + "d");
      blocked_.insert(e.substr(0, e.size() - 1) + "ing");
    }
    const size_t n = e.size();
    if (n >= 3 && !Vowel(e[n - 1]) && !std::strchr("wxy", e[n - 1]) && Vowel(e[n - 2]) && !Vowel(e[n - 3])) {
      blocked_.insert(e + e.back() + "ed");
      blocked_.insert(e + e.back() + "ing");
    }
  }

  std::set<std::string> blocked_;
  std::vector<std::string> prefixes_;
};

TEST_F(ShippedWordFile, NoPoolHoldsABlockedWord) {
  const Blocklist blocklist(ReadFile(kSourceDir + "/tools/wordlist/blocklist.txt"));
  ASSERT_GT(blocklist.size(), 500u);
  // One word for each kind of entry, so that a matcher or a list that lost
  // its rules cannot pass by blocking nothing.
  for (const char* w : {"kill", "killing", "murderer", "butt"}) EXPECT_TRUE(blocklist.Blocks(w)) << w;
  for (const PoolView& p : pools_) {
    SCOPED_TRACE(p.name);
    for (const std::string& w : PoolWords(p.text, p.capacity)) EXPECT_FALSE(blocklist.Blocks(w)) << w;
  }
}

// The wide list the build tool checks against: every spelling's lists
// (english-words.N, american-words.N, british-words.N, ...) of sizes 10, 20
// and 35, lines made of the letters a-z only.
std::set<std::string> WideList() {
  std::set<std::string> words;
  for (const char* size : {".10", ".20", ".35"}) {
    int files = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kDictDir, ec)) {
      const std::string name = entry.path().filename().string();
      const std::string tail = std::string("-words") + size;
      if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
      ++files;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
          words.insert(line);
        }
      }
    }
    EXPECT_GT(files, 0) << "no word lists of size" << size << " in " << kDictDir
                        << " (install the Debian package scowl)";
  }
  return words;
}

std::string LettersKey(std::string word) {
  std::sort(word.begin(), word.end());
  return word;
}

// The game accepts only the word it drew, so a word whose letters also spell
// another word ("spin", "snip") has a second right answer that is judged
// wrong. And when the shuffle gives the word back, the game swaps its first
// and last letters, which leaves "noon" solved.
TEST_F(ShippedWordFile, EveryWordHasOneAnswerAndNeverShowsUnscrambled) {
  std::set<std::string> wide = WideList();
  ASSERT_GT(wide.size(), 30000u);
  for (const PoolView& p : pools_) {
    for (const std::string& w : PoolWords(p.text, p.capacity)) wide.insert(w);
  }
  std::map<std::string, std::vector<std::string>> spellings;
  for (const std::string& w : wide) spellings[LettersKey(w)].push_back(w);
  // The list holds the pairs the check is for, so it cannot pass empty.
  for (const char* w : {"spin", "leaf", "tar"}) EXPECT_GE(spellings[LettersKey(w)].size(), 2u) << w;

  for (const PoolView& p : pools_) {
    SCOPED_TRACE(p.name);
    for (const std::string& w : PoolWords(p.text, p.capacity)) {
      const std::vector<std::string>& same = spellings[LettersKey(w)];
      EXPECT_EQ(same.size(), 1u) << w << " has the letters of " << testing::PrintToString(same);
      EXPECT_NE(w.front(), w.back()) << w << " begins and ends with the same letter";
    }
  }
}

}  // namespace
