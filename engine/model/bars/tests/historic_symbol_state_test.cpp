#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/net/data_request_kind.h"

namespace {

using jov::historic::TodayDayNumber;

struct Plan {
    bool found;
    std::int32_t from, to;
    CString trace;
};

Plan PlanOf(HistoricSymbolState state) {
    Plan plan{};
    plan.found = PlanHistoricDateRange(state, plan.from, plan.to, plan.trace);
    return plan;
}

TEST(PlanHistoricDateRangeTest, WeeklyWithNothingStoredGoesBackTheWantedBarsToAMonday) {
    HistoricSymbolState state('W', L"IBM", 1031);
    state.barsRequested = -52;
    const Plan plan = PlanOf(state);
    const std::int32_t today = TodayDayNumber();
    ASSERT_TRUE(plan.found);
    EXPECT_EQ(plan.to, today);
    EXPECT_EQ(plan.from, MondayOfWeek(today - 364));
    EXPECT_EQ(plan.trace, CString(L"BCO"));
}

TEST(PlanHistoricDateRangeTest, RangesByStoredState) {
    const std::int32_t today = TodayDayNumber();
    constexpr std::int32_t k2019 = 43467;  // 2019-01-02
    constexpr std::int32_t k2020 = 43832;  // 2020-01-02

    HistoricSymbolState update('D', L"IBM", 1031);
    update.firstStoredDate = k2019;
    update.latestRequestedDate = today;
    update.lastStoredDate = today - 1;
    update.updateOnly = true;
    Plan plan = PlanOf(update);
    EXPECT_TRUE(plan.found);
    EXPECT_EQ(plan.from, today - 1 - 21);
    EXPECT_EQ(plan.to, today);

    HistoricSymbolState older('D', L"IBM", 1031);
    older.firstStoredDate = k2020;
    older.latestRequestedDate = today;
    older.earliestRequestedDate = k2019;
    plan = PlanOf(older);
    EXPECT_TRUE(plan.found);
    EXPECT_EQ(plan.from, k2019);
    EXPECT_EQ(plan.to, k2020);
    older.historyComplete = 1;
    plan = PlanOf(older);
    EXPECT_FALSE(plan.found);
    EXPECT_EQ(plan.from, 0);
    EXPECT_EQ(plan.to, 0);

    // A short range widens to 21 days ending at its to-date.
    HistoricSymbolState shortRange('D', L"IBM", 1031);
    shortRange.firstStoredDate = k2020;
    shortRange.latestRequestedDate = today;
    shortRange.earliestRequestedDate = k2020 - 3;
    plan = PlanOf(shortRange);
    EXPECT_EQ(plan.to, k2020);
    EXPECT_EQ(plan.from, k2020 - 21);
    EXPECT_EQ(plan.trace, CString(L"FHJKOP"));
}

TEST(HistoricSymbolStateTest, DataKindsAndCacheFileNames) {
    HistoricSymbolState state;
    EXPECT_FALSE(state.AnyDataKindRequested());
    state.dataKindStatus[29] = 1;
    EXPECT_TRUE(state.AnyDataKindRequested());

    const CDataRequestKind kind(1037, L"%s_profile.json", L"profile");
    EXPECT_EQ(FormatCacheFileName(kind, L"BRK/B"), CString(L"BRK~B_profile.json"));
    EXPECT_EQ(FormatCacheFileName(kind, L""), CString(L"%s_profile.json"));
}

}  // namespace
