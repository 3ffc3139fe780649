// An engine killed in the middle of a store and started again, as a crash or a power cut leaves
// it, on the road a user takes: `jovsheet --watch` with the add-in, the RTD bridge and the engine
// started by COM, and a fake Yahoo query host on 127.0.0.1 whose charts hold 6,000 daily bars.
// Each round the watch asks for eight closes of the symbol whose store the round before cut
// short: the new engine fetches and stores that history again while the cells' requests of the
// same symbol are answered from its database. Then a new symbol is typed in, and the engine is
// killed while its bars are stored. Every restart answers every close.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/daily_chart_host.h"
#include "tests/integration/sheet_watch.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::SheetWatch;
using namespace std::chrono_literals;

constexpr int kBars = 6000;
constexpr int kRounds = 50;
constexpr int kClosesPerRound = 8;
// A round whose kill came too late (the store had ended) is run again, up to this many times in
// all, so that the test counts kills that fell inside a store.
constexpr int kMostAttempts = 80;

std::string SymbolOfRound(int round) { return "CUT" + std::to_string(round); }

class StoreRestartRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    StoreRestartRoadTest() : yahoo_(jov::test::FakeHttpServer::Scheme::Https), chart_(kBars) {}

    void SetUp() override {
        jov::test::ServeDailyCharts(yahoo_, chart_, [this](const std::string& symbol) {
            std::lock_guard hold(mutex_);
            served_.push_back(symbol);
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetLongOption(277, 1);  // Yahoo history
            options.SetStringOption(907, Wide(yahoo_.BaseUrl()));
        });
    }

    void TearDown() override {
        // The bridge COM started for the watches ends with the test.
        if (const pid_t bridge = jov::test::ProcessOfThisHome("jov2Bridge", home_); bridge > 0)
            jov::test::EndEngine(bridge);
        ComEngineRoadTest::TearDown();
    }

    bool Served(const std::string& symbol) {
        std::lock_guard hold(mutex_);
        for (const std::string& each : served_)
            if (each == symbol) return true;
        return false;
    }

    // The formula of the close of bar i and the text its cell shows.
    std::string CloseFormula(const std::string& symbol, int bar) const {
        return "=jovhClose(\"" + symbol + "\"," + std::to_string(chart_.SheetDate(bar)) + ",\"YAHOO\")";
    }
    static int BarOfCell(int cell) { return kBars - 1 - cell * 700; }
    static std::string CloseText(int bar) {
        return jov::test::SheetNumber(jov::test::DailyChart::Close(bar));
    }

    // Kills the engine COM started and waits until it is gone. The pid file is left alone: the
    // bridge may start the next engine as soon as this one is gone, and that engine's start
    // writes its own pid there, at once or when the next round's watch asks.
    void KillEngine() {
        pid_t engine = 0;
        ASSERT_TRUE(jov::test::WaitFor([&] {
            engine = jov::test::RegisteredEnginePid(home_);
            return engine > 0 && engine != killed_;
        })) << "no engine started after "
            << killed_ << "\n"
            << EngineLog();
        kill(engine, SIGKILL);
        ASSERT_TRUE(jov::test::WaitFor([&] { return jov::test::ProcessGone(engine); })) << engine;
        killed_ = engine;
    }
    bool StoreEnded(const std::string& symbol) const {
        return EngineLog().find("D " + symbol + " Updated") != std::string::npos;
    }

    jov::test::FakeHttpServer yahoo_;
    jov::test::DailyChart chart_;
    std::mutex mutex_;
    std::vector<std::string> served_;
    pid_t killed_ = 0;  // the engine killed last
};

TEST_F(StoreRestartRoadTest, EveryRestartAfterAKillDuringAStoreAnswersEveryClose) {
    std::mt19937 random(20240306);
    int killsDuringAStore = 0;
    std::chrono::milliseconds storeWindow{500};
    std::string cut = SymbolOfRound(0);  // the first round's symbol was never stored
    int round = 1;
    for (; killsDuringAStore < kRounds && round <= kMostAttempts; ++round) {
        std::vector<std::string> formulas, cells;
        for (int cell = 0; cell < kClosesPerRound; ++cell) {
            formulas.push_back(CloseFormula(cut, BarOfCell(cell)));
            cells.push_back(jov::test::CellOfRow(cell));
        }
        SheetWatch watch(JOVSHEET_PROGRAM, formulas, SheetWatch::Input::StandardInput);
        for (int cell = 0; cell < kClosesPerRound; ++cell)
            ASSERT_TRUE(watch.WaitUntil(cells[cell], CloseText(BarOfCell(cell)), 90s))
                << "round " << round << ", cell " << cells[cell] << " of " << cut << "\n"
                << watch.Transcript() << "\nengine:\n"
                << EngineLog();

        // A new symbol's history, and the kill while its bars are stored: at a moment drawn from
        // the later part of the shortest time bars took to arrive and be stored in the rounds
        // before (the store is most of it).
        const std::string next = SymbolOfRound(round);
        watch.Type(CloseFormula(next, kBars - 1));
        ASSERT_TRUE(jov::test::WaitFor([&] { return Served(next); }, 60s)) << EngineLog();
        const auto served = std::chrono::steady_clock::now();
        const auto window = static_cast<int>(storeWindow.count());
        const auto killAt = served + std::chrono::milliseconds(std::uniform_int_distribution<int>(
                                         window / 4, window * 9 / 10)(random));
        bool storeEnded = false;
        while (std::chrono::steady_clock::now() < killAt && !(storeEnded = StoreEnded(next)))
            std::this_thread::sleep_for(5ms);
        if (storeEnded)
            storeWindow = std::min(storeWindow, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - served));
        ASSERT_NO_FATAL_FAILURE(KillEngine());
        watch.Process().Signal(SIGTERM);
        watch.Process().WaitForExit(10s);
        if (!storeEnded && !StoreEnded(next)) {
            ++killsDuringAStore;
            cut = next;
        }
    }
    EXPECT_EQ(killsDuringAStore, kRounds) << "in " << round - 1 << " rounds";
}

}  // namespace
