#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar_set.h"

namespace {

constexpr std::int32_t kDay = 46000;

std::unique_ptr<CHistoricBar> Bar(std::int32_t day, int hhmm, double close, double intervalVolume) {
    auto bar = std::make_unique<CHistoricBar>();
    bar->dateTime = day + (hhmm / 100 * 60 + hhmm % 100) / 1440.0;
    bar->day = day;
    bar->open = bar->high = bar->low = bar->close = close;
    bar->intervalVolume = intervalVolume;
    return bar;
}

TEST(HistoricBarSetIntradayTest, BarsFillTheOneMinuteSlotsOfTheirDay) {
    CHistoricBarSet set;
    set.Kind = 7;
    EXPECT_TRUE(set.AddBar(Bar(kDay, 930, 10, 100)));
    EXPECT_TRUE(set.AddBar(Bar(kDay, 932, 11, 50)));
    EXPECT_FALSE(set.AddBar(Bar(kDay, 932, 11, 50)));  // the same values again
    EXPECT_TRUE(set.AddBar(Bar(kDay + 1, 930, 12, 70)));
    ASSERT_EQ(set.DaySeries().size(), 2u);
    const CIntradayDay& first = *set.DaySeries()[0];
    EXPECT_EQ(first.first, 570);
    EXPECT_EQ(first.last, 572);
    EXPECT_EQ(first.closedBars, 2);
    EXPECT_EQ(set.FirstDay, kDay);
    EXPECT_EQ(set.LastDay, kDay + 1);
    set.AccumulateIntradayVolume();
    EXPECT_DOUBLE_EQ(first.bars[570].runningVolume, 100);
    EXPECT_DOUBLE_EQ(first.bars[572].runningVolume, 150);
    // A bar of an earlier day drops the series from that day on.
    EXPECT_TRUE(set.AddBar(Bar(kDay, 940, 13, 10)));
    ASSERT_EQ(set.DaySeries().size(), 1u);
    EXPECT_EQ(set.DaySeries()[0]->first, 580);
    EXPECT_EQ(set.seriesCount, 3);
    set.Clear();
    EXPECT_TRUE(set.DaySeries().empty());
}

TEST(HistoricBarSetIntradayTest, DropOldIntradayKeepsTheDaysAskedForWithRunningVolumes) {
    const struct {
        std::int32_t kind, requestedStart;
        std::vector<std::int32_t> keptDays;
    } cases[] = {
        {8, 0, {kDay + 2}},                   // today's backfill: the newest day alone
        {7, kDay + 1, {kDay + 1, kDay + 2}},  // the days before the requested start go
        {7, 0, {kDay, kDay + 1, kDay + 2}},   // no start asked for: every day stays
        {7, kDay + 5, {}},                    // nothing of the range: no day
        {L'I', kDay + 2, {kDay + 2}},
    };
    for (const auto& row : cases) {
        CHistoricBarSet set;
        set.Kind = row.kind;
        set.RequestedStart = row.requestedStart;
        for (std::int32_t day : {kDay, kDay + 1, kDay + 2}) {
            set.AddBar(Bar(day, 930, 10, 100));
            set.AddBar(Bar(day, 931, 11, 40));
        }
        set.DropOldIntraday();
        std::vector<std::int32_t> days;
        for (const auto& series : set.DaySeries()) {
            days.push_back(series->day);
            EXPECT_DOUBLE_EQ(series->bars[571].runningVolume, 140) << "running volume recomputed";
        }
        EXPECT_EQ(days, row.keptDays) << row.kind << " " << row.requestedStart;
        if (!days.empty()) {
            EXPECT_EQ(set.FirstDay, days.front());
        }
    }
}

}  // namespace
