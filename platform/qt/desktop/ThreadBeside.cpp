#include "platform/qt/desktop/ThreadBeside.h"

#include <pthread.h>
#include <sched.h>

#include <utility>

namespace mixora::qt {
namespace {

// Takes `processor` out of the thread's own set, unless it is the only one
// the thread may run on (or is not known).
void KeepOff(int processor) {
  if (processor < 0) return;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return;
  if (processor >= CPU_SETSIZE || !CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(processor, &allowed);
  // Refused (a processor set changed meanwhile): the thread runs as started.
  pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
}

}  // namespace

std::thread ThreadBeside(std::function<void()> work) {
  return std::thread([processor = sched_getcpu(), work = std::move(work)] {
    KeepOff(processor);
    work();
  });
}

}  // namespace mixora::qt
