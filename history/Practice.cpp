/*
 * Builds the practice choice from the lists of misses. Words are copied in order, but the sums
 * take two passes: all are parsed first, so that a neighbour which was itself missed can be
 * recognised and left for its own turn.
 */
#include "history/Practice.h"

#include <algorithm>

namespace mixora::history {

PracticeChoice ChoosePractice(const std::vector<Missed>& words, const std::vector<Missed>& sums) {
  PracticeChoice choice;
  for (const Missed& m : words) {
    if (m.kind != Kind::Word || m.puzzle.empty()) continue;
    choice.words.push_back({m.puzzle, m.level});
  }
  std::vector<std::pair<Sum, int>> missed;
  for (const Missed& m : sums) {
    if (m.kind != Kind::Sum) continue;
    if (const std::optional<Sum> s = ParseSum(m.puzzle)) missed.emplace_back(*s, m.level);
  }
  const auto isMissed = [&](const Sum& s) {
    return std::any_of(missed.begin(), missed.end(), [&](const auto& m) { return m.first == s; });
  };
  const auto chosen = [&](const Sum& s) {
    return std::any_of(choice.sums.begin(), choice.sums.end(), [&](const PracticeSum& p) { return p.sum == s; });
  };
  for (const auto& [sum, level] : missed) {
    if (chosen(sum)) continue;
    choice.sums.push_back({sum, level, true});
    for (const Sum& n : Neighbours(sum)) {
      // A neighbour takes the level of the missed sum it follows first.
      if (!chosen(n) && !isMissed(n)) choice.sums.push_back({n, level, false});
    }
  }
  return choice;
}

}  // namespace mixora::history
