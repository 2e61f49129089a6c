// The practice sheet's choice from the history: the words and sums most
// often missed, each at the level it was missed at, and each sum followed by
// its neighbours.
#pragma once

#include <vector>

#include "history/Progress.h"
#include "history/Sums.h"

namespace mixora::history {

struct PracticeWord {
  std::string word;  // to be scrambled afresh on the sheet
  int level = kNoLevel;
};

struct PracticeSum {
  Sum sum;
  int level = kNoLevel;
  bool missed = true;  // false for a neighbour of a missed sum
};

struct PracticeChoice {
  std::vector<PracticeWord> words;
  std::vector<PracticeSum> sums;
};

// From MostMissed's lists: every missed word, every missed sum and after it
// its neighbours, each sum once (a neighbour that is itself missed keeps
// its own place), in the order given. Texts that are not sums are left out.
PracticeChoice ChoosePractice(const std::vector<Missed>& words, const std::vector<Missed>& sums);

}  // namespace mixora::history
