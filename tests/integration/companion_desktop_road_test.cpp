// The companion's data thread beside an engine that runs on a virtual desktop, as a user has it.
// The companion copies the engine's settings counters at every pass, so its copy shows each
// change of the engine in the row of the answer that carries it: stored history moves rows 1 and
// 3, the hot key that marks all data changed moves row 3 and every source's row, and a change
// applied on the engine's General preference page moves row 2, which alone makes the companion
// reload its settings, once.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/settings/global_options_lite.h"
#include "common/settings/settings_counters.h"
#include "companion/core/datathread/comp_data_thread.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/thread_id.h"
#include "tests/integration/companion_road_support.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;
using namespace jov::test::companion;

class CompanionDesktopRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        ServeTestSymbol(fake_, price_);
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::UseMarketHoursClock());
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(904, Wide(fake_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide(kKey));
            options.SetLongOption(250, 1);  // EODHD quotes
            options.SetLongOption(251, 1);  // EODHD history
        });
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        comStarted_ = true;
        companion_ = std::make_unique<CCompanionUnderTest>();
        CRecordedDataThread& thread = companion_->MakeThread();
        row_ = companion_->AddRow(10);
        thread.ResumeThread();
    }
    void TearDown() override {
        companion_.reset();
        unsetenv("JOV_TEST_POLL_SECONDS");
        DesktopEngineRoadTest::TearDown();
        if (comStarted_) CoUninitialize();
    }
    static CString Wide(const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    }
    std::string Story() const {
        std::string story = "engine:\n" + Output() + "\nrequests:\n";
        for (const jov::test::HttpRequestSeen& request : fake_.Requests()) story += request.target + "\n";
        return story;
    }

    jov::test::FakeHttpServer fake_;
    CLivePrice price_;
    std::unique_ptr<CCompanionUnderTest> companion_;
    CCompData* row_ = nullptr;
    bool comStarted_ = false;
};

TEST_F(CompanionDesktopRoadTest, EachChangeOfTheEngineReachesItsRowAndOnlyTheGeneralPageReloads) {
    CCompanionUnderTest& companion = *companion_;
    CGlobalOptionsCompanion& options = companion.Options();
    ASSERT_TRUE(PumpUntil([&] { return companion.Shown(*row_, rows::kLastPrice) == 42.5; }, 90s)) << Story();

    const CSettingsCounters& counters = options.GetSettingsCounters();
    const auto count = [&](int slot) { return counters.Get(slot); };
    const int generalSlot = CSettingsCounters::kGeneralPreferencesChangeSlot;
    const int settingsSlot = CSettingsCounters::kSettingsChangeSlot;
    const int historySlot = CSettingsCounters::kHistoricalDataChangeSlot;

    // The row's history is stored: rows 1 and 3 move, row 2 stays.
    ASSERT_TRUE(PumpUntil([&] { return count(historySlot) > 0 && count(settingsSlot) > 0; }, 60s)) << Story();
    EXPECT_EQ(count(generalSlot), 0u);

    // A setting another program stored waits while row 2 stands.
    const std::int32_t trailing = options.GetLong(ids::kDefaultTrailingStopAlert);
    CGlobalOptionsCompanion elsewhere;
    elsewhere.Initialize();
    ASSERT_TRUE(elsewhere.SetLong(ids::kDefaultTrailingStopAlert, trailing + 5));

    // The hot key that marks all stored data changed (Ctrl+Alt+Shift+X): row 3 and the counter
    // of every source move (real-time source 1's, which nothing else moves here, in row 5), row 2
    // does not, and the companion reads nothing again. The key is pressed again while nothing
    // moved (the engine grabs its hot keys a little after it answers).
    const std::uint32_t settingsBefore = count(settingsSlot);
    const std::uint32_t sourceBefore = count(1);
    const auto marked = [&] { return count(settingsSlot) != settingsBefore && count(1) != sourceBefore; };
    for (int press = 0; press < 4 && !marked(); ++press) {
        desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "x"});
        PumpUntil(marked, 10s);
    }
    ASSERT_TRUE(marked()) << Output();
    ASSERT_TRUE(companion.WaitForPasses(2));
    EXPECT_EQ(count(generalSlot), 0u);
    EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing) << "no reload for rows 1 and 3";

    // The General page: the default day source typed over and applied with OK.
    const unsigned long sheet = jov::test::OpenPreferencesSheet(desktop_);
    ASSERT_NE(sheet, 0u) << Output();
    std::this_thread::sleep_for(500ms);
    desktop_.PressChord({"Tab"});
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(desktop_.TypeText("EODHD"));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreenshot(sheet, jov::test::ReviewShotPath(home_, "companion_general_page.png"));
    desktop_.PressChord({"Return"});
    desktop_.PressChord({"Alt_L", "o"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(sheet, 10s)) << Output();
    {
        CGlobalOptions engineSettings;
        engineSettings.Initialize();
        engineSettings.Load();
        EXPECT_EQ(engineSettings.GetStringOption(jov::options::ids::kDefaultSource), CString(L"EODHD"))
            << "the page stored it";
    }
    ASSERT_TRUE(PumpUntil([&] { return count(generalSlot) != 0; }, 20s)) << Output();
    EXPECT_EQ(count(generalSlot), 1u) << "one change for one OK";
    ASSERT_TRUE(companion.WaitForPasses(1));
    EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing + 5) << "reloaded";

    // Once: a value stored afterwards waits for the next change of row 2.
    ASSERT_TRUE(elsewhere.SetLong(ids::kDefaultTrailingStopAlert, trailing + 7));
    ASSERT_TRUE(companion.WaitForPasses(3));
    EXPECT_EQ(count(generalSlot), 1u);
    EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing + 5);
    EXPECT_EQ(companion.Posted(CCompDataThread::kErrorTextsMessage), 0);
}

}  // namespace
