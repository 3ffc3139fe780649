#include "platform/win/monotonic_clock.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace jov {
namespace {

// The stopped reading in ticks of the steady clock; kRunning while the clock runs. A running
// clock reads the steady clock plus the offset, which keeps it where a stop left it.
constexpr std::int64_t kRunning = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> gStoppedTicks{kRunning};
std::atomic<std::int64_t> gRunningOffset{0};

std::int64_t RunningTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count() +
           gRunningOffset.load(std::memory_order_acquire);
}

}  // namespace

MonotonicClock::time_point MonotonicClock::Now() {
    const std::int64_t stopped = gStoppedTicks.load(std::memory_order_acquire);
    return time_point(duration(stopped == kRunning ? RunningTicks() : stopped));
}

double MonotonicClock::Seconds() { return std::chrono::duration<double>(Now().time_since_epoch()).count(); }

void MonotonicClock::Stop() { Advance(duration::zero()); }

void MonotonicClock::Advance(duration by) {
    const std::int64_t step = by > duration::zero() ? by.count() : 0;
    std::int64_t current = gStoppedTicks.load(std::memory_order_acquire);
    for (;;) {
        const std::int64_t base = current == kRunning ? RunningTicks() : current;
        if (gStoppedTicks.compare_exchange_weak(current, base + step, std::memory_order_acq_rel)) return;
    }
}

void MonotonicClock::Run() {
    const std::int64_t stopped = gStoppedTicks.load(std::memory_order_acquire);
    if (stopped == kRunning) return;
    // The offset first: a reader that sees the clock running sees the offset that continues it.
    gRunningOffset.store(stopped - std::chrono::steady_clock::now().time_since_epoch().count(),
                         std::memory_order_release);
    gStoppedTicks.store(kRunning, std::memory_order_release);
}

}  // namespace jov
