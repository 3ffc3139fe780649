#include <gtest/gtest.h>

#include "engine/database/date_index.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/symbol_period_cache.h"

namespace {

constexpr std::int32_t kFriday = 45352;  // 1 March 2024

TEST(DateIndexTest, CountsLaterDaysAndFallsBackOverGaps) {
    CDateIndex index(1000001, L"IBM", 1031, nullptr);
    const std::int32_t days[] = {kFriday - 20, kFriday - 1, kFriday, kFriday + 3};
    for (int i = 0; i < 4; ++i) index.AddDay(days[i], i + 1);
    index.AddDay(kFriday, 9);  // not after the last day: ignored
    EXPECT_EQ(index.Count(), 4);
    EXPECT_EQ(index.FindDateIndex(kFriday + 3), 0);
    EXPECT_EQ(index.FindDateIndex(kFriday + 2), 1);   // the Sunday answers for the Friday
    EXPECT_EQ(index.FindDateIndex(kFriday - 11), 3);  // nine days back to the first day
    EXPECT_EQ(index.FindDateIndex(kFriday - 2), -1);  // ten days without a bar
    index.AddDay(kFriday - 30, 1);                    // an earlier start rebuilds
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.FirstDay(), kFriday - 30);
}

TEST(SymbolPeriodCacheTest, OneIndexPerLetterAndNumber) {
    CSymbolPeriodCache cache;
    CDateIndex* daily = cache.GetOrCreate(L'D', 1000001, L"IBM", 1031);
    EXPECT_EQ(cache.GetOrCreate(L'b', 1000001, L"IBM", 1031), daily);
    EXPECT_NE(cache.GetOrCreate(L'W', 1000001, L"IBM", 1031), daily);
    EXPECT_EQ(cache.GetOrCreate(L'Q', 1000001, L"IBM", 1031), nullptr);
    EXPECT_EQ(cache.FindByPeriodCode(11000001), daily);
    EXPECT_EQ(cache.FindByPeriodCode(1000001), daily);
    cache.FreeLetter(L'D');
    EXPECT_EQ(cache.Find(L'D', 1000001), nullptr);
}

TEST(HistRecordCodesTest, PeriodCodesAndKeys) {
    CVDBRecHistData record;
    EXPECT_EQ(record.SetPeriodFromCode(1000001 + kPeriodOffsetIntraday), 1000001);
    EXPECT_EQ(record.GetPeriodLetter(), L'I');
    EXPECT_EQ(record.SetPeriodFromCode(5), 5);
    EXPECT_EQ(record.GetPeriodLetter(), L'I');
    EXPECT_EQ(record.SetPeriodFromCode(1000001 + kPeriodOffsetWeek), 1000001);
    EXPECT_EQ(record.GetPeriodLetter(), L'W');
    EXPECT_EQ(HistoryRowKey(1000001, 45352), 4294971591012648LL);
}

}  // namespace
