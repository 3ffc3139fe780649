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
    hold.Release(L"IBM", 1);
    EXPECT_FALSE(hold.IsHeld(L"IBM"));
    EXPECT_TRUE(hold.IsHeld(L"MSFT"));
    EXPECT_DOUBLE_EQ(hold.Hold(L"IBM", 1, 100), 10);
    const auto due = hold.TakeDue(110);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].key, CString(L"IBM"));
    EXPECT_EQ(due[1].key, CString(L"MSFT"));
    EXPECT_EQ(due[1].kind, 2);
}

// A symbol's daily, weekly and monthly retrievals answered badly one after another are each asked
// again after their own first pause: a later kind's answer does not take the earlier's place.
TEST(SymbolRetryHoldTest, EachKindOfASymbolIsHeldAndAskedAgainOnItsOwn) {
    CSymbolRetryHold hold;
    for (std::int32_t kind : {1, 2, 3}) EXPECT_DOUBLE_EQ(hold.Hold(L"IBM", kind, 0), 10) << kind;
    const auto due = hold.TakeDue(10);
    ASSERT_EQ(due.size(), 3u);
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_EQ(due[i].key, CString(L"IBM"));
        EXPECT_EQ(due[i].kind, static_cast<std::int32_t>(i + 1));
    }
    // The daily data stored: the weekly and monthly kinds are still held.
    hold.Release(L"IBM", 1);
    EXPECT_TRUE(hold.IsHeld(L"IBM"));
    hold.Release(L"IBM", 2);
    hold.Release(L"IBM", 3);
    EXPECT_FALSE(hold.IsHeld(L"IBM"));
    EXPECT_FALSE(hold.IsHeld(L"IB"));
}

}  // namespace
