#include "engine/core/thread_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/win/thread_id.h"

namespace {

// What ps and debuggers show for a thread of this process.
std::string ShownName(DWORD threadId) {
    std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(SetThreadName, NamesTheCallingThread) {
    std::thread worker([] {
        const DWORD self = GetCurrentThreadId();
        SetThreadName(self, "DayQuote Thread");
        EXPECT_EQ(ShownName(self), "DayQuote Thread");
        SetThreadName(self, "Historic Thread plus a longer tail");
        EXPECT_EQ(ShownName(self), "Historic Thread") << "the first 15 bytes";
        SetThreadName(self + 1000000, "Other");
        EXPECT_EQ(ShownName(self), "Historic Thread") << "another id names nothing";
        SetThreadName(self, nullptr);
        EXPECT_EQ(ShownName(self), "Historic Thread");
    });
    worker.join();
}

}  // namespace
