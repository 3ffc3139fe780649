#include "platform/win/poll_before_sleep.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>

namespace jov::win {
namespace {

// Runs body on a new thread (whose affinity reading is its own) limited to `cpuCount` of the
// CPUs this process may use; false when there are not that many.
template <typename Body>
bool OnThreadWithCpus(int cpuCount, Body body) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < cpuCount) return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpuCount; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    std::thread worker([&] {
        ASSERT_EQ(0, sched_setaffinity(0, sizeof(chosen), &chosen));
        body();
    });
    worker.join();
    return true;
}

TEST(PollBeforeSleepTest, AThreadOnOneCpuSleepsAtOnceWhileOneOnTwoLooksUntilTheAnswerCame) {
    OnThreadWithCpus(1, [] {
        EXPECT_FALSE(MayPollBeforeSleeping());
        int looks = 0;
        EXPECT_FALSE(PollBeforeSleeping([&] { return ++looks > 0; }));
        EXPECT_EQ(0, looks) << "polling on one CPU only keeps the peer from answering";
    });
    if (!OnThreadWithCpus(2, [] {
            EXPECT_TRUE(MayPollBeforeSleeping());
            int looks = 0;
            EXPECT_TRUE(PollBeforeSleeping([&] { return ++looks == 3; }));
            EXPECT_EQ(3, looks);
            // An answer that does not come: the thread gives up after the poll's time, not before.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(PollBeforeSleeping([] { return false; }));
            EXPECT_GE(std::chrono::steady_clock::now() - start, kPollBeforeSleep);
        }))
        GTEST_SKIP() << "this machine gives the test one CPU";
}

TEST(PollBeforeSleepTest, AThreadMovedOntoOneCpuStopsPollingOnceItsReadingIsOld) {
    if (!OnThreadWithCpus(2, [] {
            ASSERT_TRUE(MayPollBeforeSleeping());
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            EXPECT_FALSE(MayPollBeforeSleeping());
        }))
        GTEST_SKIP() << "this machine gives the test one CPU";
}

}  // namespace
}  // namespace jov::win
