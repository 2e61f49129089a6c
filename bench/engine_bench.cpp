// Loading the word file and drawing puzzles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Game.h"
#include "platform/memory/MemoryViews.h"

namespace {

using namespace mixora;

// A 10 MB file of mixed text in a temporary directory made current.
class WordFile {
 public:
  // `fillPools`: ordinary words that fill the pools early; otherwise text
  // whose words are too short for any pool, so every byte is sorted.
  explicit WordFile(bool fillPools) {
    // The process id in the name keeps two runs at the same time from writing to, or deleting,
    // each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("mixora-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // LoadWordPools opens kWordFileName relative to the current directory, so the whole process
    // moves here before the file is written.
    std::filesystem::current_path(dir_);
    // A fixed seed gives the same text on each run, so timings can be compared between runs.
    std::mt19937 rng(42);
    std::string text;
    text.reserve(10u << 20);
    static const char* kWords[] = {"Cat", "dog,", "sun.", "tree", "Stone", "bridge", "garden",
                                   "elephants", "don't", "top_hat", "caf\xE9", "x"};
    static const char* kShort[] = {"a", "to", "is", "Be", "12", "3.5", "--", "I", "of", "\xE9t\xE9"};
    // Whole words are added until 10 MiB (10485760 bytes) is reached, so the text may run over by
    // part of a word and its separator. The two moduli below must equal the lengths of the arrays
    // they index.
    while (text.size() < (10u << 20)) {
      const char* w = fillPools ? kWords[rng() % 12] : kShort[rng() % 10];
      text += w;
      text += (rng() % 9 == 0) ? "\r\n" : " ";
    }
    std::FILE* f = std::fopen(kWordFileName, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    size_ = text.size();
  }
  ~WordFile() {
    std::error_code ec;
    // The directory is left before it is removed. Both calls take an error code, so a failure here
    // cannot throw out of the destructor.
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir_, ec);
  }
  size_t size() const { return size_; }

 private:
  std::filesystem::path dir_;
  size_t size_ = 0;
};

void LoadWordPools10MB(benchmark::State& st, bool fillPools) {
  WordFile file(fillPools);
  auto game = std::make_unique<GameState>();
  for (auto _ : st) {
    LoadWordPools(*game);
    benchmark::DoNotOptimize(game->beginnerCount);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK_CAPTURE(LoadWordPools10MB, every_byte_sorted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadWordPools10MB, pools_fill_early, true)->Unit(benchmark::kMillisecond);

void NewWordPuzzleDraw(benchmark::State& st) {
  WordFile file(true);
  MemoryViews views;
  auto game = std::make_unique<Game>(views);
  LoadWordPools(game->state);
  game->state.currentPool = PoolId::Difficult;
  // The engine knows the level by its count and takes the words from the pool, so the two are set
  // as a pair, and only after loading has filled in difficultCount.
  game->state.currentCount = game->state.difficultCount;
  game->random.Seed(914232600);
  for (auto _ : st) {
    NewWordPuzzle(*game);
    benchmark::DoNotOptimize(game->state.questionText);
  }
}
BENCHMARK(NewWordPuzzleDraw);

void NewMathExerciseDraw(benchmark::State& st) {
  MemoryViews views;
  auto game = std::make_unique<Game>(views);
  views.SetCheck(Toggle::Math, 1);
  for (Toggle t : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) views.SetCheck(t, 1);
  game->state.rangeMin = 10;
  game->state.rangeMax = 10000;
  // No words are loaded here, so easyCount and mediumCount are both 0. A currentCount left at 0
  // would match them and draw by the Medium rules; 1 matches neither.
  game->state.currentCount = 1;  // Difficult: no Medium rules
  game->random.Seed(914232600);
  for (auto _ : st) {
    NewMathExercise(*game);
    benchmark::DoNotOptimize(game->state.questionText);
  }
}
BENCHMARK(NewMathExerciseDraw);

}  // namespace

BENCHMARK_MAIN();
