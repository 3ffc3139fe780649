#pragma once
// Serves the calling thread's message queue (posted messages, timers) until a condition holds, for
// tests whose windows hear from other threads.

#include <chrono>
#include <functional>

namespace jov::test {

// Dispatches the thread's messages until `done` is true; false when it was not within `limit`.
bool PumpMessagesUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace jov::test
