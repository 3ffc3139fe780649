// Wakes asked of a worker share one posted message, and the message loses no kind of wake.

#include <gtest/gtest.h>

#include <vector>

#include "rtd-bridge/worker_wake_requests.h"

namespace {

TEST(WorkerWakeRequestsTest, OneMessageCarriesEveryKindAskedBeforeItIsTaken) {
    struct Case {
        std::vector<bool> settles;  // the wakes asked, in order: true for a wake for connects
        bool tick, settle;          // what the message handler is told
    };
    const Case cases[] = {
        {{false}, true, false},
        {{true}, false, true},
        {{true, false}, true, true},  // a plain wake behind a wake for connects still ticks
        {{false, true, false, true}, true, true},
    };
    for (const Case& c : cases) {
        CWorkerWakeRequests wakes;
        int posts = 0;
        for (bool settle : c.settles) posts += wakes.Ask(settle) ? 1 : 0;
        EXPECT_EQ(posts, 1);
        const auto asked = wakes.Take();
        EXPECT_EQ(asked.tick, c.tick);
        EXPECT_EQ(asked.settle, c.settle);
        const auto again = wakes.Take();
        EXPECT_FALSE(again.tick || again.settle) << "a message handled once";
    }
}

TEST(WorkerWakeRequestsTest, AWakeAfterTheTakeOrAFailedPostPostsAgain) {
    CWorkerWakeRequests wakes;
    EXPECT_TRUE(wakes.Ask(true));
    wakes.PostFailed();
    EXPECT_TRUE(wakes.Ask(false));
    EXPECT_TRUE(wakes.Take().settle) << "the wake of the failed post is kept";
    EXPECT_TRUE(wakes.Ask(false));
}

}  // namespace
