// The holds of a poller's requests on its quotes: counted per request, kept at zero between
// cycles, trimmed only while none is held.

#include "engine/streaming/quote_holds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CQuote2* QuoteAt(std::size_t n) { return reinterpret_cast<CQuote2*>(0x1000 + 16 * n); }

TEST(QuoteHolds, EachHoldIsLetGoOnceAndTheCountsSurviveTheirZero) {
    CQuoteHolds holds;
    EXPECT_FALSE(holds.AnyHeld());
    holds.Hold(QuoteAt(1));
    holds.Hold(QuoteAt(1));
    holds.Hold(QuoteAt(2));
    holds.Release(QuoteAt(3));  // never held: nothing changes
    EXPECT_TRUE(holds.IsHeld(QuoteAt(1)));
    EXPECT_TRUE(holds.IsHeld(QuoteAt(2)));
    EXPECT_FALSE(holds.IsHeld(QuoteAt(3)));
    holds.Release(QuoteAt(1));
    EXPECT_TRUE(holds.IsHeld(QuoteAt(1))) << "a second request is still out";
    holds.Release(QuoteAt(1));
    holds.Release(QuoteAt(1));  // one release too many stays at zero
    EXPECT_FALSE(holds.IsHeld(QuoteAt(1)));
    holds.Release(QuoteAt(2));
    EXPECT_FALSE(holds.AnyHeld());
    holds.Hold(QuoteAt(1));
    EXPECT_TRUE(holds.IsHeld(QuoteAt(1))) << "held again from its entry at zero";
    holds.Clear();
    EXPECT_FALSE(holds.IsHeld(QuoteAt(1)));
    EXPECT_FALSE(holds.AnyHeld());
}

TEST(QuoteHolds, TrimmingNeverLetsAHeldQuoteGo) {
    CQuoteHolds holds;
    for (std::size_t n = 0; n < 200; ++n) holds.Hold(QuoteAt(n));
    for (std::size_t n = 1; n < 200; ++n) holds.Release(QuoteAt(n));
    holds.Trim(1);
    EXPECT_TRUE(holds.IsHeld(QuoteAt(0)));
    holds.Release(QuoteAt(0));
    holds.Trim(1);
    EXPECT_FALSE(holds.AnyHeld());
    holds.Hold(QuoteAt(5));
    EXPECT_TRUE(holds.IsHeld(QuoteAt(5)));
    EXPECT_FALSE(holds.IsHeld(QuoteAt(6)));
}

// A quote whose request failed waits until one of its requests is answered; a hold let go
// without an outcome (a request that never started) leaves the mark as it was.
TEST(QuoteHolds, AQuoteWaitsFromAFailedRequestUntilAnAnsweredOne) {
    CQuoteHolds holds;
    for (std::size_t n = 1; n <= 3; ++n) holds.Hold(QuoteAt(n));
    holds.Release(QuoteAt(1), false);
    holds.Release(QuoteAt(2), true);
    holds.Release(QuoteAt(3));
    EXPECT_TRUE(holds.AnyWaiting());
    EXPECT_TRUE(holds.Waits(QuoteAt(1)));
    EXPECT_FALSE(holds.Waits(QuoteAt(2)));
    EXPECT_FALSE(holds.Waits(QuoteAt(3)));
    EXPECT_FALSE(holds.IsHeld(QuoteAt(1)));
    holds.Release(QuoteAt(1), true);  // not held: no outcome to take
    EXPECT_TRUE(holds.Waits(QuoteAt(1)));
    holds.Hold(QuoteAt(1));
    holds.Release(QuoteAt(1));
    EXPECT_TRUE(holds.Waits(QuoteAt(1))) << "a request that never started answers nothing";
    holds.Hold(QuoteAt(1));
    holds.Release(QuoteAt(1), false);  // failed again: still one waiting quote
    EXPECT_TRUE(holds.Waits(QuoteAt(1)));
    holds.Hold(QuoteAt(1));
    holds.Release(QuoteAt(1), true);
    EXPECT_FALSE(holds.Waits(QuoteAt(1)));
    EXPECT_FALSE(holds.AnyWaiting());
    holds.Hold(QuoteAt(2));
    holds.Release(QuoteAt(2), false);
    holds.Clear();
    EXPECT_FALSE(holds.AnyWaiting());
}

}  // namespace
