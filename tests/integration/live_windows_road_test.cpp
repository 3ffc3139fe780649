// The engine's live-data windows as a user meets them on a desktop: a price on EODHD typed into
// jovsheet, then from the tray menu the day list of the EODHD quotes (opened on EODHD, the one
// source that quotes anything, and copied to the clipboard), the day view of the row's symbol following the
// fake server's next price, and the EODHD day log in the Status window, copied before and after the server
// refuses the key.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

// EODHD's real-time CSV (https://eodhd.com/financial-apis/live-realtime-stocks-api): the column
// heading, then one line per symbol.
std::string RealTimeCsv(const std::string& price) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
           "AAPL.US,1700000000,0,189.5,191.25,188.75," +
           price + ",51234567,189,1.1,0.58\n";
}

constexpr std::int32_t kDefaultDaySourceOption = 19;

class LiveWindowsRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        setenv("JOV_TEST_POLL_SECONDS", "2", 1);
        fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, RealTimeCsv("190.25")));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"eodhd-live-key", 1));
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            // EODHD is the user's default day source: the Status window's "Day" stands for it.
            options.SetStringOption(kDefaultDaySourceOption, L"EODHD");
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        watch_.reset();
        DesktopEngineRoadTest::TearDown();
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(1s);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, name + ".png"));
    }

    // Waits until the clipboard holds the text (the copy goes through the engine's toolkit).
    std::string ClipboardHolding(const std::string& text) {
        std::string seen;
        jov::test::WaitFor(
            [&] {
                seen = desktop_.ClipboardText(1s).value_or("");
                return seen.find(text) != std::string::npos;
            },
            15s);
        return seen;
    }
    std::size_t QuotePolls() const {
        std::size_t polls = 0;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            if (request.target.find("/api/real-time/") != std::string::npos) ++polls;
        return polls;
    }
    // =jovPrice("AAPL","EODHD") in jovsheet --watch, until it shows the fake's price (the symbol
    // is then in the EODHD quote set).
    void WatchPrice() {
        watch_ = std::make_unique<ProgramProcess>(JOVSHEET_PROGRAM, std::vector<std::string>{"--watch"});
        ASSERT_TRUE(watch_->Started());
        watch_->WriteInput("=jovPrice(\"AAPL\",\"EODHD\")\n");
        ASSERT_TRUE(Shown(*watch_, "A1\t190.25", 60s)) << Diagnosis();
    }
    std::string Diagnosis() const {
        return (watch_ ? watch_->OutputSoFar() : std::string()) + "\n" + Output();
    }

    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(LiveWindowsRoadTest, TheDayListCopiesAWatchedPriceAndItsDayViewFollowsTheNextPoll) {
    WatchPrice();

    // "View Data" > "Day List" opens on EODHD, the one source that quotes anything (the default
    // source of the settings quotes nothing here); then Ctrl+R.
    const unsigned long list = OpenFromViewData(0, "JOV Day List");
    ASSERT_NE(list, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(list, rect));
    std::this_thread::sleep_for(500ms);
    desktop_.ClickAt(rect[0] + 70, rect[1] + 107, 1);
    desktop_.PressChordHeld({"Control_L", "r"}, 300ms);
    // The first row, then every row copied.
    std::string copied;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.ClickAt(rect[0] + 70, rect[1] + 107, 1);
            desktop_.PressChordHeld({"Control_L", "a"}, 300ms);
            desktop_.PressChordHeld({"Control_L", "c"}, 300ms);
            copied = desktop_.ClipboardText(1s).value_or("");
            return copied.rfind("AAPL", 0) == 0;
        },
        30s))
        << copied << "\n"
        << Output();
    EXPECT_NE(copied.find("\t190.250\t"), std::string::npos) << copied;
    Shot(list, "road_day_list");

    // Ctrl+Enter on the row opens its day view, which follows the next poll's price.
    desktop_.ClickAt(rect[0] + 70, rect[1] + 107, 1);
    desktop_.PressChordHeld({"Control_L", "Return"}, 300ms);
    const unsigned long view = desktop_.FindWindow("JOV Day View", 10s);
    ASSERT_NE(view, 0u) << Output();
    Shot(view, "road_day_view_before");
    const std::size_t pollsBefore = QuotePolls();
    fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, RealTimeCsv("191.75")));
    ASSERT_TRUE(Shown(*watch_, "A1\t191.75", 60s)) << Diagnosis();
    EXPECT_GT(QuotePolls(), pollsBefore);
    Shot(view, "road_day_view_after");
}

TEST_F(LiveWindowsRoadTest, TheStatusWindowCopiesTheEodhdDayLogAndTheServersRefusal) {
    WatchPrice();

    // "View Data" > "Status" opens on "General Status".
    const unsigned long status = OpenFromViewData(4, "JOV Status");
    ASSERT_NE(status, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(status, rect));
    std::this_thread::sleep_for(500ms);
    // The keyboard goes to the window by a click on its log pane; Ctrl+Tab then walks the tree
    // until the caption names the day source EODHD (past the historical sources, "Day" moves
    // on to the default day source's node).
    desktop_.ClickAt((rect[0] + 3 * rect[2]) / 4, (rect[1] + rect[3]) / 2, 1);
    bool onEodhd = false;
    for (int node = 0; node < 40 && !onEodhd; ++node) {
        desktop_.PressChordHeld({"Control_L", "Tab"}, 300ms);
        onEodhd = desktop_.FindWindow("JOV Status - EODHD", 500ms) == status;
    }
    ASSERT_TRUE(onEodhd) << Output();
    desktop_.PressChordHeld({"Control_L", "l"}, 300ms);
    const std::string log = ClipboardHolding("Connection OK");
    EXPECT_NE(log.find("Connection OK"), std::string::npos) << log << "\n" << Output();

    // The server refuses the key: the refusal's line is in the log too.
    fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(403, "Forbidden"));
    std::string refused;
    EXPECT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.PressChordHeld({"Control_L", "l"}, 300ms);
            refused = desktop_.ClipboardText(1s).value_or("");
            return refused.find("Snapshot Data Feed: No Access") != std::string::npos;
        },
        60s))
        << refused << "\n"
        << Output();
    Shot(status, "road_status");
}

}  // namespace
