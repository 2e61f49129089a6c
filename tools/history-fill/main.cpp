// mixora-history-fill: writes a new answer history of synthetic play, for
// measuring what reads it. A child's sittings each afternoon over the last
// days: words and sums of every level, mostly right, some wrong, a few
// skipped, in the time a child takes.
//
//   mixora-history-fill --answers 50000 [--days 365] [--seed 1] OUT.sqlite
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "history/Progress.h"
#include "history/Sums.h"
#include "platform/history/SqliteHistory.h"

namespace {

using namespace mixora;
using namespace mixora::history;

// Fills a new history store with generated answers. The arguments are parsed and an existing
// output path refused before the store is opened; the answers are then spread over consecutive
// days ending today and appended in batches. Each record is drawn from a single generator seeded
// by `--seed`, so the order of the draws is part of the result: an added or moved draw changes the
// content of the records after it. The times follow the current clock, not the seed.
bool Number(const char* text, long long* value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, *value);
  // from_chars stops at the first byte it can't use, so "12x" fails the end test; empty or
  // overflowing text sets the error, and "-5" parses but fails the sign test.
  return error == std::errc() && stop == end && *value >= 0;
}

int Usage() {
  std::fprintf(stderr, "usage: mixora-history-fill --answers N [--days D] [--seed S] OUT.sqlite\n");
  return 2;
}

// Words of two to four syllables, a few hundred in all.
std::string MakeWord(std::mt19937_64& random) {
  static const char* const kSyllables[] = {"ba", "ki", "mo", "tu", "ne", "sa", "lo", "ri", "pe", "da", "go", "fi"};
  std::uniform_int_distribution<int> count(2, 3), pick(0, 11);
  std::string word;
  for (int n = count(random); n > 0; --n) word += kSyllables[pick(random)];
  return word;
}

std::string Scramble(std::string word, std::mt19937_64& random) {
  const std::string original = word;
  for (int tries = 0; tries < 5 && word == original; ++tries) std::shuffle(word.begin(), word.end(), random);
  return word;
}

AnswerRecord MakeAnswer(std::mt19937_64& random, int64_t when, int32_t offset) {
  std::uniform_int_distribution<int> percent(0, 99), level(0, 3), small(0, 12);
  AnswerRecord a;
  a.when = when;
  a.utcOffset = offset;
  a.level = level(random);
  const int roll = percent(random);
  // Rolls 0 to 74 are right, 75 to 92 wrong and 93 to 99 skipped: 75, 18 and 7 percent.
  a.outcome = roll < 75 ? Outcome::Right : roll < 93 ? Outcome::Wrong : Outcome::Skipped;
  std::lognormal_distribution<double> seconds(1.6, 0.6);
  // The median is e^1.6, about 5 seconds; the cap keeps the long tail at 600000 ms or less.
  a.millis = static_cast<int32_t>(std::min(seconds(random), 600.0) * 1000);
  if (percent(random) < 60) {
    a.kind = Kind::Word;
    a.answer = MakeWord(random);
    a.puzzle = Scramble(a.answer, random);
    a.typed = a.outcome == Outcome::Right ? a.answer : a.outcome == Outcome::Wrong ? Scramble(a.answer, random) : "";
  } else {
    a.kind = Kind::Sum;
    static const char kOperations[] = {kOpAdd, kOpSubtract, kOpMultiply, kOpDivide};
    Sum sum{small(random), kOperations[percent(random) % 4], small(random)};
    // Keeps the difference from going below zero: 3 and 7 become 10 - 7 = 3.
    if (sum.operation == kOpSubtract) sum.first += sum.second;
    // Makes the divisor at least 1 and the quotient whole: 5 and 3 become 20 / 4 = 5.
    if (sum.operation == kOpDivide) {
      sum.second += 1;
      sum.first *= sum.second;
    }
    a.operation = sum.operation;
    a.puzzle = sum.Text();
    a.answer = std::to_string(*sum.Result());
    // A wrong sum is 1 to 3 too high, so it can't match the answer by chance.
    a.typed = a.outcome == Outcome::Right ? a.answer
              : a.outcome == Outcome::Wrong ? std::to_string(*sum.Result() + 1 + small(random) % 3)
                                            : "";
  }
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  long long answers = -1, days = 365, seed = 1;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    long long* value = arg == "--answers" ? &answers : arg == "--days" ? &days : arg == "--seed" ? &seed : nullptr;
    if (value != nullptr) {
      if (i + 1 == argc || !Number(argv[++i], value)) return Usage();
    } else if (out == nullptr && !arg.empty() && arg[0] != '-') {
      out = argv[i];
    } else {
      return Usage();
    }
  }
  if (out == nullptr || answers < 0 || days < 1 || days > 36500) return Usage();
  struct stat st {};
  // lstat doesn't follow links, so even a dangling symbolic link counts as being there.
  if (lstat(out, &st) == 0) {
    std::fprintf(stderr, "mixora-history-fill: %s is there already; it is left as it is\n", out);
    return 1;
  }
  std::unique_ptr<SqliteHistory> store = SqliteHistory::OpenForRecording(out);
  if (!store) return 1;

  SystemHistoryClock clock;
  const int64_t now = clock.Now();
  const int32_t offset = clock.UtcOffset(now);
  const int64_t today = LocalDay(now, offset);
  std::mt19937_64 random(static_cast<uint64_t>(seed));
  // The first `extra` days take one answer more: 10 answers over 3 days fall as 4, 3 and 3.
  const long long perDay = answers / days, extra = answers % days;
  std::vector<AnswerRecord> batch;
  for (long long d = 0; d < days; ++d) {
    // Each day's sitting from four in the afternoon, an answer every few
    // seconds, all of them before midnight.
    const int64_t start = (today - days + 1 + d) * 86400 + 16 * 3600 - offset;
    const long long count = perDay + (d < extra ? 1 : 0);
    // Four o'clock to midnight is 28800 seconds: 10000 answers come 2 seconds apart, 100 answers
    // the full 6.
    const long long step = count > 0 ? std::max(1LL, std::min(6LL, 8 * 3600 / count)) : 6;
    for (long long k = 0; k < count; ++k) {
      batch.push_back(MakeAnswer(random, start + k * step, offset));
      if (batch.size() == 10000) {
        if (!store->Append(batch)) return 1;
        batch.clear();
      }
    }
  }
  // Writes what is left after the last full batch, which may be nothing.
  if (!store->Append(batch)) return 1;
  return 0;
}
