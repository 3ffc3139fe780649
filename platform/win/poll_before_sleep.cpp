#include "platform/win/poll_before_sleep.h"

#include <sched.h>

namespace jov::win {

namespace {

// The affinity is read again after this: a burst of waits costs one system call, and a thread
// moved onto one CPU stops polling soon after.
constexpr auto kAffinityKept = std::chrono::milliseconds(100);

bool MayRunOnSeveralCpus() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) != 0) return false;
    return CPU_COUNT(&cpus) > 1;
}

}  // namespace

bool MayPollBeforeSleeping() {
    thread_local bool several = false;
    thread_local std::chrono::steady_clock::time_point readAt{};
    const auto now = std::chrono::steady_clock::now();
    if (readAt == std::chrono::steady_clock::time_point{} || now - readAt >= kAffinityKept) {
        several = MayRunOnSeveralCpus();
        readAt = now;
    }
    return several;
}

}  // namespace jov::win
