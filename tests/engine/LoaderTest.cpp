#include <unistd.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HostileFiles.h"
#include "SparseFile.h"
#include "engine/RegularFile.h"

namespace mixora::testing {
namespace {

class LoaderTest : public EngineTest {
 protected:
  void Load(const std::string& bytes) {
    dir.Write(kWordFileName, bytes);
    ASSERT_TRUE(LoadWordPools(s));
  }
};

TEST_F(LoaderTest, FoldsCaseAndSplitsAtPunctuation) {
  Load("Cat, DOG; sun.");
  EXPECT_EQ(PoolString(PoolId::Beginner), " cat dog sun");
  EXPECT_EQ(s.beginnerCount, 3);
  EXPECT_EQ(PoolString(PoolId::Easy), "");
  EXPECT_EQ(s.easyCount, 0);
  EXPECT_EQ(s.mediumCount, 0);
  EXPECT_EQ(s.difficultCount, 0);
  // Zero bytes up to the capacity after the words.
  for (int i = 12; i < kBeginnerCapacity; ++i) ASSERT_EQ(s.beginnerWords[i], '\0') << i;
}

TEST_F(LoaderTest, SortsWordsByLengthIntoOverlappingPools) {
  struct Case {
    const char* file;
    const char* beginner;
    const char* easy;
    const char* medium;
    const char* difficult;
  };
  const Case cases[] = {
      {"tree", " tree", " tree", "", ""},
      {"seventh", "", "", " seventh", " seventh"},
      {"stone", "", " stone", "", ""},
      {"bridge", "", "", " bridge", ""},
      {"elephants", "", "", "", " elephants"},
      {"at I", "", "", "", ""},
      {"don't", " don", "", "", ""},                  // apostrophe splits; t is too short
      {"abc123def", " abc def", "", "", ""},             // digits split
      {"top_hat", "", "", " top_hat", " top_hat"},       // underscore is a word character
      {"ab`cd", "", " ab`cd", "", ""},                   // so is the grave accent
      {"ab[cd]ef^gh\\ij", "", "", "", ""},               // 0x5B-0x5E separate
      {"gr\xFCn hund", " hund", " hund", "", ""},        // 0xFC splits: gr and n go nowhere
      {"\r\n\r\n  \tfox", " fox", "", "", ""},           // leading blank lines
      {"owl\r\nbee\rant\tfig", " owl bee ant fig", "", "", ""},
      {"cat cat cat", " cat cat cat", "", "", ""},       // repeats enter as often as they occur
      {"cat\x1A" "dog", " cat", "", "", ""},             // Ctrl+Z ends the text
      {"\x1A" "dog", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Load(c.file);
    EXPECT_EQ(PoolString(PoolId::Beginner), c.beginner);
    EXPECT_EQ(PoolString(PoolId::Easy), c.easy);
    EXPECT_EQ(PoolString(PoolId::Medium), c.medium);
    EXPECT_EQ(PoolString(PoolId::Difficult), c.difficult);
  }
}

TEST_F(LoaderTest, NulAndHighBytesAreSeparators) {
  Load(std::string("emu\0yak\x80" "cow\xFF", 12));
  EXPECT_EQ(PoolString(PoolId::Beginner), " emu yak cow");
  EXPECT_EQ(s.beginnerCount, 3);
}

TEST_F(LoaderTest, CountsMatchTheWordsInEachPool) {
  Load("ant bear camel donkey giraffe elephant");
  EXPECT_EQ(s.beginnerCount, 2);   // ant bear
  EXPECT_EQ(s.easyCount, 2);       // bear camel
  EXPECT_EQ(s.mediumCount, 2);     // donkey giraffe
  EXPECT_EQ(s.difficultCount, 2);  // giraffe elephant
}

TEST_F(LoaderTest, MissingFileLeavesPoolsAndReportsFailure) {
  SetPool(PoolId::Easy, {"kept"});
  EXPECT_FALSE(LoadWordPools(s));
  EXPECT_EQ(PoolString(PoolId::Easy), " kept");
  EXPECT_EQ(s.easyCount, 1);
}

TEST_F(LoaderTest, AThingThatIsNotAFileIsAMissingFileAndNothingWaits) {
  for (Hostile kind : kHostileKinds) {
    SCOPED_TRACE(HostileName(kind));
    TempCurrentDir here;
    MakeHostile(kind, kWordFileName);
    SetPool(PoolId::Easy, {"kept"});
    HangGuard guard;
    EXPECT_FALSE(LoadWordPools(s));
    EXPECT_EQ(PoolString(PoolId::Easy), " kept");
  }
}

TEST_F(LoaderTest, AWordFileReachedThroughALinkIsRead) {
  dir.Write("words", "tree");
  ASSERT_EQ(symlink("words", kWordFileName), 0);
  ASSERT_TRUE(LoadWordPools(s));
  EXPECT_EQ(PoolString(PoolId::Beginner), " tree");
}

TEST_F(LoaderTest, AnEmptyFileClearsEveryPool) {
  SetPool(PoolId::Easy, {"kept"});
  Load("12 34 ,,, a bb");
  EXPECT_EQ(PoolString(PoolId::Easy), "");
  EXPECT_EQ(s.easyCount, 0);
}

TEST_F(LoaderTest, APoolTakesAWordOnlyWhileItAndItsTerminatorFit) {
  // 579 words of 4 letters fill 2895 characters of the 2900-byte beginner
  // pool: 2895 + 3 + 2 = 2900 is not below the capacity, so a 3-letter word
  // no longer enters; 578 words (2890) leave room for it (2890 + 5 < 2900).
  std::string words;
  for (int i = 0; i < 578; ++i) words += "abcd ";
  Load(words + "xyz");
  EXPECT_EQ(s.beginnerCount, 579);
  EXPECT_EQ(PoolString(PoolId::Beginner).size(), 2894u);

  Load(words + "abcd xyz");
  EXPECT_EQ(s.beginnerCount, 579);
  EXPECT_EQ(PoolString(PoolId::Beginner).size(), 2895u);
  EXPECT_EQ(PoolString(PoolId::Beginner).substr(2890), " abcd");
}

TEST_F(LoaderTest, AShorterWordStillEntersAFullerPool) {
  // 913 five-letter and 3 four-letter words fill the easy pool to 5493
  // characters: a 5-letter word no longer fits (5493 + 7 = 5500), a 4-letter
  // one still does (5493 + 6 < 5500).
  std::string words;
  for (int i = 0; i < 913; ++i) words += "abcde ";
  Load(words + "abcd abcd abcd wxyzq wxyz");
  const std::string easy = PoolString(PoolId::Easy);
  EXPECT_EQ(easy.size(), 5498u);
  EXPECT_EQ(easy.substr(easy.size() - 10), " abcd wxyz");
  EXPECT_EQ(s.easyCount, 917);
  EXPECT_EQ(PoolString(PoolId::Beginner), " abcd abcd abcd wxyz");
}

TEST_F(LoaderTest, PoolsNeverPassTheirCapacity) {
  std::string words;
  for (int i = 0; i < 5000; ++i) words += "abc abcd abcde abcdef abcdefg abcdefghij\n";
  Load(words);
  struct Pool {
    PoolId id;
    int capacity;
  };
  for (Pool p : {Pool{PoolId::Beginner, kBeginnerCapacity}, Pool{PoolId::Easy, kEasyCapacity},
                 Pool{PoolId::Medium, kMediumCapacity}, Pool{PoolId::Difficult, kDifficultCapacity}}) {
    const std::string text = PoolString(p.id);
    EXPECT_LE(text.size(), static_cast<size_t>(p.capacity - 2));
    EXPECT_GT(text.size(), static_cast<size_t>(p.capacity - 14));
    EXPECT_EQ(text[0], ' ');
  }
}

TEST_F(LoaderTest, ALongRunIsCutTo254Characters) {
  const std::string run(300, 'q');
  Load("cat " + run + " dog");
  EXPECT_EQ(PoolString(PoolId::Difficult), " " + std::string(254, 'q'));
  EXPECT_EQ(s.difficultCount, 1);
  EXPECT_EQ(PoolString(PoolId::Beginner), " cat dog");
}

TEST_F(LoaderTest, WordsAcrossReadChunksStayWhole) {
  // The reader takes the file in pieces; a word must not split between them.
  std::string bytes(65536 - 3, ' ');
  bytes += "giraffe";
  Load(bytes);
  EXPECT_EQ(PoolString(PoolId::Difficult), " giraffe");
}

TEST_F(LoaderTest, RunsAcrossChunkEndsOfEveryLength) {
  // Runs that cross the reader's piece boundaries (every 64 KiB), short and
  // long, ending in the next piece or running through a whole piece.
  std::string bytes(65535, ' ');
  bytes += "ab c";                                // "a" | "b": too short
  bytes.resize(131070, ' ');
  bytes += "xyz ";                               // "xy" | "z"
  bytes.resize(196600, ' ');
  bytes += std::string(70000, 'q') + " owl\x1A" "cow";  // through a whole piece
  Load(bytes);
  EXPECT_EQ(PoolString(PoolId::Beginner), " xyz owl");
  EXPECT_EQ(PoolString(PoolId::Difficult), " " + std::string(254, 'q'));
}

TEST_F(LoaderTest, HugeFileAfterFullPoolsChangesNothing) {
  std::string head;
  for (int i = 0; i < 4000; ++i) head += "abc abcd abcde abcdef abcdefg\n";
  Load(head);
  const std::string before = PoolString(PoolId::Beginner) + PoolString(PoolId::Easy) +
                             PoolString(PoolId::Medium) + PoolString(PoolId::Difficult);
  Load(head + std::string(3 << 20, 'x') + " more words here");
  EXPECT_EQ(PoolString(PoolId::Beginner) + PoolString(PoolId::Easy) +
                PoolString(PoolId::Medium) + PoolString(PoolId::Difficult),
            before);
}

// A file of 2 GB whose words never fill the pools is read up to the bound
// and no further: a word that ends at the bound is in, one that starts
// there is not, nor any later one.
TEST_F(LoaderTest, AHugeFileIsReadUpToTheBoundAndNoFurther) {
  ASSERT_TRUE(MakeSparseFile(kWordFileName, kTwoGigabytes,
                             {{0, "apple"},
                              {kReadBound / 2, " grape"},
                              {kReadBound - 6, " lemon"},
                              {kReadBound, "mango "},
                              {kReadBound + 100, " melon"},
                              {kTwoGigabytes - 6, " peach"}}));
  ASSERT_TRUE(LoadWordPools(s));
  EXPECT_EQ(PoolString(PoolId::Easy), " apple grape lemon");
  EXPECT_EQ(s.easyCount, 3);
}

}  // namespace
}  // namespace mixora::testing
