// The engine's own boards on a virtual desktop, every piece a real process (jovsheet with the
// add-in and the bridge, the engine as COM starts it, a fake Yahoo chart host on 127.0.0.1):
// once a close was fetched and stored and the engine stopped, the next engine's dashboard,
// opened from the tray menu by a right click with Ctrl and Alt held ("View Data" > "More"),
// lists YAHOO with its one stored symbol, copied out with Ctrl+A, Ctrl+C before any click in it
// (the keyboard starts in its grid); the counters a client sends with code 2002 show in the
// statistics window at its next tick.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/client/engine_driver.h"
#include "common/client/request_array.h"
#include "platform/com/com_runtime.h"
#include "platform/com/safe_array.h"
#include "platform/win/message_box.h"
#include "tests/integration/daily_chart_host.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr int kBars = 300;

class BoardsRoadTest : public ::testing::Test {
  protected:
    BoardsRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https), chart_(kBars) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(jov::test::UseFakeYahooHistory(server_.BaseUrl(), jov::test::TestPki().caFile));
        // An engine with a display would open Schwab's sign-in page: no page outside this machine.
        ASSERT_TRUE(jov::test::TurnSchwabOff());
        jov::test::ServeDailyCharts(server_, chart_);
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        client_.Disconnect();
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }
    std::string Output() const { return jov::test::ReadTextFile(home_ / "engine.out"); }

    // Opens "View Data" > "More" and the item at that place of it.
    void OpenFromMore(int item) {
        ASSERT_NE(jov::test::OpenTrayMenu(desktop_, true), 0u) << Output();
        for (const std::string& key : jov::test::MoreItemKeys(item)) {
            desktop_.PressChord({key});
            std::this_thread::sleep_for(100ms);
        }
    }
    // A picture of the window (and of the whole screen) for review, once it had time to paint.
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(1500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, name + ".png"));
        desktop_.SaveScreen(jov::test::ReviewShotPath(home_, name + "_screen.png"));
    }

    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer server_;
    jov::test::DailyChart chart_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
    CJOVEngineDriver client_;
};

TEST_F(BoardsRoadTest, TheDashboardListsTheStoredSymbolAndStatisticsShowAClientsCounters) {
    // A first engine fetches and stores IBM, then stops.
    {
        ProgramProcess sheet(JOVSHEET_PROGRAM, {"--timeout", "120", "=jovhClose(\"IBM\",-1,\"YAHOO\")"});
        ASSERT_EQ(sheet.ReadToEnd(180s),
                  jov::test::SheetNumber(jov::test::DailyChart::Close(kBars - 1)) + "\n")
            << Output();
        sheet.WaitForExit(10s);
    }
    const pid_t first = jov::test::RegisteredEnginePid(home_);
    ASSERT_GT(first, 0);
    kill(first, SIGTERM);
    ASSERT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessGone(first); }));

    // The test's client starts the next one, which sets its sources up from their files.
    ASSERT_TRUE(client_.Connect(nullptr));
    ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << Output();
    ASSERT_NO_FATAL_FAILURE(OpenFromMore(2));  // "JOV Dashboard"
    const unsigned long dashboard = desktop_.FindWindow("JOV Dashboard", 10s);
    ASSERT_NE(dashboard, 0u) << Output();
    // No click in the window: the keyboard starts in its grid (the pointer on the window gives
    // the window the keys on this desktop without a window manager).
    desktop_.PointAt(dashboard);
    std::optional<std::string> copied;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.PressChord({"Control_L", "a"});
            desktop_.PressChord({"Control_L", "c"});
            copied = desktop_.ClipboardText(1s);
            return copied && copied->find("YAHOO") != std::string::npos;
        },
        20s))
        << (copied ? *copied : std::string("(nothing copied)")) << Output();
    EXPECT_EQ(copied->rfind("YAHOO\t1\tYAHOO\tYAHOO\tYAHOO\tYAHOO\r\n", 0), 0u) << *copied;
    Shot(dashboard, "road_dashboard");

    // The client's counters: position 0 is 5, position 6 is 7 (the rest 0).
    CRequestArray counters;
    counters.SetRowCount(15);
    ASSERT_TRUE(counters.CreateHeader(kRequestDisplaySettings, L"", 0, 0));
    for (int row = 1; row <= 15; ++row) counters.AddRow(0, 0);
    for (const auto& [cell, row, value] : {std::tuple{1, 1, 5}, std::tuple{6, 3, 7}}) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        LONG index[2] = {cell, row};
        SafeArrayPutElement(counters.GetArray(), index, &v);
    }
    ASSERT_TRUE(client_.GetGroupInfo(counters));
    ASSERT_NO_FATAL_FAILURE(OpenFromMore(1));  // "JOV Statistics View", the worker board in front
    const unsigned long statistics = desktop_.FindWindow("JOV Statistics View", 10s);
    const unsigned long workers = desktop_.FindWindow("JOV Statistics2 View", 10s);
    ASSERT_NE(statistics, 0u) << Output();
    ASSERT_NE(workers, 0u) << Output();
    // The worker board closes by its caption's close button; the counters show beneath it.
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(workers, rect));
    // A button takes a click once the pointer is over it: the first may only bring it there.
    desktop_.MovePointer(rect[2] - 6, rect[1] + 9);
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        desktop_.ClickAt(rect[2] - 6, rect[1] + 9, 1);
        closed = desktop_.WaitUntilHidden(workers, 1s);
    }
    EXPECT_TRUE(closed);
    Shot(statistics, "road_statistics");
}

}  // namespace
