/*
 * Checks that the historic bar code reads its settings from the installed global options and that
 * intraday lines stamped in UTC are parsed into US Eastern time. Each test installs a raw pointer
 * to options it owns, so both the options and the historic settings are reset to null before the
 * owner goes out of scope.
 */
#include "engine/settings/historic_settings_bridge.h"

#include <gtest/gtest.h>

#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/settings/global_options.h"

namespace {

TEST(HistoricSettingsBridge, TheHistoricLayersReadTheEnginesOptions) {
    namespace setting = jov::historic::setting;
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    ASSERT_TRUE(options->SetLongOption(setting::kUseDayDefault, 1));
    ASSERT_TRUE(options->SetLongOption(setting::kDaysDefault, 250));
    EXPECT_EQ(jov::historic::HistoricLongSetting(setting::kUseDayDefault), 1);
    EXPECT_EQ(jov::historic::HistoricLongSetting(setting::kDaysDefault), 250);
    EXPECT_EQ(jov::historic::HistoricLongSetting(setting::kTiingoHistAdjusted),
              options->GetLongOption(setting::kTiingoHistAdjusted));
    // Yesterday's bar is final whatever the exchange clock says; tomorrow's never is.
    EXPECT_TRUE(jov::historic::IsDayComplete(jov::historic::TodayDayNumber() - 1, 1001));
    EXPECT_FALSE(jov::historic::IsDayComplete(jov::historic::TodayDayNumber() + 1, 1001));

    // Without installed options a setting reads as -1, not as the 1 stored above.
    SetGlobalOptions(nullptr);
    EXPECT_EQ(jov::historic::HistoricLongSetting(setting::kUseDayDefault), -1);
    jov::historic::SetHistoricSettings(nullptr);
}

TEST(HistoricSettingsBridge, UtcIntradayLinesArriveInUsEasternTime) {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    constexpr double kMinute = 1.0 / 1440.0;
    // Winter: 5 hours behind UTC; summer: 4 hours.
    auto winter =
        ParseHistoricBarLine(L"1704205800,0,\"2024-01-02 14:30:00\",1,2,0.5,1.5,10", kLayoutEodhdIntraday);
    // Day 45293 is 2024-01-02, and 14:30 UTC less five hours is 09:30, or 570 minutes into the
    // day. The tolerance of 1e-7 day is about 9 ms.
    EXPECT_NEAR(winter->dateTime, 45293 + (9 * 60 + 30) * kMinute, 1e-7);
    auto summer =
        ParseHistoricBarLine(L"1719840600,0,\"2024-07-01 13:30:00\",1,2,0.5,1.5,10", kLayoutEodhdIntraday);
    EXPECT_NEAR(summer->dateTime, 45474 + (9 * 60 + 30) * kMinute, 1e-7);
    SetGlobalOptions(nullptr);
    jov::historic::SetHistoricSettings(nullptr);
}

}  // namespace
