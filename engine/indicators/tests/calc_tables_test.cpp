// Worked examples of the calculator classes, computed by hand from the definitions; 1e-9.

#include <gtest/gtest.h>

#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_sma.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"

namespace jov::indicators::test {
namespace {

constexpr double kTolerance = 1e-9;

void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " bar " << i + 1;
}

TEST(CalcTablesTest, RsiSeedsWithMeansThenSmoothsTheWilderWay) {
    // Changes +1, -1, +2: seed over the first two (0.5, 0.5), then ((1 x 0.5) + 2) / 2 = 1.25 and
    // (1 x 0.5 + 0) / 2 = 0.25, so RS 5 and RSI 100 - 100/6.
    auto rsi = Make<CCalcRSI>(2);
    RunPass(*rsi, CloseBars({10, 11, 10, 12}));
    ExpectSeries(Column(*rsi, 1), {0, 0, 0.5, 1.25}, "average gain");
    ExpectSeries(Column(*rsi, 2), {0, 0, 0.5, 0.25}, "average loss");
    ExpectSeries(Column(*rsi, 3), {0, 0, 1, 5}, "RS");
    ExpectSeries(Column(*rsi, 4), {0, 0, 50, 100.0 - 100.0 / 6.0}, "RSI");
}

TEST(CalcTablesTest, RsiWithoutLossesIsAHundredWithRsZero) {
    auto rsi = Make<CCalcRSI>(3);
    RunPass(*rsi, CloseBars({5, 5, 5, 5, 6, 6}));
    ExpectSeries(Column(*rsi, 4), {0, 0, 0, 100, 100, 100}, "RSI");
    ExpectSeries(Column(*rsi, 3), {0, 0, 0, 0, 0, 0}, "RS");
}

TEST(CalcTablesTest, EmaSeedBlendsTheMeanWithTheNthClose) {
    auto ema = Make<CCalcEMA>(3);
    RunPass(*ema, CloseBars({1, 2, 3, 4}));
    // Seed 2 x 0.5 + 0.5 x 3 = 2.5; then 0.5 x 2.5 + 0.5 x 4 = 3.25.
    ExpectSeries(Column(*ema, 1), {0, 0, 2.5, 3.25}, "EMA");
    auto one = Make<CCalcEMA>(1);
    RunPass(*one, CloseBars({7, 8, 9}));
    ExpectSeries(Column(*one, 1), {0, 8, 9}, "EMA n = 1");
}

TEST(CalcTablesTest, SmaAndItsLiveValueFromTheNewestCloses) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 5);
    auto sma = Make<CCalcSMA>(3);
    sma->SetLiveSymbol(L" test\t", 1001);
    RunPass(*sma, CloseBars({1, 2, 3, 4}));
    ExpectSeries(Column(*sma, 1), {0, 0, 2, 3}, "SMA");
    double live = -1;
    EXPECT_EQ(sma->GetValue(40005, 0, live), CALC_OK);
    EXPECT_NEAR(live, 4.0, kTolerance);  // (5 + 3 + 4) / 3
    EXPECT_EQ(quotes.LastSymbol(), L"TEST");
    // Only the daily id is answered live; the weekly one is a success without a value.
    double untouched = -1;
    EXPECT_EQ(sma->GetValue(50005, 0, untouched), CALC_OK);
    EXPECT_EQ(untouched, -1);
    EXPECT_EQ(quotes.Requests(), 1);
}

TEST(CalcTablesTest, LiveAnswersLeaveTheStateAsItWas) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 11);
    auto rsi = Make<CCalcRSI>(2);
    rsi->SetLiveSymbol(L"IBM", 1001);
    RunPass(*rsi, CloseBars({10, 11, 10}));
    double first = 0, second = 0, stored = 0;
    ASSERT_EQ(rsi->GetValue(40003, 0, first), CALC_OK);
    ASSERT_EQ(rsi->GetValue(40003, 0, second), CALC_OK);
    EXPECT_EQ(first, second);
    ASSERT_EQ(rsi->GetValue(40003, -1, stored), CALC_OK);
    EXPECT_NEAR(stored, 50.0, kTolerance);
    quotes.SetNoQuote();
    EXPECT_EQ(rsi->GetValue(40003, 0, first), CALC_NO_QUOTE);
}

}  // namespace
}  // namespace jov::indicators::test
