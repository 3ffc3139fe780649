// The companion's data thread beside an engine that runs on a virtual desktop, as a user has it:
// a change applied on the engine's General preference page raises the engine's settings change
// count, and the companion reloads its settings once.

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

TEST_F(CompanionDesktopRoadTest, AChangeAppliedOnTheGeneralPageReloadsTheSettingsOnce) {
    CCompanionUnderTest& companion = *companion_;
    CGlobalOptionsCompanion& options = companion.Options();
    ASSERT_TRUE(PumpUntil([&] { return companion.Shown(*row_, rows::kLastPrice) == 42.5; }, 90s)) << Story();

    // The engine raises the count itself while it stores new history; the steps below start
    // once it has stood for three passes.
    const auto settingsCount = [&] {
        return options.GetSettingsCounters().Get(CSettingsCounters::kSettingsChangeSlot);
    };
    const auto standsFor = [&](int passes) {
        std::uint32_t count = settingsCount();
        for (int still = 0; still < passes;) {
            if (!companion.WaitForPasses(1)) return false;
            still = settingsCount() == count ? still + 1 : 0;
            count = settingsCount();
        }
        return true;
    };
    ASSERT_TRUE(standsFor(3));

    // A setting another program stored waits while the count stands.
    const std::int32_t trailing = options.GetLong(ids::kDefaultTrailingStopAlert);
    CGlobalOptionsCompanion elsewhere;
    elsewhere.Initialize();
    ASSERT_TRUE(elsewhere.SetLong(ids::kDefaultTrailingStopAlert, trailing + 5));
    const std::uint32_t before = settingsCount();
    ASSERT_TRUE(companion.WaitForPasses(2));
    if (settingsCount() == before) {
        EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing);
    }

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
    ASSERT_TRUE(PumpUntil([&] { return settingsCount() != before; }, 20s)) << Output();
    ASSERT_TRUE(companion.WaitForPasses(1));
    EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing + 5) << "reloaded";

    // Once: a value stored afterwards waits for the next change.
    ASSERT_TRUE(standsFor(1));
    const std::uint32_t after = settingsCount();
    ASSERT_TRUE(elsewhere.SetLong(ids::kDefaultTrailingStopAlert, trailing + 7));
    ASSERT_TRUE(companion.WaitForPasses(3));
    if (settingsCount() == after) {
        EXPECT_EQ(options.GetLong(ids::kDefaultTrailingStopAlert), trailing + 5);
    }
    EXPECT_EQ(companion.Posted(CCompDataThread::kErrorTextsMessage), 0);
}

}  // namespace
