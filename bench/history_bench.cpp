// The answer history's cost per recorded answer, on the game's thread and on
// the writer's, and the cost of reading a long history back into a summary.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/Progress.h"
#include "history/Recorder.h"
#include "platform/history/SqliteHistory.h"

namespace {

using namespace mixora;
using namespace mixora::history;

class Folder {
 public:
  Folder() {
    path_ = std::filesystem::temp_directory_path() / ("mixora-history-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

AnswerRecord AnAnswer(int64_t i) {
  AnswerRecord r;
  r.when = 1'800'000'000 + i;
  r.utcOffset = 3600;
  r.kind = Kind::Sum;
  r.level = 2;
  r.operation = kOpMultiply;
  r.puzzle = "7 * 8 =";
  r.answer = "56";
  r.typed = i % 4 == 0 ? "54" : "56";
  r.outcome = i % 4 == 0 ? Outcome::Wrong : Outcome::Right;
  r.millis = 2500;
  return r;
}

// What the game's thread pays for an answer judged: the record made and
// handed to the writer, which keeps it in a real file meanwhile.
void BM_RecordAnswerOnTheGamesThread(benchmark::State& state) {
  Folder folder;
  const std::string path = folder.File("history.sqlite");
  SystemHistoryClock clock;
  HistoryWriter writer([&] { return SqliteHistory::OpenForRecording(path); });
  Recorder recorder(clock, [&](AnswerRecord r) { writer.Write(std::move(r)); });
  GameState game;
  std::snprintf(game.questionText, sizeof game.questionText, "7 * 8 =");
  std::snprintf(game.answerText, sizeof game.answerText, "56");
  game.currentOp = kOpMultiply;
  game.currentPool = PoolId::Medium;
  for (auto _ : state) {
    recorder.Answered(game, "54", false);
  }
  writer.Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordAnswerOnTheGamesThread)->Unit(benchmark::kMicrosecond);

// What the writer's thread pays when answers come one at a time, as in play:
// one transaction each, in WAL mode.
void BM_KeepOneAnswerInItsOwnTransaction(benchmark::State& state) {
  Folder folder;
  auto store = SqliteHistory::OpenForRecording(folder.File("history.sqlite"));
  if (!store) {
    state.SkipWithError("cannot open the history");
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    if (!store->Append({AnAnswer(i++)})) state.SkipWithError("not kept");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeepOneAnswerInItsOwnTransaction)->Unit(benchmark::kMicrosecond);

// A long history read back into the progress summary: the last eight weeks
// and the whole of it, after a year of synthetic play.
void BM_SummariseAYearOfPlay(benchmark::State& state) {
  Folder folder;
  const std::string path = folder.File("history.sqlite");
  const std::string fill = std::string(MIXORA_HISTORY_FILL) + " --answers " + std::to_string(state.range(0)) +
                           " --days 365 '" + path + "'";
  if (std::system(fill.c_str()) != 0) {
    state.SkipWithError("cannot fill the history");
    return;
  }
  std::string why;
  SystemHistoryClock clock;
  const HistoryQuery query = QueryFor(state.range(1) != 0 ? Span::All : Span::EightWeeks, std::nullopt, clock.Now(),
                                      clock.UtcOffset(clock.Now()));
  int64_t read = 0;
  for (auto _ : state) {
    auto store = SqliteHistory::OpenForReading(path, &why);
    const ProgressSummary summary = Summarise(*store, query);
    benchmark::DoNotOptimize(summary.Weeks());
    benchmark::DoNotOptimize(summary.MostMissed(Kind::Word));
    benchmark::DoNotOptimize(summary.MostMissed(Kind::Sum));
    benchmark::DoNotOptimize(summary.TimePerAnswer());
    read = summary.answers();
  }
  state.counters["answers_read"] = static_cast<double>(read);
}
BENCHMARK(BM_SummariseAYearOfPlay)
    ->ArgNames({"answers", "all"})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
