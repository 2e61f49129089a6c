// A helper thread for the start, run beside the caller rather than in its
// place.
//
// A thread that reads ahead while the window is made saves time only where
// it runs on a processor of its own. Left to the scheduler, a new thread
// often starts on its maker's processor and stays there for some
// milliseconds, taking turns with it: the start then waits for the reading
// it was meant to overlap. The thread is kept off the processor its maker
// runs on when it is started, wherever the process may run on another.
#pragma once

#include <functional>
#include <thread>

namespace mixora::qt {

// Starts `work` on a new thread, kept off the caller's processor where
// there is another. Throws std::system_error where no thread can be had, as
// std::thread does.
std::thread ThreadBeside(std::function<void()> work);

}  // namespace mixora::qt
