// Streak, percent rank and Connors RSI on small series worked by hand.

#include <gtest/gtest.h>

#include "engine/indicators/calc_connors.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

TEST(StreakTest, CountsRunsAndResetsOnNoMove) {
    auto streak = Make<CCalcStreak>(0);
    RunPass(*streak, CloseBars({10, 11, 12, 11, 11, 10}));
    EXPECT_EQ(Column(*streak, 1), (std::vector<double>{0, 1, 2, -1, 0, -1}));
}

TEST(StreakTest, LivePriceEqualToTheLastCloseIsZero) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 12);
    auto streak = Make<CCalcStreak>(0);
    streak->SetLiveSymbol(L"TEST", 1001);
    RunPass(*streak, CloseBars({10, 11, 12}));
    double value = -1;
    ASSERT_EQ(streak->GetValue(40057, 0, value), CALC_OK);
    EXPECT_EQ(value, 0.0);
}

TEST(PercentRankTest, FirstWindowHoldsNMinusOneValues) {
    auto rank = Make<CCalcPercentRank>(3);
    RunPass(*rank, CloseBars({5, 1, 2, 3, 4}));
    const std::vector<double> values = Column(*rank, 1);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_NEAR(values[3], 200.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(values[4], 100.0);
}

TEST(ConnorsRsiTest, NoValueBeforeTheLongestPeriodAndNoLiveValueBeforeIt) {
    std::vector<double> closes;
    for (int i = 0; i < 110; ++i) closes.push_back(50 + (i * 13) % 7);
    auto connors = Make<CCalcConnorsRSI>(3, 2, 100);
    RunPass(*connors, CloseBars(closes));
    const std::vector<double> values = Column(*connors, 1);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(values[i], 0.0) << i;
    EXPECT_GT(values[100], 0.0);
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 52);
    auto early = Make<CCalcConnorsRSI>(3, 2, 100);
    early->SetLiveSymbol(L"TEST", 1001);
    RunPass(*early, CloseBars(std::vector<double>(closes.begin(), closes.begin() + 50)));
    double value = -1;
    ASSERT_EQ(early->GetValue(40055, 0, value), CALC_OK);
    EXPECT_EQ(value, 0.0);
}

}  // namespace
}  // namespace jov::indicators::test
