#include "platform/win/poll_before_sleep.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>
#include <vector>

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
        PollBeforeSleep poll;
        int looks = 0;
        EXPECT_FALSE(poll([&] { return ++looks > 0; }));
        EXPECT_EQ(0, looks) << "polling on one CPU only keeps the peer from answering";
    });
    if (!OnThreadWithCpus(2, [] {
            EXPECT_TRUE(MayPollBeforeSleeping());
            PollBeforeSleep poll;
            int looks = 0;
            EXPECT_TRUE(poll([&] { return ++looks == 3; }));
            EXPECT_EQ(3, looks);
            // An answer that does not come: the thread gives up after the poll's time, not before.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(poll([] { return false; }));
            EXPECT_GE(std::chrono::steady_clock::now() - start, kPollBeforeSleep);
        }))
        GTEST_SKIP() << "this machine gives the test one CPU";
}

TEST(PollBeforeSleepTest, PollsThatKeepMissingAreSkippedMoreAndMoreUntilOneIsAnswered) {
    if (!OnThreadWithCpus(2, [] {
            PollBeforeSleep poll;
            // Which of the waits polled, while every poll misses.
            std::vector<int> polled;
            for (int wait = 0; wait < 200; ++wait) {
                bool looked = false;
                poll([&] {
                    looked = true;
                    return false;
                });
                if (looked) polled.push_back(wait);
            }
            // Missed polls skip 2, 4, 8, 16, 32, then 64 waits each.
            const std::vector<int> expected{0, 3, 8, 17, 34, 67, 132, 197};
            EXPECT_EQ(expected, polled);
            // Past the skipped waits an answered poll makes the next wait poll again, and a miss
            // after it skips 2 waits, not 64.
            int left = 0;
            while (!poll([] { return true; })) ASSERT_LT(++left, 64);
            int looks = 0;
            EXPECT_TRUE(poll([&] { return ++looks > 0; }));
            EXPECT_FALSE(poll([] { return false; }));
            EXPECT_FALSE(poll([&] { return ++looks > 0; }));
            EXPECT_FALSE(poll([&] { return ++looks > 0; }));
            EXPECT_TRUE(poll([&] { return ++looks > 0; }));
            EXPECT_EQ(2, looks);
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
