#pragma once
// Waiting for an answer that another process gives within microseconds: a thread that goes to
// sleep for it and is woken on another CPU pays for the sleep and the wake-up far more than the
// answer itself costs (on a virtual machine a cross-CPU wake-up takes tens of microseconds), so
// a burst of calls between two processes runs at the speed of wake-ups. Such a thread first
// looks for the answer without sleeping, for a short while, and sleeps only when it has not come.
//
// Only when the thread may run on more than one CPU: on one CPU the process it waits for can
// only run once this thread gives the CPU up, so polling would only delay the answer. And only
// while it pays: when the machine is busy the peer has no CPU to answer on, and a thread that
// polls takes one more from it.

#include <algorithm>
#include <chrono>

#include "platform/win/export.h"

namespace jov::win {

// How long a thread looks for an answer before it sleeps: longer than another process takes to
// answer one call or to make its next one in a burst, short enough that a wait that will be
// long costs little.
inline constexpr std::chrono::microseconds kPollBeforeSleep{60};
// A place whose polls keep missing skips at most this many waits between two polls.
inline constexpr int kMostWaitsSkipped = 64;

// Whether the calling thread may run on more than one CPU. The affinity can change while the
// process runs: it is read again when the last reading is 100 ms old.
JOV_WIN_API bool MayPollBeforeSleeping();

// One place that waits (one thread's message loop, one connection's reader). A poll that ended
// without the answer makes the place skip polling for its next 2, 4, ... up to 64 waits, so that
// answers that are slow, or a machine too busy to answer quickly, cost few polls; a poll that was
// answered makes the next wait poll again.
class PollBeforeSleep {
  public:
    // Calls lookOnce (which must not block) until it returns true or kPollBeforeSleep has
    // passed, when this wait polls at all; returns its last answer (false when it was not called).
    template <typename LookOnce>
    bool operator()(LookOnce&& lookOnce) {
        if (skip_ > 0) {
            --skip_;
            return false;
        }
        if (!MayPollBeforeSleeping()) return false;
        const auto until = std::chrono::steady_clock::now() + kPollBeforeSleep;
        for (;;) {
            if (lookOnce()) {
                lastMissSkipped_ = 0;
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) break;
        }
        lastMissSkipped_ = lastMissSkipped_ == 0 ? 2 : std::min(lastMissSkipped_ * 2, kMostWaitsSkipped);
        skip_ = lastMissSkipped_;
        return false;
    }

  private:
    int skip_ = 0;             // waits left that do not poll
    int lastMissSkipped_ = 0;  // waits the last miss skipped; 0 once a poll was answered
};

}  // namespace jov::win
