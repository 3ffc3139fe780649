// The volume-flow calculators on small series worked by hand.

#include <gtest/gtest.h>

#include "engine/indicators/calc_volume_flows.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

std::vector<TestBar> WithVolume(std::vector<TestBar> bars, double volume) {
    for (TestBar& bar : bars) bar.volume = volume;
    return bars;
}

TEST(ForceIndexTest, SeededFromTheFirstNRawForcesAndRawWithPeriodOne) {
    std::vector<double> closes;
    for (int i = 0; i < 20; ++i) closes.push_back(10 + (i * 7) % 5);
    const std::vector<TestBar> bars = WithVolume(CloseBars(closes), 10);
    auto force = Make<CCalcForceIndex>(13);
    RunPass(*force, bars);
    const std::vector<double> values = Column(*force, 1);
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(values[i], 0.0) << i;
    double total = 0;
    for (size_t i = 1; i <= 13; ++i) total += (closes[i] - closes[i - 1]) * 10;
    const double alpha = 2.0 / 14.0, raw = (closes[13] - closes[12]) * 10;
    EXPECT_NEAR(values[13], total / 13 * (1 - alpha) + alpha * raw, 1e-9);
    auto one = Make<CCalcForceIndex>(1);
    RunPass(*one, bars);
    for (size_t i = 1; i < closes.size(); ++i)
        EXPECT_DOUBLE_EQ(Column(*one, 1)[i], (closes[i] - closes[i - 1]) * 10) << i;
}

TEST(MoneyFlowTest, OnlyRisingFlowIsTheCeilingAndNoFlowIsZero) {
    auto rising = Make<CCalcMoneyFlow>(3);
    RunPass(*rising, WithVolume(CloseBars({1, 2, 3, 4, 5}), 100));
    EXPECT_EQ(Column(*rising, 1).back(), 0.0);
    EXPECT_EQ(Column(*rising, 2).back(), 100.0);
    auto flat = Make<CCalcMoneyFlow>(3);
    RunPass(*flat, WithVolume(CloseBars({1, 2, 3, 4, 5}), 0));
    EXPECT_EQ(Column(*flat, 2).back(), 0.0);
    auto falling = Make<CCalcMoneyFlow>(2);
    RunPass(*falling, WithVolume(CloseBars({5, 4, 3, 2}), 100));
    EXPECT_EQ(Column(*falling, 2).back(), 0.0);
}

TEST(MoneyFlowTest, TypicalPricesEqualToSixDecimalsAddNoFlow) {
    auto flow = Make<CCalcMoneyFlow>(2);
    RunPass(*flow, WithVolume(CloseBars({12, 10.12345649, 10.1234561, 11}), 100));
    // Bar 3 is unchanged, bar 4 rises: the window of bars 3 and 4 has only positive flow.
    EXPECT_EQ(Column(*flow, 2)[3], 100.0);
    auto moved = Make<CCalcMoneyFlow>(2);
    RunPass(*moved, WithVolume(CloseBars({12, 10.1234, 10.1233, 11}), 100));
    EXPECT_GT(Column(*moved, 2)[3], 0.0);
    EXPECT_LT(Column(*moved, 2)[3], 100.0);
}

TEST(MoneyFlowTest, LiveRisingOnlyFlowIsTheCeilingToo) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 9);
    quotes.Set(kQuoteHigh, 9);
    quotes.Set(kQuoteLow, 9);
    quotes.Set(kQuoteVolume, 100);
    auto flow = Make<CCalcMoneyFlow>(3);
    flow->SetLiveSymbol(L"TEST", 1001);
    RunPass(*flow, WithVolume(CloseBars({1, 2, 3, 4, 5}), 100));
    double index = -1, ratio = -1;
    ASSERT_EQ(flow->GetValue(40069, 0, index), CALC_OK);
    ASSERT_EQ(flow->GetValue(40068, 0, ratio), CALC_OK);
    EXPECT_EQ(index, 100.0);
    EXPECT_EQ(ratio, 0.0);
}

TEST(UdvrTest, RatioFromBarNPlusOneSlopeFromBar2N) {
    auto udvr = Make<CCalcUDVR>(3);
    std::vector<TestBar> bars = CloseBars({10, 11, 10, 11, 12, 13, 14, 13});
    for (size_t i = 0; i < bars.size(); ++i) bars[i].volume = 100.0 * (i + 1);
    RunPass(*udvr, bars);
    const std::vector<double> ratio = Column(*udvr, 1), slope = Column(*udvr, 2);
    EXPECT_EQ(ratio[2], 0.0);
    EXPECT_DOUBLE_EQ(ratio[3], (200.0 + 400.0) / 300.0);
    EXPECT_EQ(slope[4], 0.0);
    EXPECT_NE(slope[5], 0.0);
    auto unchanged = Make<CCalcUDVR>(3);
    RunPass(*unchanged, WithVolume(CloseBars(std::vector<double>(8, 5.0)), 100));
    EXPECT_EQ(Column(*unchanged, 1), std::vector<double>(8, 0.0));
}

}  // namespace
}  // namespace jov::indicators::test
