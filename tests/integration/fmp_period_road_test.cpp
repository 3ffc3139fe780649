// The FMP period window as a user meets it on a desktop: from the tray menu "View Data" > "FMP
// Period View", a day typed into the toolbar's date control has the engine's FMP updater fetch
// that day's bulk end-of-day prices from a fake FMP server once, and the "Day" tab then lists the
// day's rows (copied to the clipboard).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr const char* kKey = "fmp-period-road-key-7d21";
constexpr const char* kBulkPath = "/api/v4/batch-request-end-of-day-prices";
constexpr const char* kChosenDate = "2024-01-05";
// "View Data": the eight windows every engine lists, then "Financial Modeling Prep" and its period
// view (no Norgate and no EODHD items on this road).
constexpr int kFmpPeriodViewItem = 9;

// FMP's batch end-of-day prices (Batch End Of Day Prices, CSV): the fixture's day, and a header
// alone for any other day.
std::string BulkAnswer(const std::string& target) {
    if (target.find(std::string("date=") + kChosenDate) == std::string::npos)
        return "symbol,date,open,low,high,close,adjClose,volume\n";
    return jov::test::ReadTextFile(std::string(JOV_TEST_DATA_DIR) + "/fmp/batch_eod_prices_20240105.csv");
}

class FMPPeriodRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/v3/stock/list",
                    HttpAnswer::Text(200, R"([{"symbol":"AAA","name":"AAA Corporation","type":"stock"}])"));
        fake_.SetFallback([](const jov::test::HttpRequestSeen& request) {
            if (request.Path() == kBulkPath) return HttpAnswer::Text(200, BulkAnswer(request.target));
            return HttpAnswer::Text(200, "[]");
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(fake_.BaseUrl() + "/"));
            options.SetStringOption(261, Wide(kKey));
            options.SetLongOption(310, 1);  // FMP quotes: its items in the tray menu
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(401, 1);  // a subscription with the bulk endpoints
            options.SetLongOption(264, 1);  // no Norgate items
            options.SetLongOption(251, 0);  // no EODHD items
            options.SetLongOption(318, 1);  // bulk end-of-day prices
            for (int calendar : {319, 323, 324, 347}) options.SetLongOption(calendar, 0);
        });
    }
    static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    std::size_t ChosenDayRequests() const {
        std::size_t count = 0;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            if (request.Path() == kBulkPath &&
                request.target.find(std::string("date=") + kChosenDate) != std::string::npos)
                ++count;
        return count;
    }
    std::string Asked() const {
        std::string asked;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests()) asked += request.target + "\n";
        return asked;
    }

    jov::test::FakeHttpServer fake_;
};

TEST_F(FMPPeriodRoadTest, ADayTypedIntoTheDateControlIsFetchedOnceAndListedInTheDayTab) {
    // The updater is running once its database is open: until then the window does not open.
    unsigned long window = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            return (window = OpenFromViewData(kFmpPeriodViewItem, "JOV2 FinancialModelingPrep Period")) != 0;
        },
        60s))
        << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, rect));
    std::this_thread::sleep_for(1s);
    // The date control is the toolbar's first item, under the window's caption: the day typed as
    // the control shows days (month/day/year), then Tab.
    desktop_.ClickAt(rect[0] + 30, rect[1] + 35, 1);
    std::this_thread::sleep_for(300ms);
    desktop_.PressChordHeld({"Control_L", "a"}, 200ms);
    ASSERT_TRUE(desktop_.TypeText("1/5/2024"));
    std::this_thread::sleep_for(300ms);
    desktop_.PressChord({"Tab"});

    ASSERT_TRUE(jov::test::WaitFor([&] { return ChosenDayRequests() > 0; }, 120s)) << Asked() << Output();
    // Once stored, the updater's notice has the window read its grids again: the day's rows.
    std::string copied;
    EXPECT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.ClickAt(rect[0] + 100, rect[1] + 130, 1);
            desktop_.PressChordHeld({"Control_L", "a"}, 300ms);
            desktop_.PressChordHeld({"Control_L", "c"}, 300ms);
            copied = desktop_.ClipboardText(1s).value_or("");
            return copied.find("AAA") != std::string::npos && copied.find("ZRO") != std::string::npos;
        },
        60s))
        << copied << "\n"
        << Output();
    EXPECT_NE(copied.find("AAA Corporation"), std::string::npos) << copied;
    EXPECT_EQ(ChosenDayRequests(), 1u) << Asked();
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_fmp_period.png"));
}

}  // namespace
