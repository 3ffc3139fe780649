// The stock manager as a user meets it on a desktop: once a close from a fake Yahoo chart host on
// 127.0.0.1 shows in jovsheet, "Stock Manager" from the tray lists the stored symbol in its
// "Yahoo (Hist)" tab; the row marked Delete from its right-click menu and Ctrl+R remove the
// symbol's rows from the historic database, and the engine fetches them again for the watched
// formula, which keeps showing the close. With a fake EODHD on 127.0.0.1, "Toggle Intraday" on a
// day quote's row and Ctrl+R record the quote's ticks from the next poll on, before any intraday
// formula asks for them.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/daily_chart_host.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/integration/formula_table.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBars = 300;
const char* const kFormula = "=jovhClose(\"IBM\",-1,\"YAHOO\")";

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

// The stock manager on the desktop, and the first row of its first tab under the tab strip and
// the grid's header lines.
class StockManagerDesktopTest : public jov::test::DesktopEngineRoadTest {
  protected:
    // "Stock Manager", the tray menu's first item; false when its window did not show.
    bool OpenStockManager() {
        if (!jov::test::WaitFor(
                [&] {
                    return (window_ = OpenFromTrayMenu({"Down", "Return"}, "JOV Stock Manager")) != 0;
                },
                60s))
            return false;
        if (!desktop_.WindowRect(window_, rect_)) return false;
        std::this_thread::sleep_for(1s);
        return true;
    }
    // Copies the first row until it holds the text: the grid is filled and has the keyboard.
    bool FirstRowShows(const std::string& text, std::string& copied) {
        return CopiedAtHolds(RowX(), RowY(), text, copied);
    }
    // Picks the item of the first row's context menu at that place (1 the first) and applies
    // the marks with Ctrl+R; false when the menu did not show or stayed.
    bool ApplyFromFirstRowMenu(int item) {
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            desktop_.ClickAt(RowX(), RowY(), 3);
            menu = desktop_.FindPopupMenu(2s);
        }
        if (!menu) return false;
        for (int i = 0; i < item; ++i) {
            desktop_.PressChord({"Down"});
            std::this_thread::sleep_for(150ms);
        }
        desktop_.PressChord({"Return"});
        if (!desktop_.WaitUntilHidden(menu, 5s)) return false;
        desktop_.PressChordHeld({"Control_L", "r"}, 300ms);
        return true;
    }
    int RowX() const { return rect_[0] + 110; }
    int RowY() const { return rect_[1] + 134; }

    unsigned long window_ = 0;
    int rect_[4] = {};
};

class StockManagerRoadTest : public StockManagerDesktopTest {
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

    ASSERT_TRUE(OpenStockManager()) << Output();
    // IBM, the first row of the only tab with rows ("Yahoo (Hist)"): copied, then marked Delete
    // (the menu's third item) and applied.
    std::string listed;
    ASSERT_TRUE(FirstRowShows("IBM", listed)) << listed;
    desktop_.SaveScreenshot(window_, jov::test::ReviewShotPath(home_, "road_stock_manager.png"));
    ASSERT_TRUE(ApplyFromFirstRowMenu(3));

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

// The live answer of EODHD's Live Stock Prices API (CSV) with the last price and its time.
std::string LivePrice(const std::string& close, long long timestamp) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
           "AAPL.US," +
           std::to_string(timestamp) + ",0,179.55,180.53,177.38," + close + ",73488000,180.75,-1.09,-0.603\n";
}

class StockManagerIntradayRoadTest : public StockManagerDesktopTest {
  protected:
    void SetUp() override {
        SetLivePrice("179.66");
        const auto data = [](const char* name) {
            return jov::test::HttpAnswer::Text(200, jov::test::ReadTestData(std::string("eodhd/") + name));
        };
        eodhd_.Route("/api/user/", data("user_account.json"));
        eodhd_.Route("/api/exchanges-list/", data("exchanges_list.json"));
        eodhd_.Route("/api/exchange-symbol-list/US", data("exchange_symbols_us.json"));
        eodhd_.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            if (request.Path() != "/api/real-time/AAPL.US") return jov::test::HttpAnswer::Text(200, "[]");
            std::lock_guard<std::mutex> lock(liveMutex_);
            return jov::test::HttpAnswer::Text(200, live_);
        });
        // The engine's quote poll, every second instead of the user's shortest minute.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::UseMarketHoursClock());
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(904, Wide(eodhd_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide("stock-manager-road-key"));
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(29, 0);     // every tick its own intraday record
            options.SetLongOption(264, 1);    // no Norgate
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        StockManagerDesktopTest::TearDown();
    }
    // The next polls answer this price, each at a later time.
    void SetLivePrice(const std::string& close) {
        std::lock_guard<std::mutex> lock(liveMutex_);
        live_ = LivePrice(close, liveTime_);
        liveTime_ += 60;
    }

    jov::test::FakeHttpServer eodhd_;
    std::mutex liveMutex_;
    std::string live_;
    long long liveTime_ = 1709326800;  // 2024-03-01 21:00 UTC
};

TEST_F(StockManagerIntradayRoadTest, ToggledIntradayRecordsTheTicksOfTheNextPollsForTheFormulas) {
    jov::test::ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    watch.WriteInput("=jovPrice(\"AAPL\",\"EODHD\")\n");
    ASSERT_TRUE(Shown(watch, "A1\t179.66", 120s)) << watch.OutputSoFar() << Output();

    ASSERT_TRUE(OpenStockManager()) << Output();
    // AAPL, the first row of the only tab with rows ("EODHD"): "Toggle Intraday" (the menu's
    // fifth item) and applied.
    std::string listed;
    ASSERT_TRUE(FirstRowShows("AAPL", listed)) << listed;
    ASSERT_TRUE(ApplyFromFirstRowMenu(5));
    std::this_thread::sleep_for(2s);

    // Two polls move the price; the quote records both ticks while no formula asks for them,
    // so the tick before the newest is the first move's.
    SetLivePrice("180.1");
    ASSERT_TRUE(Shown(watch, "A1\t180.1", 60s)) << watch.OutputSoFar() << Output();
    SetLivePrice("180.4");
    ASSERT_TRUE(Shown(watch, "A1\t180.4", 60s)) << watch.OutputSoFar() << Output();
    watch.WriteInput("=jovIntraPrice(\"AAPL\",0,\"EODHD\")\n");
    watch.WriteInput("=jovIntraPrice(\"AAPL\",-1,\"EODHD\")\n");
    EXPECT_TRUE(Shown(watch, "A2\t180.4", 60s)) << watch.OutputSoFar() << Output();
    EXPECT_TRUE(Shown(watch, "A3\t180.1", 60s)) << watch.OutputSoFar() << Output();
}

}  // namespace
