#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/tests/fake_historic_settings.h"

namespace {

using jov::historic::TodayDayNumber;
using jov::historic::test::FakeHistoricSettings;

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kIb = 1004;
constexpr std::int32_t kPremiumData = 1010;
constexpr std::int32_t kNorgate = 1015;
constexpr std::int32_t kDay = 45352;  // 1 March 2024, a Friday

std::unique_ptr<CHistoricBar> Bar(std::int32_t day, double close, double volume = 100.0) {
    auto bar = std::make_unique<CHistoricBar>();
    bar->Set(day + 0.5, close - 1, close + 1, close - 2, close, volume, 7, 0.0);
    return bar;
}

std::vector<std::int32_t> Days(const CHistoricBarSet& set) {
    std::vector<std::int32_t> days;
    for (const auto& bar : set.Bars()) days.push_back(bar->day);
    return days;
}

CHistoricBarSet DailySet(std::int32_t source) {
    CHistoricBarSet set;
    set.Kind = 'D';
    set.sourceId = source;
    return set;
}

TEST(HistoricBarSetTest, NewestFirstBuildsTheSameListAsOldestFirst) {
    FakeHistoricSettings settings;
    CHistoricBarSet oldest;
    oldest.Kind = 1;
    oldest.sourceId = kYahoo;
    CHistoricBarSet newest;
    newest.Kind = 'D';
    newest.sourceId = kYahoo;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(oldest.AddBar(Bar(kDay + i, 10 + i)));
    for (int i = 4; i >= 0; --i) EXPECT_TRUE(newest.AddBar(Bar(kDay + i, 10 + i)));
    EXPECT_EQ(Days(oldest), Days(newest));
    EXPECT_EQ(newest.FirstDay, kDay);
    EXPECT_EQ(newest.LastDay, kDay + 4);
    // A day inside the held span is refused; a repeated edge day is accepted but not copied.
    EXPECT_FALSE(newest.AddBar(Bar(kDay + 2, 99)));
    EXPECT_TRUE(newest.AddBar(Bar(kDay + 4, 99)));
    EXPECT_EQ(newest.BarCount(), 5);
    EXPECT_EQ(newest.Bars().back()->close, 14);
}

TEST(HistoricBarSetTest, TodaysBarWaitsForTheCloseByExchangeTime) {
    FakeHistoricSettings settings;
    const std::int32_t today = TodayDayNumber();
    struct Case {
        std::int32_t source;
        int hour, minute;
        bool kept;
    } cases[] = {
        {kYahoo, 16, 29, false}, {kYahoo, 16, 30, true},    {kYahoo, 10, 0, false},
        {kNorgate, 10, 0, true}, {kNorgate, 16, 10, false}, {kNorgate, 16, 30, true},
    };
    for (const Case& c : cases) {
        settings.SetExchangeTimeOfDay(c.hour, c.minute);
        CHistoricBarSet set = DailySet(c.source);
        EXPECT_EQ(set.AddBar(Bar(today, 10)), c.kept) << c.source << " at " << c.hour << ":" << c.minute;
        EXPECT_TRUE(set.AddBar(Bar(today - 1, 10))) << "yesterday is always complete";
        EXPECT_FALSE(set.AddBar(Bar(today + 1, 10))) << "tomorrow never is";
    }
}

TEST(HistoricBarSetTest, RefusesEmptyAndZeroVolumeBarsAndMergesIbLastDay) {
    FakeHistoricSettings settings;
    CHistoricBarSet yahoo = DailySet(kYahoo);
    auto empty = std::make_unique<CHistoricBar>();
    empty->day = kDay;
    EXPECT_FALSE(yahoo.AddBar(std::move(empty)));
    auto closeOnly = std::make_unique<CHistoricBar>();
    closeOnly->day = kDay;
    closeOnly->close = 3.0;
    EXPECT_TRUE(yahoo.AddBar(std::move(closeOnly)));

    settings.longs[jov::historic::setting::kYahooIgnoreZeroVolume] = 1;
    CHistoricBarSet strict = DailySet(kYahoo);
    strict.ApplySourceSettings();
    EXPECT_TRUE(strict.RejectZeroVolume);
    EXPECT_FALSE(strict.AddBar(Bar(kDay, 10, 0.0)));

    CHistoricBarSet ib = DailySet(kIb);
    ASSERT_TRUE(ib.AddBar(Bar(kDay, 10, 100)));  // high 11, low 8
    auto later = std::make_unique<CHistoricBar>();
    later->Set(kDay + 0.7, 10, 12.5, 7.5, 11.25, 50, 3, 0);
    EXPECT_FALSE(ib.AddBar(std::move(later)));
    ASSERT_EQ(ib.BarCount(), 1);
    const CHistoricBar& merged = *ib.Bars().back();
    EXPECT_DOUBLE_EQ(merged.high, 12.5);
    EXPECT_DOUBLE_EQ(merged.low, 7.5);
    EXPECT_DOUBLE_EQ(merged.close, 11.25);
    EXPECT_DOUBLE_EQ(merged.volume, 150);
}

TEST(HistoricBarSetTest, EvaluateGapCodes) {
    FakeHistoricSettings settings;
    CHistoricBarSet none = DailySet(kYahoo);
    none.EvaluateGap();
    EXPECT_EQ(none.Status, CHistoricBarSet::kNoBar);
    EXPECT_TRUE(none.Complete);

    CHistoricBarSet oneDay = DailySet(kYahoo);
    oneDay.AddBar(Bar(kDay, 10));
    oneDay.EvaluateGap();
    EXPECT_EQ(oneDay.Status, CHistoricBarSet::kOneDay);

    CHistoricBarSet late = DailySet(kYahoo);
    late.RequestedStart = kDay - 30;
    late.AddBar(Bar(kDay, 10));
    late.AddBar(Bar(kDay + 1, 10));
    late.EvaluateGap();
    EXPECT_EQ(late.Status, CHistoricBarSet::kLaterThanRequestedStart);
    EXPECT_TRUE(late.Complete);

    CHistoricBarSet near = DailySet(kYahoo);
    near.RequestedStart = kDay - 3;
    near.AddBar(Bar(kDay, 10));
    near.AddBar(Bar(kDay + 1, 10));
    near.EvaluateGap();
    EXPECT_EQ(near.Status, CHistoricBarSet::kNearRequestedStart);
    EXPECT_FALSE(near.Complete);

    CHistoricBarSet weekly;
    weekly.Kind = 'W';
    weekly.sourceId = kYahoo;
    weekly.RequestedSpan = 70;  // expects 70 / 7 + 4 = 14 bars
    for (int i = 0; i < 3; ++i) weekly.AddBar(Bar(kDay + 7 * i, 10));
    weekly.EvaluateGap();
    EXPECT_EQ(weekly.Status, CHistoricBarSet::kFewerThanSpan);

    CHistoricBarSet premium = DailySet(kPremiumData);
    premium.AddBar(Bar(kDay, 10));
    premium.AddBar(Bar(kDay + 1, 10));
    premium.EvaluateGap();
    EXPECT_EQ(premium.Status, CHistoricBarSet::kNothingNotable);
    EXPECT_TRUE(premium.Complete);
}

TEST(HistoricBarTest, PeriodDatesAndStorePreparation) {
    constexpr std::int32_t kSunday = kDay + 2;  // 3 March 2024
    constexpr std::int32_t kMonday = kDay + 3;
    CHistoricBar bar;
    bar.Set(kSunday + 0.25, 1, 2, 0.5, 1.5, NAN, 1, NAN);
    EXPECT_EQ(bar.volume, 0.0);
    EXPECT_EQ(bar.adjustedOpen, 0.0);
    bar.AlignDateToPeriod('W');
    EXPECT_EQ(bar.day, kSunday - 6);
    bool weekend = false;
    bar.day = kSunday;
    bar.NormalizePeriodDate('W', weekend);
    EXPECT_EQ(bar.day, kMonday);
    bar.day = kDay - 1;  // 29 February 2024: its next day is a first
    bar.NormalizePeriodDate(3, weekend);
    EXPECT_EQ(bar.day, kDay);
    bar.day = kSunday;
    bar.NormalizePeriodDate('D', weekend);
    EXPECT_TRUE(weekend);
    EXPECT_TRUE(bar.IsWeekendDaily(1));
    EXPECT_FALSE(bar.IsWeekendDaily('W'));

    FakeHistoricSettings settings;
    settings.longs[jov::historic::setting::kYahooAdjustClose] = 1;
    settings.longs[jov::historic::setting::kYahooAdjustOhl] = 1;
    CHistoricBar yahoo;
    yahoo.Set(kDay, 10, 12, 9, 11, 100, 0, 0);
    yahoo.adjustedClose = 10.5;
    yahoo.unadjustedClose = 11;
    CHistoricBar other = yahoo;
    PrepareBarForStore(yahoo, kYahoo);
    EXPECT_DOUBLE_EQ(yahoo.close, 10.5);
    EXPECT_DOUBLE_EQ(yahoo.high, 11.5);
    EXPECT_DOUBLE_EQ(yahoo.open, 9.5);
    PrepareBarForStore(other, 1025);
    EXPECT_DOUBLE_EQ(other.close, 11);
}

TEST(HistoricRetrievalInfoTest, CopiesTheStateAndHandsItsBarSetOver) {
    HistoricSymbolState state('W', L" IBM\t\r\n", 1031);
    state.storedBarCount = 12;
    CHistoricRetrievalInfo info(1031, &state, false);
    EXPECT_EQ(info.requestState.symbol, CString(L"IBM"));
    EXPECT_EQ(info.requestState.period, 'W');
    EXPECT_EQ(info.requestState.storedBarCount, 12);
    CHistoricRetrievalInfo marketDay(1031, nullptr, true);
    EXPECT_EQ(marketDay.requestState.period, 'D');
    EXPECT_TRUE(marketDay.requestState.symbol.IsEmpty());
    info.barSet = std::make_unique<CHistoricBarSet>();
    auto taken = info.TakeBarSet();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(info.barSet, nullptr);
}

}  // namespace
