// A setting that another program (the terminal's settings command) wrote while the engine runs:
// what the engine reads again, and how it takes the change.

#include <gtest/gtest.h>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "engine/settings/setting_effect.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::options::EffectOfChange;
using jov::options::SettingEffect;

TEST(ChangedSettingTest, TheEngineReadsAgainWhatAnotherProgramWrote) {
    CGlobalOptions engine;
    engine.Initialize();
    {
        CGlobalOptions writer;
        writer.SetDefaults();
        writer.ReadStoredSettings();
        ASSERT_TRUE(writer.SetStringOption(jov::options::ids::kEodhdApiHost, L"http://127.0.0.1:9/"));
        ASSERT_TRUE(writer.SetLongOption(254, 7));
        ASSERT_TRUE(writer.SetStringOption(260, L"KEY"));
        ASSERT_TRUE(writer.SetDoubleOption(295, 45000.5));
        ASSERT_TRUE(writer.SetLongOption(277, 0));  // a switch of the lite store
    }
    EXPECT_EQ(engine.GetStringOption(jov::options::ids::kEodhdApiHost), CString(L"https://eodhd.com/"))
        << "nothing is read before the engine is told";
    for (std::int32_t id : {jov::options::ids::kEodhdApiHost, 254, 260, 295, 277})
        EXPECT_TRUE(engine.ReloadSetting(id)) << id;
    EXPECT_EQ(engine.GetStringOption(jov::options::ids::kEodhdApiHost), CString(L"http://127.0.0.1:9/"));
    EXPECT_EQ(engine.GetLongOption(254), 7);
    EXPECT_EQ(engine.GetStringOption(260), CString(L"KEY"));
    EXPECT_EQ(engine.GetLongOption(262), 1) << "the key-present flag follows the key";
    EXPECT_EQ(engine.GetDoubleOption(295), 45000.5);
    EXPECT_EQ(engine.GetLongOption(277), 0);
    EXPECT_FALSE(engine.ReloadSetting(22)) << "a folder's default is made at load";
    EXPECT_FALSE(engine.ReloadSetting(233)) << "a run-time value is not stored";
    EXPECT_FALSE(engine.ReloadSetting(5000));
}

TEST(ChangedSettingTest, TheEngineTakesAtOnceWhatPreferencesAppliesWithoutARestart) {
    // A provider's address also ends the outage the historical sources noted for the old host.
    const struct {
        std::int32_t id;
        SettingEffect effect;
        bool address;
    } cases[] = {
        {254, SettingEffect::kStreamsTold, false},  // an update frequency: the streams are told
        {313, SettingEffect::kStreamsTold, false},
        {jov::options::ids::kEodhdApiHost, SettingEffect::kNextUse, true},  // read at every request
        {jov::options::ids::kYahooQueryHost, SettingEffect::kNextUse, true},
        {jov::options::ids::kTradierStreamHost, SettingEffect::kNextUse, true},
        {jov::options::ids::kCaBundle, SettingEffect::kNextUse, false},
        {172, SettingEffect::kNextUse, false},  // keeping Yahoo's day quotes
        {151, SettingEffect::kRestart,
         false},  // the grid line intensity: its windows repaint on the GUI thread
        {260, SettingEffect::kRestart, false},    // a key: Preferences asks for a restart
        {22, SettingEffect::kRestart, false},     // the data folder
        {293, SettingEffect::kRestart, false},    // EODHD's update schedule
        {10001, SettingEffect::kRestart, false},  // an EODHD exchange
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffectOfChange(c.id), c.effect) << c.id;
        EXPECT_EQ(jov::options::IsProviderAddress(c.id), c.address) << c.id;
    }
}

}  // namespace
