#include "engine/options/historic_settings_bridge.h"

#include <gtest/gtest.h>

#include "engine/historic/bars/historic_settings.h"
#include "engine/options/global_options.h"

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

    SetGlobalOptions(nullptr);
    EXPECT_EQ(jov::historic::HistoricLongSetting(setting::kUseDayDefault), -1);
    jov::historic::SetHistoricSettings(nullptr);
}

}  // namespace
