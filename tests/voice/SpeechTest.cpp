/*
 * Checks how SpeakText cuts a text into tokens, looks up a recording for each and plays those it
 * finds. One in-memory bank stands in for both the resources and the player, so its log shows the
 * whole order of find, load, lock, play, unlock and free. The fixture's hook adds a line to heard
 * for each lookup, found or not. Speak clears both records before it runs a text, so an
 * expectation covers that one text.
 */
#include "voice/Speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voice/testing/MemoryVoice.h"

namespace mixora {
namespace {

using testing::MemorySoundBank;
using Lines = std::vector<std::string>;

class SpeechTest : public ::testing::Test {
 protected:
  SpeechTest() {
    bank.AddStandardSet();
    bank.onLookup = [this](const std::string& name, bool found) {
      heard.push_back((found ? "speak " : "silent ") + name);
    };
  }

  // Speaks `text` and gives the runner's lines for its lookups.
  Lines Speak(const std::string& text) {
    heard.clear();
    // This clears what was recorded, not how the bank is set up: recordings added and failures
    // requested before Speak still hold during it.
    bank.ClearRecord();
    SpeakText(text.c_str(), bank, bank);
    return heard;
  }

  Lines PlayedNames() const {
    Lines names;
    for (const auto& play : bank.plays()) names.push_back(play.name);
    return names;
  }

  // Each load needs its free and each lock its unlock, also after a token whose load or lock
  // failed.
  void ExpectBalanced() const {
    EXPECT_EQ(bank.LoadedNow(), 0);
    EXPECT_EQ(bank.LockedNow(), 0);
    EXPECT_EQ(bank.misuses(), 0);
  }

