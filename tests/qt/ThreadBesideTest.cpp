// The start's helper threads run beside the thread that starts them: off the
// processor it is on, where the process may use another, and where it may
// not, as started.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <vector>

#include "platform/qt/desktop/ThreadBeside.h"

namespace mixora::qt {
namespace {

std::vector<int> Processors(const cpu_set_t& set) {
  std::vector<int> found;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
  }
  return found;
}

cpu_set_t Only(const std::vector<int>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : processors) CPU_SET(cpu, &set);
  return set;
}

// The processors the helper may run on, started from a thread that may run
// on `allowed` and is on `allowed[0]` as it starts it; -1 in the place of
// the set when the caller moved on meanwhile.
std::vector<int> HelperProcessors(const std::vector<int>& allowed) {
  const cpu_set_t first = Only({allowed[0]}), all = Only(allowed);
  // On the first processor alone, then allowed the others: it stays where
  // it is until the scheduler has a reason to move it.
  EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof first, &first), 0);
  sched_yield();
  EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof all, &all), 0);
  cpu_set_t seen;
  CPU_ZERO(&seen);
  const int before = sched_getcpu();
  ThreadBeside([&seen] { pthread_getaffinity_np(pthread_self(), sizeof seen, &seen); }).join();
  if (before != allowed[0] || sched_getcpu() != before) return {-1};
  return Processors(seen);
}

TEST(ThreadBesideTest, KeepsOffTheCallersProcessorUnlessItIsTheOnlyOne) {
  cpu_set_t own;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof own, &own), 0);
  const std::vector<int> mine = Processors(own);
  ASSERT_FALSE(mine.empty());
  // The caller's processor is all there is: the helper runs there too.
  EXPECT_EQ(HelperProcessors({mine[0]}), std::vector<int>{mine[0]});
  if (mine.size() >= 3) {
    std::vector<int> beside;
    for (int tries = 0; tries < 20; ++tries) {
      beside = HelperProcessors({mine[0], mine[1], mine[2]});
      if (beside != std::vector<int>{-1}) break;
    }
    EXPECT_EQ(beside, (std::vector<int>{mine[1], mine[2]}));
  }
  EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof own, &own), 0);
}

}  // namespace
}  // namespace mixora::qt
