// The Tradier road as a user meets it in jovsheet, with the engine started by COM: a sign-in
// stored by an earlier run (valid for hours), a quote formula on TRADIER that a fake Tradier on
// 127.0.0.1 answers through its quote poll and that moves at the next poll, and a symbol the
// fake leaves out, which turns not found; and the same quote streamed on TRADIER2 from the
// fake's market-event stream, moving with each trade. (Every formula family against Tradier's
// documented answers: tradier_conformance_road_test.cpp.)

#include <chrono>
#include <mutex>
#include <string>

#include "tests/integration/broker_sign_ins.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

class TradierRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    TradierRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {
        // The quote poll answers every asked symbol but XYZ with the current last price.
        server_.SetFallback([this](const HttpRequestSeen& request) {
            if (request.Path() == "/v1/markets/events/session")
                return HttpAnswer::Text(
                    200, R"({"stream":{"url":"wss://x/v1/markets/events","sessionid":"SID7"}})");
            if (request.Path() != "/v1/markets/quotes") return HttpAnswer::Text(404, "Resource not found");
            std::lock_guard guard(lock_);
            if (request.body.find("AAPL") == std::string::npos)
                return HttpAnswer::Text(200, R"({"quotes":{}})");
            return HttpAnswer::Text(
                200, R"({"quotes":{"quote":{"symbol":"AAPL","description":"Apple Inc","last":)" + last_ +
                         R"(,"trade_date":1700000000000}}})");
        });
    }
    void Start() {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            jov::test::StoreTradierSignIn(options, server_.BaseUrl(), stream_.Url(""));
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        ComEngineRoadTest::TearDown();
    }
    void SetLast(const std::string& last) {
        std::lock_guard guard(lock_);
        last_ = last;
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }

    jov::test::FakeHttpServer server_;
    jov::test::FakeWebSocketServer stream_;
    std::mutex lock_;
    std::string last_ = "190.5";
};

TEST_F(TradierRoadTest, AQuoteFormulaFollowsThePolledLastPrice) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"AAPL\",\"TRADIER\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t190.5", 60s)) << Diagnosis(watch);
    // A last price that is no number leaves the price as it was: polls of it show no other value.
    const auto quotePolls = [&] {
        std::size_t polls = 0;
        for (const auto& request : server_.Requests()) polls += request.Path() == "/v1/markets/quotes";
        return polls;
    };
    const std::size_t shownBefore = watch.OutputSoFar().size();
    SetLast(R"("abc")");
    // The second poll after the change was asked once the first one's answer was applied.
    const std::size_t pollsBefore = quotePolls();
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         quotePolls() < pollsBefore + 2 && std::chrono::steady_clock::now() < until;)
        watch.ReadLine(1s);
    watch.ReadLine(1s);
    EXPECT_GE(quotePolls(), pollsBefore + 2);
    EXPECT_EQ(watch.OutputSoFar().find("A1\t", shownBefore), std::string::npos) << Diagnosis(watch);
    SetLast("191.25");
    EXPECT_TRUE(WaitForShown(watch, "A1\t191.25", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    bool askedAapl = false;
    for (const auto& request : server_.Requests()) {
        if (request.Path() != "/v1/markets/quotes") continue;
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.Header("Authorization"), "Bearer AT1");
        if (request.body == "symbols=AAPL&greeks=true") askedAapl = true;
    }
    EXPECT_TRUE(askedAapl);
    EXPECT_EQ(EngineLog().find("AT1"), std::string::npos);

    // A symbol the answer leaves out turns not found.
    ProgramProcess missing(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"XYZ\",\"TRADIER\")"});
    EXPECT_TRUE(WaitForShown(missing, "A1\t#N/A", 60s)) << Diagnosis(missing);
    EndWatch(missing);
}

TEST_F(TradierRoadTest, AStreamedQuoteFollowsTheTradesOfTheEventStream) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"AAPL\",\"TRADIER2\")"});
    const auto subscribed = [&] {
        for (const std::string& text : stream_.Received())
            if (text.find(R"("symbols":["AAPL"],"sessionid":"SID7")") != std::string::npos) return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!subscribed() && std::chrono::steady_clock::now() < deadline) watch.ReadLine(1s);
    ASSERT_TRUE(subscribed()) << Diagnosis(watch);
    stream_.Broadcast(
        R"({"type":"trade","symbol":"AAPL","exch":"Q","price":"192.5","size":"100","cvol":"1000","date":"1711963800000","last":"192.5"})");
    ASSERT_TRUE(WaitForShown(watch, "A1\t192.5", 60s)) << Diagnosis(watch);
    stream_.Broadcast(
        R"({"type":"trade","symbol":"AAPL","exch":"Q","price":"193.75","size":"100","cvol":"1100","date":"1711963860000","last":"193.75"})");
    EXPECT_TRUE(WaitForShown(watch, "A1\t193.75", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_EQ(EngineLog().find("AT1"), std::string::npos);
}

TEST_F(TradierRoadTest, ACurrencyPairsDailyCloseAsksForNoDividendsSplitsOrOptions) {
    server_.Route(
        "/v1/markets/history",
        HttpAnswer::Text(
            200,
            R"({"history":{"day":[)"
            R"({"date":"2024-03-27","open":1.0825,"high":1.0841,"low":1.0809,"close":1.0826,"volume":0},)"
            R"({"date":"2024-03-28","open":1.0826,"high":1.0838,"low":1.0776,"close":1.0787,"volume":0}]}})"));
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"EURUSD\",45379,\"TRADIER\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t1.0787", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    bool askedHistory = false;
    for (const auto& request : server_.Requests()) {
        if (request.Path() == "/v1/markets/history") askedHistory = true;
        // A currency pair has no dividends, splits or option chains to ask for.
        EXPECT_EQ(request.Path().rfind("/beta/markets/fundamentals/", 0), std::string::npos)
            << request.target;
        EXPECT_EQ(request.Path().rfind("/v1/markets/options/", 0), std::string::npos) << request.target;
    }
    EXPECT_TRUE(askedHistory);
}

}  // namespace
