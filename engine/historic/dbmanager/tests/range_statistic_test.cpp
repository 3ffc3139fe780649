// Range statistics walked over hand-made bars; expected values are worked by hand from the
// published definitions (sample and population standard deviation, median of an even count).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/historic/dbmanager/range_statistic.h"

namespace {

double Over(std::int32_t fieldId, const std::vector<double>& closes, std::int32_t priceKind = 0) {
    CRangeStatistic statistic(fieldId, priceKind);
    std::int32_t day = 45000;
    for (double c : closes) statistic.AddBar(day++, c, c + 1, c - 1, c, 100);
    return statistic.Result();
}

TEST(RangeStatisticTest, DefinitionsOverSmallRuns) {
    const struct {
        std::int32_t id;
        std::vector<double> closes;
        double expected;
    } cases[] = {
        {10159, {1, 2, 3, 4}, 2.5},       // median of an even count: mean of the middle two
        {10159, {3, 1, 2}, 2.0},          // odd count: the middle value
        {10091, {2, 4}, std::sqrt(2.0)},  // sample deviation: sqrt(((-1)^2 + 1^2) / 1)
        {10162, {2, 4}, 1.0},             // population deviation: sqrt(2 / 2)
        {10021, {5, 9, 7}, 9.0},          // highest close
        {10022, {5, 3, 7}, 3.0},          // lowest close
        {10022, {5}, 5.0},                // over one bar: that bar's close
        {10038, {5, 9, 7}, 45001.0},      // date of the highest close
        {10090, {100, 110}, 10.0},        // rate of return in percent
        {10168, {100, 110}, 10.0},        // change
        {10105, {1, 2, 3}, 2.0},          // mean
        {10072, {1, 2, 3}, 300.0},        // total volume
        {10055, {10}, 0.0},               // max draw-down over one bar
        {20021, {5, 9, 7}, 9.0},          // weekly id of highest close
        {10054, {10, 12, 9, 11}, 100.0 * (1.0 - 11.0 / 12.0)},  // from the highest close before (12)
        {10055, {10, 12, 9, 11}, 25.0},                         // the largest: 9 against 12
        {10177, {10, 12, 9, 11}, 45002.0},                      // ... on the third bar
        {10056, {10, 12, 9, 11}, 100.0 * (11.0 / 9.0 - 1.0)},   // up from the lowest close before (9)
    };
    for (const auto& c : cases) EXPECT_NEAR(Over(c.id, c.closes), c.expected, 1e-12) << "field " << c.id;
}

TEST(RangeStatisticTest, OnlyRangeIdsAreStatistics) {
    EXPECT_EQ(CRangeStatistic::DailyIdOf(30159), 10159);
    EXPECT_FALSE(CRangeStatistic::IsRangeStatistic(10000));
    EXPECT_FALSE(CRangeStatistic::IsRangeStatistic(40021));
}

}  // namespace
