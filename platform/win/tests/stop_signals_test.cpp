// The stop signals reach the watcher even when they land on a thread that was started before
// they were blocked (as a library's own thread is).

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win/stop_signals.h"

namespace {

TEST(StopSignalsDeathTest, ASignalOnAnEarlierThreadStillReachesTheWatcher) {
    EXPECT_EXIT(
        {
            std::thread earlier([] { std::this_thread::sleep_for(std::chrono::seconds(20)); });
            jov::win::WatchStopSignals([](int signalNumber) { _exit(signalNumber == SIGTERM ? 7 : 8); });
            pthread_kill(earlier.native_handle(), SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            _exit(9);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
