#pragma once
// The pauses of worker threads and provider clients (rate-limit waits, retry waits): measured
// on the engine's settable clock and cut short by the engine-wide shutdown flag, so that no
// thread sleeps through a shutdown and tests can move time on instead of waiting it out.

#include <chrono>
#include <functional>

// Waits for the duration; true when it passed, false when the engine began to shut down first
// (also when it already had).
bool WaitUnlessShuttingDown(std::chrono::milliseconds duration);

// Tests: called at the start of every wait with its duration, on the waiting thread (a test
// records the wait and advances the fixed clock). An empty function removes the observer.
void SetShutdownWaitObserver(std::function<void(std::chrono::milliseconds)> observer);
