// The TD Ameritrade historical connection's start day: the overlap with the stored history.

#include <gtest/gtest.h>

#include "engine/providers/tda/threads/data_connection_tda.h"

namespace {

TEST(TdaConnectionOverlap, StartsThirtyDaysEarlierAtTheReferenceDayAndNeverBelowDayOne) {
    const struct {
        std::int32_t planned, firstStored, requestedStart, expected;
    } cases[] = {
        {45000, 45000, 0, 44970},      // planned at the first stored day: fetch the newest again
        {45000, 45000, 44990, 45000},  // the earlier requested start is the reference
        {44990, 45000, 44990, 44960},
        {44000, 45000, 0, 44000},  // before the stored history: as planned
        {20, 0, 20, 1},            // no stored history: the requested start is the reference
        {300, 500, 0, 300},        // a first stored day of 1000 or less does not count
        {0, 0, -5, 1},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CDataConnectionTDAHistoric::OverlapStart(row.planned, row.firstStored, row.requestedStart),
                  row.expected)
            << row.planned << " " << row.firstStored << " " << row.requestedStart;
}

}  // namespace
