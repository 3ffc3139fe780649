// The stock manager as a user meets it on a desktop: once a close from a fake Yahoo chart host on
// 127.0.0.1 shows in jovsheet, "Stock Manager" from the tray lists the stored symbol in its
// "Yahoo (Hist)" tab; the row marked Delete from its right-click menu and Ctrl+R remove the
// symbol's rows from the historic database, and the engine fetches them again for the watched
// formula, which keeps showing the close.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/daily_chart_host.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBars = 300;
const char* const kFormula = "=jovhClose(\"IBM\",-1,\"YAHOO\")";

class StockManagerRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    StockManagerRoadTest() : yahoo_(jov::test::FakeHttpServer::Scheme::Https), chart_(kBars) {}

    void SetUp() override {
        jov::test::ServeDailyCharts(yahoo_, chart_);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetLongOption(277, 1);  // Yahoo history
            options.SetStringOption(907, Wide(yahoo_.BaseUrl()));
            options.SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
            options.SetLongOption(264, 1);  // no Norgate
        });
    }
    static CString Wide(const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    }
    std::size_t ChartRequests() const {
        std::size_t count = 0;
        for (const jov::test::HttpRequestSeen& request : yahoo_.Requests())
            count += request.Path().rfind("/v8/finance/chart/IBM", 0) == 0;
        return count;
    }
    jov::test::FakeHttpServer yahoo_;
    jov::test::DailyChart chart_;
};

TEST_F(StockManagerRoadTest, ADeletedHistoricSymbolIsFetchedAgainForTheFormulaThatShowsIt) {
    const std::string close = "A1\t" + jov::test::SheetNumber(jov::test::DailyChart::Close(kBars - 1));
    jov::test::ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", kFormula});
    ASSERT_TRUE(Shown(watch, close, 120s)) << watch.OutputSoFar() << Output();
    ASSERT_EQ(ChartRequests(), 1u);

    unsigned long window = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            return (window = OpenFromTrayMenu({"Down", "Return"}, "JOV Stock Manager")) != 0;
        },
        60s))
        << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, rect));
    std::this_thread::sleep_for(1s);
    // IBM, the first row of the only tab with rows ("Yahoo (Hist)"), under the tab strip and the
    // grid's two header lines: copied, then marked Delete from its menu.
    const int rowX = rect[0] + 110, rowY = rect[1] + 134;
    std::string listed;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.ClickAt(rowX, rowY, 1);
            desktop_.PressChordHeld({"Control_L", "a"}, 300ms);
            desktop_.PressChordHeld({"Control_L", "c"}, 300ms);
            listed = desktop_.ClipboardText(1s).value_or("");
            return listed.find("IBM") != std::string::npos;
        },
        30s))
        << listed;
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_stock_manager.png"));
    unsigned long menu = 0;
    for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
        desktop_.ClickAt(rowX, rowY, 3);
        menu = desktop_.FindPopupMenu(2s);
    }
    ASSERT_NE(menu, 0u);
    for (const char* key : {"Down", "Down", "Down", "Return"}) {  // "Delete", the third item
        desktop_.PressChord({key});
        std::this_thread::sleep_for(150ms);
    }
    ASSERT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    desktop_.PressChordHeld({"Control_L", "r"}, 300ms);

    // The symbol's rows are gone: the engine fetches its history again for the formula that
    // still asks for it and stores every bar anew; the cell shows the close throughout.
    const std::string stored = "YAHOO history: D IBM Updated [Retrieved: 300,   Changed: 0,   Added: 300";
    const auto storedTimes = [&] {
        const std::string log = Output();
        std::size_t count = 0;
        for (std::size_t at = log.find(stored); at != std::string::npos; at = log.find(stored, at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(jov::test::WaitFor([&] { return ChartRequests() == 2u && storedTimes() == 2u; }, 90s))
        << Output();
    watch.ReadLine(1s);
    const std::string shown = watch.OutputSoFar();
    EXPECT_EQ(shown.substr(shown.rfind("A1\t")), close + "\n") << shown;
}

}  // namespace
