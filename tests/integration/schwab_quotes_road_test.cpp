// The Schwab polled-quote road as a user meets it in jovsheet, with the engine started by COM:
// a Schwab sign-in stored by an earlier run, quote formulas on SCHWAB that a fake Schwab on
// 127.0.0.1 answers through the quotes endpoint, a price that moves at the next due cycle, a
// symbol the answer leaves out (not found, and never asked again) and a future answered by the
// record of its front contract, whose product it is. (Every formula family against Schwab's
// documented shapes: schwab_conformance_road_test.cpp.)

#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr char kQuotesPath[] = "/marketdata/v1/quotes";

class SchwabQuotesRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    SchwabQuotesRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {
        server_.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC2","refresh_token":"REF2","token_type":"Bearer"})"));
        server_.Route("/marketdata/v1/instruments", HttpAnswer::Text(200, R"({"instruments":[]})"));
        // Daily candles as Schwab dates them (the session's day at midnight, US Eastern).
        server_.Route(
            "/marketdata/v1/pricehistory",
            HttpAnswer::Text(
                200,
                R"({"candles":[)"
                R"({"open":190.1,"high":191,"low":189.5,"close":190.5,"volume":3000000,"datetime":1711515600000},)"
                R"({"open":190.5,"high":191.9,"low":190.2,"close":190.96,"volume":3300000,"datetime":1711602000000}],)"
                R"("symbol":"AAPL","empty":false})"));
        // Shapes follow Schwab's published quotes answers, trimmed to the members read. ZZZQ is
        // never answered.
        server_.SetFallback([this](const HttpRequestSeen& request) { return Answer(request); });
    }
    HttpAnswer Answer(const HttpRequestSeen& request) {
        std::lock_guard guard(lock_);
        std::string body = "{";
        if (request.target.find("AAPL") != std::string::npos)
            body += R"("AAPL":{"assetMainType":"EQUITY","symbol":"AAPL","quote":{"lastPrice":)" + last_ +
                    R"(,"openPrice":185},"reference":{"description":"Apple Inc"}})";
        if (request.target.find("%2FES") != std::string::npos)
            body += std::string(body.size() > 1 ? "," : "") +
                    R"("/ES":{"assetMainType":"FUTURE","symbol":"/ESZ5","quote":{"lastPrice":5000.25},)"
                    R"("reference":{"product":"/ES"}})";
        return HttpAnswer::Text(200, body + "}");
    }
    void Start(bool withUpdater = false) {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            if (withUpdater) options.SetLongOption(228, 1);
            const std::string base = server_.BaseUrl();
            options.SetStringOption(jov::options::ids::kSchwabApiHost,
                                    Wide(base.substr(base.find("://") + 3)));
            options.SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
            // An access token of the earlier run: its validity is not stored, so the engine
            // refreshes it before the first request.
            options.SetStringOption(419, L"ACC1");
            options.SetStringOption(420, L"REF1");
            options.SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 1);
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
    std::size_t QuoteRequestsFor(const std::string& symbol) const {
        std::size_t count = 0;
        for (const auto& request : server_.Requests())
            count += request.Path() == kQuotesPath && request.target.find(symbol) != std::string::npos;
        return count;
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        std::string seen;
        for (const auto& request : server_.Requests()) seen += request.target + "\n";
        return "connections " + std::to_string(server_.ConnectionCount()) + " failed handshakes " +
               std::to_string(server_.FailedHandshakes()) + "\nrequests:\n" + seen + "jovsheet:\n" +
               watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" + EngineLog();
    }

    jov::test::FakeHttpServer server_;
    std::mutex lock_;
    std::string last_ = "187.5";
};

TEST_F(SchwabQuotesRoadTest, QuoteFormulasFollowThePolledAnswers) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM,
                         {"--watch", "=jovPrice(\"AAPL\",\"SCHWAB\")", "=jovPrice(\"ZZZQ\",\"SCHWAB\")",
                          "=jovPrice(\"/ES\",\"SCHWAB\")", "=jovName(\"AAPL\",\"SCHWAB\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t187.5", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A2\t#N/A", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A3\t5000.25", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A4\tApple Inc", 60s)) << Diagnosis(watch);
    SetLast("188.25");
    EXPECT_TRUE(WaitForShown(watch, "A1\t188.25", 60s)) << Diagnosis(watch);
    // Several more due cycles ask AAPL again but never the symbol Schwab left out.
    const std::size_t aaplBefore = QuoteRequestsFor("AAPL");
    for (int waits = 0; waits < 40 && QuoteRequestsFor("AAPL") < aaplBefore + 2; ++waits)
        std::this_thread::sleep_for(500ms);
    EXPECT_GE(QuoteRequestsFor("AAPL"), aaplBefore + 2);
    EXPECT_EQ(QuoteRequestsFor("ZZZQ"), 1u);
    EndWatch(watch);
    for (const auto& request : server_.Requests()) {
        if (request.Path() == kQuotesPath) {
            EXPECT_EQ(request.Header("Authorization"), "Bearer ACC2");
        }
    }
    EXPECT_EQ(EngineLog().find("ACC2"), std::string::npos) << "no token reaches the log";
    EXPECT_EQ(EngineLog().find("REF"), std::string::npos);
}

}  // namespace
