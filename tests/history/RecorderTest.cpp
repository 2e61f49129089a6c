/*
 * Checks the recording of answers from the game to the store. A Recorder set as the game's
 * observer turns each checked or skipped puzzle into a record, stamped by a clock that moves only
 * when the test moves it, and hands it to a callback. One test plays the same game with and
 * without a recorder and compares all that is shown and journalled. The writer tests then cover
 * the other half, where a HistoryWriter opens a store and passes records to it, with Flush as the
 * point at which they can be counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "history/Recorder.h"
#include "history/Sums.h"
#include "history/testing/MemoryHistoryStore.h"

namespace mixora::history {
namespace {

// Now counts seconds and gives a record its date, while SteadyMillis measures how long an answer
// took. The two are moved separately, so a test can tell which one a value came from.
class SetClock : public HistoryClock {
 public:
  int64_t Now() override { return now; }
  int32_t UtcOffset(int64_t) override { return offset; }
  int64_t SteadyMillis() override { return steady; }
  int64_t now = 1'800'000'000;
  int32_t offset = 3600;
  int64_t steady = 5000;
};

class RecorderTest : public mixora::testing::EngineTest {
 protected:
  void SetUp() override {
    // With a single word in the pool the drawn answer is known without fixing the random numbers.
    SetPool(PoolId::Beginner, {"sun"});
    SetPool(PoolId::Difficult, {"\xE9t\xE9"});  // code page 1252 letters
    game.observer = &recorder;
  }
  void Answer(const char* typed) {
    views.SetText(Control::Answer, typed);
    CheckAnswer(game);
  }

  // The clock and the list stand before the recorder because it refers to both: members are built
  // in this order and destroyed in reverse.
  SetClock clock;
  std::vector<AnswerRecord> kept;
  Recorder recorder{clock, [this](AnswerRecord r) { kept.push_back(std::move(r)); }};
};

TEST_F(RecorderTest, AWordAnsweredWrongThenRightThenSkipped) {
  Select(Level::Beginner);
  // Read before any answer, since a right one replaces the puzzle on show.
  const std::string scramble = s.questionText;
  clock.steady += 4200;
  clock.now += 4;
  Answer("snu");
  clock.steady += 1300;
  Answer("sun");  // brings the next puzzle
  clock.steady += 700;
  SkipPuzzle(game);
  Answer("");     // an empty entry is no answer

  ASSERT_EQ(kept.size(), 3u);
  const AnswerRecord& wrong = kept[0];
  EXPECT_EQ(wrong.when, clock.now);
  EXPECT_EQ(wrong.utcOffset, 3600);
  EXPECT_EQ(wrong.kind, Kind::Word);
  EXPECT_EQ(wrong.level, static_cast<int>(Level::Beginner));
  EXPECT_EQ(wrong.operation, kOpNone);
  EXPECT_EQ(wrong.puzzle, scramble);
  EXPECT_EQ(wrong.answer, "sun");
  EXPECT_EQ(wrong.typed, "snu");
  EXPECT_EQ(wrong.outcome, Outcome::Wrong);
  // Taken from the steady clock: the other clock moved 4 seconds, which would give 4000.
  EXPECT_EQ(wrong.millis, 4200);
  EXPECT_EQ(kept[1].outcome, Outcome::Right);
  EXPECT_EQ(kept[1].typed, "sun");
  EXPECT_EQ(kept[1].millis, 1300) << "the second try is timed from the first";
  EXPECT_EQ(kept[2].outcome, Outcome::Skipped);
  EXPECT_EQ(kept[2].typed, "");
  EXPECT_EQ(kept[2].millis, 700) << "timed from the puzzle the right answer brought";
}

TEST_F(RecorderTest, SumsKeepTheirOperationAndTextsBecomeUtf8) {
  SetMath(true);
  // Unticked first so that the level's preset has something to restore.
  Tick(Toggle::Add, false);
  Select(Level::Difficult);  // its preset ticks the four operations
  // Each skip records the sum on show and draws another, giving 20 records without an answer being
  // typed.
  for (int i = 0; i < 20; ++i) SkipPuzzle(game);
  ASSERT_EQ(kept.size(), 20u);
  bool division = false;
  for (const AnswerRecord& r : kept) {
    EXPECT_EQ(r.kind, Kind::Sum);
    EXPECT_EQ(r.level, static_cast<int>(Level::Difficult));
    // Parsing the stored text and working it out again shows that the puzzle, operation and answer
    // of a record belong to the same sum.
    const std::optional<Sum> sum = ParseSum(r.puzzle);
    ASSERT_TRUE(sum.has_value()) << r.puzzle;
    EXPECT_EQ(sum->operation, r.operation);
    EXPECT_EQ(std::to_string(*sum->Result()), r.answer);
    division = division || r.operation == kOpDivide;
  }
  EXPECT_TRUE(division) << "the draw of 20 never took a division";

  SetMath(false);
  Select(Level::Difficult);
  Answer("\xE9t\xE9");
  EXPECT_EQ(kept.back().answer, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(kept.back().typed, "\xC3\xA9t\xC3\xA9");
  // Byte 0x81 has no character in code page 1252 and passes through as the control code U+0081,
  // while 0x80 becomes the euro sign.
  EXPECT_EQ(Utf8Of1252("\x80\x81\xF7 \x9F"), "\xE2\x82\xAC\xC2\x81\xC3\xB7 \xC5\xB8");
}

TEST_F(RecorderTest, TheEmptyPuzzleIsNeverRecorded) {
  Select(Level::Easy);  // its pool is empty
  Answer("x");
  SkipPuzzle(game);
  EXPECT_TRUE(kept.empty());
}

// What the game shows and journals is the same with a recorder as without.
TEST(RecorderSameGameTest, TheGameIsTheSameWithARecorder) {
  // Both runs use the same seed, words and inputs and a fresh folder, so the recorder is the only
  // difference between them.
  const auto play = [](bool record) {
    mixora::testing::TempCurrentDir dir;
    MemoryViews views;
    Game game{views};
    SetClock clock;
    int records = 0;
    Recorder recorder{clock, [&](AnswerRecord) { ++records; }};
    if (record) game.observer = &recorder;
    game.random.Seed(7);
    ResetJournal(game.state);
    const char* words[] = {" ant bee cow dog eel"};
    std::memcpy(game.state.easyWords, words[0], std::strlen(words[0]));
    game.state.easyCount = 5;
    SelectLevel(game, LevelInfo(Level::Easy));
    std::string seen;
    for (int i = 0; i < 30; ++i) {
      // Of the 30 turns six are skips, eight give the right answer and sixteen give zz, so every
      // outcome is compared.
      views.SetText(Control::Answer, i % 3 == 0 ? game.state.answerText : "zz");
      if (i % 5 == 4) {
        SkipPuzzle(game);
      } else {
        CheckAnswer(game);
      }
      seen += views.text(Control::WordView) + "|" + views.text(Control::Status) + "|" + views.text(Control::RightLog) +
              "|" + views.text(Control::WrongLog) + "|" + views.text(Control::Answer) + "\n";
    }
    // The journal must be flushed before its file is read, or the comparison could miss text still
    // held in memory.
    FlushJournal(game.state);
    seen += dir.Read("Mixora.prt");
    EXPECT_EQ(records > 0, record);
    return seen;
  };
  EXPECT_EQ(play(true), play(false));
}

// ---- The writer ----------------------------------------------------------------------

AnswerRecord Numbered(int i) {
  AnswerRecord r;
  r.when = i;
  r.answer = std::to_string(i);
  return r;
}

// Hands everything to a store the test keeps.
class Forward : public HistoryStore {
 public:
  explicit Forward(HistoryStore& to) : to_(to) {}
  bool Append(const std::vector<AnswerRecord>& a) override { return to_.Append(a); }
  bool Scan(const HistoryQuery& q, const std::function<void(const AnswerRecord&)>& v) override { return to_.Scan(q, v); }
  bool Forget() override { return to_.Forget(); }

 private:
  HistoryStore& to_;
};

TEST(HistoryWriterTest, KeepsEveryAnswerInOrderAndAllBeforeItEnds) {
  testing::MemoryHistoryStore memory;
  std::atomic<int> opens{0};
  {
    HistoryWriter writer([&]() -> std::unique_ptr<HistoryStore> {
      ++opens;
      return std::make_unique<Forward>(memory);
    });
    for (int i = 0; i < 500; ++i) writer.Write(Numbered(i));
    writer.Flush();
    EXPECT_EQ(memory.All().size(), 500u);
    // No Flush follows these 500, so only the writer's destructor can see to it that they are
    // stored before the block ends.
    for (int i = 500; i < 1000; ++i) writer.Write(Numbered(i));
  }
  EXPECT_EQ(opens.load(), 1);
  const std::vector<AnswerRecord> all = memory.All();
  ASSERT_EQ(all.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(all[static_cast<size_t>(i)].answer, std::to_string(i));
}

TEST(HistoryWriterTest, AStoreThatCannotBeOpenedOrKeepsNothingDropsAnswersAndGoesOn) {
  HistoryWriter none([] { return std::unique_ptr<HistoryStore>(); });
  none.Write(Numbered(1));
  none.Flush();

  auto store = std::make_unique<testing::MemoryHistoryStore>();
  // Taken before the store is moved into the writer, and valid only while the writer lives.
  testing::MemoryHistoryStore* memory = store.get();
  memory->SetFull(true);
  // Moving the store out means a second opening would give null, so keeping the later answer also
  // shows that a failed append does not reopen the store.
  HistoryWriter writer([&] { return std::move(store); });
  writer.Write(Numbered(1));
  // Makes the first answer meet the full store. Without this wait it could still be queued when
  // space returns, and would then be kept.
  writer.Flush();
  memory->SetFull(false);
  writer.Write(Numbered(2));
  writer.Flush();
  ASSERT_EQ(memory->All().size(), 1u);
  EXPECT_EQ(memory->All()[0].answer, "2");
}

}  // namespace
}  // namespace mixora::history
