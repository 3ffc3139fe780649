// The engine's tray icon as a user works it, by real X events on a desktop with a tray: a double
// click opens the Stock Manager, a single click keeps its meaning.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr const char* kStockManager = "JOV Stock Manager";

// EODHD's real-time CSV (https://eodhd.com/financial-apis/live-realtime-stocks-api).
constexpr const char* kRealTime =
    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
    "AAPL.US,1700000000,0,189.5,191.25,188.75,190.25,51234567,189,1.1,0.58\n";

class TrayRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, kRealTime));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions&) {
            ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"eodhd-tray-key", 1));
            ASSERT_TRUE(jov::test::TurnSchwabOff());
        });
    }

    jov::test::FakeHttpServer fake_;
};

TEST_F(TrayRoadTest, ADoubleClickOnTheIconOpensTheStockManagerEveryTime) {
    const unsigned long icon = desktop_.TrayIcons().front();
    // The Stock Manager needs the engine's data document, which comes a little after the icon.
    unsigned long manager = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.Click(icon, 1);
            std::this_thread::sleep_for(100ms);
            desktop_.Click(icon, 1);
            return (manager = desktop_.FindWindow(kStockManager, 2s)) != 0;
        },
        30s))
        << Output();
    desktop_.CloseWindow(manager);
    ASSERT_TRUE(desktop_.WaitUntilHidden(manager, 10s));

    // Ten double clicks by hand, two presses 100 ms apart: ten times the Stock Manager.
    int opened = 0;
    for (int round = 0; round < 10; ++round) {
        std::this_thread::sleep_for(1s);  // well past the double-click time: a new pair
        desktop_.Click(icon, 1);
        std::this_thread::sleep_for(100ms);
        desktop_.Click(icon, 1);
        manager = desktop_.FindWindow(kStockManager, 10s);
        if (!manager) continue;
        ++opened;
        desktop_.CloseWindow(manager);
        EXPECT_TRUE(desktop_.WaitUntilHidden(manager, 10s)) << "round " << round;
    }
    EXPECT_EQ(opened, 10) << Output();

    // A single click keeps its meaning: nothing opens.
    std::this_thread::sleep_for(1s);
    desktop_.Click(icon, 1);
    EXPECT_EQ(desktop_.FindWindow(kStockManager, 3s), 0u);
}

}  // namespace
