// Keys and kinds of the intraday calculators.

#include <gtest/gtest.h>

#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/intraday_calc_factory.h"

namespace {

TEST(IntradayCalcKeyTest, SevenDecimalNumbersJoinedAndReadBack) {
    const CCalcParamBlock block{20, 0, 0, 0, -5, 7};
    EXPECT_EQ(MakeIntradayCalcKey(0, 3, block), "0!3!20!0!0!0!-5");
    const auto parsed = ParseIntradayCalcKey("2!48!9!3!13!33!-1");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->series, 2);
    EXPECT_EQ(parsed->kind, 48);
    EXPECT_EQ(parsed->block.p0, 9);
    EXPECT_EQ(parsed->block.p3, 33);
    EXPECT_EQ(parsed->block.p4, -1);
    for (const char* text : {"", "0!3!20!0!0!0", "0!3!20!0!0!0!-5!1", "0!3!x!0!0!0!1", "0!3!20!0!0!0!5x"})
        EXPECT_FALSE(ParseIntradayCalcKey(text)) << text;
}

TEST(IntradayCalcFactoryTest, EveryKindButTheQualityNumberMakesACalculator) {
    for (std::int32_t kind = -1; kind <= 54; ++kind) {
        const auto calculator = CreateIntradayCalculator(kind, CCalcParamBlock{14, 3, 3, 0, 0, -1}, false);
        EXPECT_EQ(calculator != nullptr, kind >= 1 && kind <= 52 && kind != 16) << kind;
    }
}

TEST(IntradayCalcFactoryTest, StoredBarsAreAskedByDayAndTimeOfDay) {
    auto sma = CreateIntradayCalculator(3, CCalcParamBlock{2, 0, 0, 0, 0, -1}, true);
    ASSERT_TRUE(sma);
    sma->Begin(true);
    const std::int32_t day = 45000;
    sma->AddBar(1, 1, 1, 1, 0, day * 10000 + 930);
    sma->AddBar(3, 3, 3, 3, 0, day * 10000 + 931);
    double value = 0;
    ASSERT_EQ(sma->GetValue(40005, -1, value), CALC_OK);
    EXPECT_EQ(value, 2.0);
    // A key later than today's last possible time of day has no value.
    EXPECT_EQ(sma->GetValue(40005, 99999 * 10000 + 930, value), CALC_NO_VALUE);
}

}  // namespace
