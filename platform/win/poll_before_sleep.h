#pragma once
// Waiting for an answer that another process gives within microseconds: a thread that goes to
// sleep for it and is woken on another CPU pays for the sleep and the wake-up far more than the
// answer itself costs (on a virtual machine a cross-CPU wake-up takes tens of microseconds), so
// a burst of calls between two processes runs at the speed of wake-ups. Such a thread first
// looks for the answer without sleeping, for a short while, and sleeps only when it has not come.
//
// Only when the thread may run on more than one CPU: on one CPU the process it waits for can
// only run once this thread gives the CPU up, so polling would only delay the answer.

#include <chrono>

#include "platform/win/export.h"

namespace jov::win {

// How long a thread looks for an answer before it sleeps: longer than another process takes to
// answer one call or to make its next one in a burst, short enough that a wait that will be
// long costs little.
inline constexpr std::chrono::microseconds kPollBeforeSleep{60};

// Whether the calling thread may run on more than one CPU. The affinity can change while the
// process runs: it is read again when the last reading is 100 ms old.
JOV_WIN_API bool MayPollBeforeSleeping();

// Calls lookOnce (which must not block) until it returns true or kPollBeforeSleep has passed,
// when the thread may poll at all; returns its last answer (false when it was not called).
template <typename LookOnce>
bool PollBeforeSleeping(LookOnce&& lookOnce) {
    if (!MayPollBeforeSleeping()) return false;
    const auto until = std::chrono::steady_clock::now() + kPollBeforeSleep;
    for (;;) {
        if (lookOnce()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace jov::win