  MemorySoundBank bank;
  Lines heard;
};

struct TokenCase {
  const char* text;
  Lines lines;
};

TEST_F(SpeechTest, TokensAndTheirLookups) {
  // An empty token is looked up too, as the bare IDW_. In "1 2 plus  4 " the two blanks before the
  // 4 enclose one, and the blank at the end leaves another.
  const TokenCase cases[] = {
      {" g o d", {"silent IDW_", "speak IDW_G", "speak IDW_O", "speak IDW_D"}},
      {"1 2 plus  4 ",
       {"speak IDW_1", "speak IDW_2", "speak IDW_PLUS", "silent IDW_", "speak IDW_4",
        "silent IDW_"}},
      {"6 divided by  3 ",
       {"speak IDW_6", "speak IDW_DIVIDED", "silent IDW_BY", "silent IDW_", "speak IDW_3",
        "silent IDW_"}},
      {"don't", {"silent IDW_DONT"}},
      {"", {"silent IDW_"}},
      {" ", {"silent IDW_", "silent IDW_"}},
      // Longer than 8: only the first 8 characters name the recording.
      {"multiplied", {"silent IDW_MULTIPLI"}},
      {"x X", {"speak IDW_X", "speak IDW_X"}},
      {"Times eQuals minus", {"speak IDW_TIMES", "speak IDW_EQUALS", "speak IDW_MINUS"}},
      {"+ - * / =", {"speak IDW_+", "speak IDW_-", "speak IDW_*", "speak IDW_/", "speak IDW_="}},
      // The division sign and other bytes from 0x80 up are not upper-cased.
      {"7 \xf7 \xe4", {"speak IDW_7", "silent IDW_\xf7", "silent IDW_\xe4"}},
      // Commas and apostrophes vanish anywhere and split nothing.
      {"1,000", {"silent IDW_1000"}},
      {",a' ,", {"speak IDW_A", "silent IDW_"}},
      {"'''", {"silent IDW_"}},
      // Only the blank separates tokens.
      {"a\tb", {"silent IDW_A\tB"}},
      {"a\r\nb", {"silent IDW_A\r\nB"}},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Speak(c.text), c.lines) << "text \"" << c.text << "\"";
    ExpectBalanced();
  }
}

TEST_F(SpeechTest, PlaysInTextOrderEachOccurrence) {
  Speak(" t o o t");
  EXPECT_EQ(PlayedNames(), (Lines{"IDW_T", "IDW_O", "IDW_O", "IDW_T"}));
  for (const auto& play : bank.plays()) EXPECT_EQ(play.flags, 6);
}

TEST_F(SpeechTest, EightCharactersNameTheRecording) {
  bank.Add("IDW_ABCDEFGH", {'R', 'I', 'F', 'F'});
  // All eight letters count, and the two extra ones of the next text are dropped before the
  // lookup. Seven letters do not match the longer name.
  EXPECT_EQ(Speak("abcdefgh"), (Lines{"speak IDW_ABCDEFGH"}));
  EXPECT_EQ(Speak("abcdefghij"), (Lines{"speak IDW_ABCDEFGH"}));
  EXPECT_EQ(Speak("abcdefg"), (Lines{"silent IDW_ABCDEFG"}));
}

// G is freed before BY is looked up, so only one recording is held at a time. BY has no recording
// and stops after its find.
TEST_F(SpeechTest, CallsForOneTokenInOrder) {
  Speak("g by");
  EXPECT_EQ(bank.log(), (Lines{"find IDW_G", "load IDW_G", "lock IDW_G", "play IDW_G 6",
                               "unlock IDW_G", "free IDW_G", "find IDW_BY"}));
  ASSERT_EQ(bank.plays().size(), 1u);
  const auto& image = bank.Image("IDW_G");
  // Equal pointers show that the player got the locked bytes themselves and not a copy.
  EXPECT_EQ(bank.plays()[0].data, image.data());
  EXPECT_EQ(bank.plays()[0].size, image.size());
  EXPECT_EQ(bank.lookups()[0].type, "WAVE");
  ExpectBalanced();
}

TEST_F(SpeechTest, LoadFailureIsSilentAndTheRestIsSpoken) {
  bank.FailLoad("IDW_A");
  Speak("a b");
  EXPECT_EQ(bank.log(), (Lines{"find IDW_A", "load IDW_A", "find IDW_B", "load IDW_B",
                               "lock IDW_B", "play IDW_B 6", "unlock IDW_B", "free IDW_B"}));
  ExpectBalanced();
}

// After a failed lock the play call is still made, with a null pointer and size 0. There is
// nothing to unlock, but the load must still be undone by a free.
TEST_F(SpeechTest, LockFailureStillPlaysNothingAndFrees) {
  bank.FailLock("IDW_A");
  Speak("a b");
  EXPECT_EQ(bank.log(), (Lines{"find IDW_A", "load IDW_A", "lock IDW_A", "play null 6",
                               "free IDW_A", "find IDW_B", "load IDW_B", "lock IDW_B",
                               "play IDW_B 6", "unlock IDW_B", "free IDW_B"}));
  EXPECT_EQ(bank.plays()[0].size, 0u);
  ExpectBalanced();
}

TEST_F(SpeechTest, NullTextIsTheEmptyText) {
  // Called directly, because Speak takes a std::string, which cannot stand for a null pointer.
  SpeakText(nullptr, bank, bank);
  EXPECT_EQ(heard, (Lines{"silent IDW_"}));
}

// The text is spoken from a copy of at most 99 characters; nothing beyond them
// is read into it, so no token can outgrow its buffer.
TEST_F(SpeechTest, LongTextsAreCutTo99Characters) {
  EXPECT_EQ(Speak(std::string(200, 'a')), (Lines{"silent IDW_AAAAAAAA"}));
  // The blank is character 100 and falls to the cut, so neither it nor the c causes a lookup.
  EXPECT_EQ(Speak(std::string(99, 'b') + " c"), (Lines{"silent IDW_BBBBBBBB"}));

  std::string spelled;
  for (int i = 0; i < 75; ++i) spelled += "a ";  // 150 characters
  const Lines lines = Speak(spelled);
  // Characters 0..98: 50 letters and 49 blanks between them.
  EXPECT_EQ(lines, Lines(50, "speak IDW_A"));

  // b blanks make b + 1 lookups, up to the 99 that fit.
  EXPECT_EQ(Speak(std::string(98, ' ')).size(), 99u);
  EXPECT_EQ(Speak(std::string(99, ' ')).size(), 100u);
  EXPECT_EQ(Speak(std::string(300, ' ')).size(), 100u);
  ExpectBalanced();
}

}  // namespace
}  // namespace mixora
