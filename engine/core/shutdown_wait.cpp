#include "engine/core/shutdown_wait.h"

#include <algorithm>
#include <mutex>

#include "engine/core/engine_shutdown_flag.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/tick_count.h"

namespace {

std::mutex observerLock;
std::function<void(std::chrono::milliseconds)> observer;

// The longest real sleep between two looks at the clock and the flag.
constexpr std::chrono::milliseconds kPollStep{20};

}  // namespace

bool WaitUnlessShuttingDown(std::chrono::milliseconds duration) {
    if (IsEngineShuttingDown()) return false;
    const auto deadline = jov::MonotonicClock::Now() + duration;
    std::function<void(std::chrono::milliseconds)> watch;
    {
        std::lock_guard<std::mutex> hold(observerLock);
        watch = observer;
    }
    if (watch) watch(duration);
    for (;;) {
        if (IsEngineShuttingDown()) return false;
        const auto now = jov::MonotonicClock::Now();
        if (now >= deadline) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        Sleep(static_cast<DWORD>(std::clamp(left, std::chrono::milliseconds(1), kPollStep).count()));
    }
}

void SetShutdownWaitObserver(std::function<void(std::chrono::milliseconds)> watch) {
    std::lock_guard<std::mutex> hold(observerLock);
    observer = std::move(watch);
}
