// The message-thread pool as the historic thread drives it: starting, naming, jobs without a
// connection, and stopping.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/historic/thread/msg_thread_pool.h"

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until the condition holds.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string ThreadNameOf(DWORD id) {
    std::ifstream file("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

TEST(MsgThreadPoolTest, StartsEachThreadOnceAndStopsThemAll) {
    CMsgThreadPool pool;
    ASSERT_TRUE(pool.StartThreads(L"Historic", 18, nullptr, false));
    EXPECT_EQ(pool.GetCount(), 18);
    ASSERT_TRUE(pool.StartThreads(L"Historic", 18, nullptr, false));
    EXPECT_EQ(pool.GetCount(), 18) << "a second start starts none";

    int number = 0;
    pool.ForEach([&number](CMsgThreadBase& thread) {
        EXPECT_EQ(thread.GetThreadNumber(), number);
        EXPECT_TRUE(thread.IsIdle());
        // Linux keeps 15 characters of a thread name: "Historic Msg Thread <n>" shows as its start.
        EXPECT_TRUE(WaitFor([&] { return ThreadNameOf(thread.m_nThreadID) == "Historic Msg Th"; }))
            << ThreadNameOf(thread.m_nThreadID);
        ++number;
    });

    // Idle threads quit at the second stop request; reaping then empties the pool.
    EXPECT_EQ(pool.Reap(), 18);
    EXPECT_TRUE(WaitFor([&] { return pool.Reap() == 0; }));
    EXPECT_EQ(pool.Reap(), 0);
}

TEST(MsgThreadPoolTest, ASourceWithoutConnectionEndsItsJobWithNoConnect) {
    CMsgThreadPool pool;
    ASSERT_TRUE(pool.StartThreads(L"Historic", 1, nullptr, true));
    CMsgThreadBase* thread = pool.FindIdle();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->MarkBusy());
    EXPECT_EQ(pool.FindIdle(), nullptr);
    HistoricSymbolState state(L'W', L"IBM", 1026);
    thread->StartRetrieval(1026, &state);
    EXPECT_EQ(thread->GetJobKind(), CMsgThreadBase::kWeekBars);
    ASSERT_TRUE(WaitFor([&] { return pool.FindDone() == thread; }));
    ASSERT_NE(thread->GetRetrieval(), nullptr);
    EXPECT_EQ(thread->GetRetrieval()->statusText, CString(L"NO CONNECT"));
    ASSERT_NE(thread->GetRetrieval()->barSet, nullptr);
    EXPECT_TRUE(thread->GetRetrieval()->barSet->ConnectionFailed);
    EXPECT_TRUE(thread->IsMessagePending());
    thread->ReleaseJob();
    EXPECT_TRUE(thread->IsIdle());
    EXPECT_FALSE(thread->IsDone());
    EXPECT_EQ(thread->GetRetrieval(), nullptr);
}

// The owner hears of each finished job when it is done, so it need not wait for its timer to
// take the result over; the job is done by the time it hears.
TEST(MsgThreadPoolTest, EachFinishedJobTellsTheOwnerOnceItIsDone) {
    CMsgThreadPool pool;
    std::atomic<int> told{0};
    std::atomic<bool> doneWhenTold{true};
    CMsgThreadBase* thread = nullptr;
    pool.SetDoneListener([&] {
        if (!thread->IsDone()) doneWhenTold.store(false);
        told.fetch_add(1);
    });
    ASSERT_TRUE(pool.StartThreads(L"Historic", 1, nullptr, true));
    thread = pool.FindIdle();
    ASSERT_NE(thread, nullptr);
    HistoricSymbolState state(L'D', L"IBM", 1026);
    for (int job = 1; job <= 2; ++job) {
        ASSERT_TRUE(thread->MarkBusy());
        thread->StartRetrieval(1026, &state);
        ASSERT_TRUE(WaitFor([&] { return told.load() == job; })) << "job " << job;
        EXPECT_EQ(pool.FindDone(), thread);
        thread->ReleaseJob();
    }
    EXPECT_TRUE(doneWhenTold.load());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(told.load(), 2);
}

}  // namespace
