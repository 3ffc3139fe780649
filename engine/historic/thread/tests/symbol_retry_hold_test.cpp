// The pauses of symbols a provider answered with nothing usable: 10 s after the first such answer,
// doubling with each further one up to five minutes; a symbol is handed back once per pause and
// is free again once its data was stored.

#include "engine/historic/thread/symbol_retry_hold.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolRetryHoldTest, EachBadAnswerDoublesThePauseUpToFiveMinutes) {
    CSymbolRetryHold hold;
    const double expected[] = {10, 20, 40, 80, 160, 300, 300};
    double now = 1000;
    for (double pause : expected) {
        EXPECT_DOUBLE_EQ(hold.Hold(L"IBM", 1, now), pause);
        EXPECT_TRUE(hold.TakeDue(now + pause - 0.5).empty()) << pause;
        const auto due = hold.TakeDue(now + pause);
        ASSERT_EQ(due.size(), 1u) << pause;
        EXPECT_EQ(due[0].key, CString(L"IBM"));
        EXPECT_EQ(due[0].kind, 1);
        // Handed back once: it waits for the answer of the retrieval it was handed back for.
        EXPECT_TRUE(hold.TakeDue(now + pause + 1000).empty()) << pause;
        EXPECT_TRUE(hold.IsHeld(L"IBM"));
        now += pause;
    }
}

TEST(SymbolRetryHoldTest, StoredDataEndsTheHoldAndTheNextBadAnswerStartsAgainAtTenSeconds) {
    CSymbolRetryHold hold;
    hold.Hold(L"IBM", 1, 0);
    hold.Hold(L"IBM", 1, 10);
    hold.Hold(L"MSFT", 2, 10);
    hold.Release(L"IBM");
    EXPECT_FALSE(hold.IsHeld(L"IBM"));
    EXPECT_TRUE(hold.IsHeld(L"MSFT"));
    EXPECT_DOUBLE_EQ(hold.Hold(L"IBM", 1, 100), 10);
    const auto due = hold.TakeDue(110);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].key, CString(L"IBM"));
    EXPECT_EQ(due[1].key, CString(L"MSFT"));
    EXPECT_EQ(due[1].kind, 2);
}

}  // namespace
