// The shipped word file, data/mixora.txt, read by the game's own loader: the
// four pools must hold enough words, and none of them may be a word that
// tools/wordlist/blocklist.txt keeps out.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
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

TEST_F(ShippedWordFile, FillsEveryPoolBeyondItsMinimum) {
  for (const PoolView& p : pools_) {
    SCOPED_TRACE(p.name);
    const std::vector<std::string> words = PoolWords(p.text, p.capacity);
    EXPECT_GE(p.count, p.minimum);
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

}  // namespace
