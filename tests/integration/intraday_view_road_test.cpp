// The Intraday View and a one-shot intraday formula on the same engine, as a user meets them: a
// price quoted from a fake EODHD on 127.0.0.1, the view opened from the tray menu on that quote,
// then `jovsheet '=jovIntraPrice("AAPL",0,"EODHD")'` typed at a terminal, more than once. Each
// one-shot prints the price the quote holds, as on an engine where no view was opened: never a 0
// for a tick it has not received.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using namespace std::chrono_literals;

// EODHD's real-time CSV (https://eodhd.com/financial-apis/live-realtime-stocks-api).
constexpr const char* kRealTime =
    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
    "AAPL.US,1700000000,0,189.5,191.25,188.75,190.25,51234567,189,1.1,0.58\n";

class IntradayViewRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        eodhd_.Route("/api/real-time/AAPL.US", jov::test::HttpAnswer::Text(200, kRealTime));
        StartEngine(
            JOV_ENGINE_PROGRAM,
            [&](CGlobalOptions&) {
                ASSERT_TRUE(jov::test::UseFakeEodhd(eodhd_.BaseUrl(), L"eodhd-intraday-key", 1));
                ASSERT_TRUE(jov::test::TurnSchwabOff());
            },
            true);
    }
    jov::test::ProgramRun OneShot(const std::string& formula) {
        return jov::test::RunToEnd(JOVSHEET_PROGRAM, {formula}, "", 120s);
    }

    jov::test::FakeHttpServer eodhd_;
};

TEST_F(IntradayViewRoadTest, AOneShotIntradayPriceAfterTheViewPrintsTheQuotesPrice) {
    const jov::test::ProgramRun price = OneShot("=jovPrice(\"AAPL\",\"EODHD\")");
    ASSERT_TRUE(price.Ended(0)) << price.out << price.err << Output();
    ASSERT_EQ(price.out, "190.25\n") << price.err << Output();

    // "View Data" > "Intraday View": the window on the first symbol the source quotes.
    ASSERT_NE(jov::test::OpenTrayMenu(desktop_), 0u) << Output();
    for (const char* key : {"Down", "Down", "Right", "Down", "Down", "Down", "Return"}) {
        desktop_.PressChord({key});
        std::this_thread::sleep_for(100ms);
    }
    const unsigned long view = desktop_.FindWindowStartingWith("JOV IntraDay", 10s);
    ASSERT_NE(view, 0u) << Output();
    desktop_.SaveScreenshot(view, jov::test::ReviewShotPath(home_, "intraday_view_aapl.png"));

    for (int run = 0; run < 3; ++run) {
        const jov::test::ProgramRun intraday = OneShot("=jovIntraPrice(\"AAPL\",0,\"EODHD\")");
        EXPECT_TRUE(intraday.Ended(0)) << intraday.out << intraday.err << Output();
        EXPECT_EQ(intraday.out, "190.25\n") << "run " << run << "\n" << intraday.err;
    }
}

}  // namespace
