// The SCHWAB2 streaming thread's backlog step through the quote layer against a fake Schwab API:
// a record wanting its intraday backfill is handed to the thread's message-thread pool, which
// fetches Schwab's minute bars, and the pool is released once nothing is outstanding.

#include <chrono>
#include <cmath>
#include <functional>

#include "engine/net/tests/net_test_env.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/threads/schwab_sources.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;

constexpr LONG kSchwab2 = 11;

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

class SchwabWebSocketBacklogTest : public jov::test::PollingStreamTest {
  protected:
    SchwabWebSocketBacklogTest() {
        jov::net::test::UseTestNetSettings();
        const std::string base = api.BaseUrl();
        options->SetStringOption(jov::options::ids::kSchwabApiHost,
                                 CString(base.substr(base.find("://") + 3).c_str()));
        options->SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
        // A sign-in stored by an earlier run.
        options->SetStringOption(419, L"ACC1");
        options->SetStringOption(420, L"REF1");
        options->SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 1);
        api.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC2","refresh_token":"REF2","token_type":"Bearer"})"));
        api.Route("/trader/v1/userPreference", HttpAnswer::Text(200, R"({"accounts":[],"streamerInfo":[]})"));
        api.Route(
            "/marketdata/v1/pricehistory",
            HttpAnswer::Text(200, R"({"symbol":"AAPL","empty":false,"candles":[{"open":190,"high":190.2,)"
                                  R"("low":189.9,"close":190.1,"volume":1000,"datetime":1711978200000}]})"));
        InstallSchwabHolder();
        RegisterSchwabSources();
        GetStatusLog(kSchwab2)->Clear();
    }
    ~SchwabWebSocketBacklogTest() override { StopStreamOf(kSchwab2); }

    jov::test::FakeHttpServer api{jov::test::FakeHttpServer::Scheme::Https};
};

TEST_F(SchwabWebSocketBacklogTest, ARecordWantingItsBackfillGetsSchwabsMinuteBarsOnThePool) {
    Ask(L"AAPL", kSchwab2, {100});
    CDayQuote* set = quotes.FindQuoteSet(kSchwab2);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(WaitFor([&] { return set->GetStream() != nullptr && set->Find(L"AAPL") != nullptr; }));
    CQuote2* record = set->Find(L"AAPL");
    record->intradayBackfillPending = 1;
    ASSERT_TRUE(::PostThreadMessage(set->GetStream()->GetThreadId(), kMsgStreamIntradayBacklog, 0, 0));
    // The backlog step runs on the 5-second tick, once the sign-in is usable.
    ASSERT_TRUE(WaitFor([&] { return Log(kSchwab2).Find(L"Intraday Backlog processing completed") >= 0; }))
        << Log(kSchwab2).ToUtf8();
    const std::string log = Log(kSchwab2).ToUtf8();
    EXPECT_NE(log.find("Request Intraday Backfill: AAPL"), std::string::npos) << log;
    EXPECT_NE(log.find("End Processing Intraday Backfill: AAPL"), std::string::npos) << log;
    bool asked = false;
    for (const auto& request : api.Requests())
        asked |= request.Path() == "/marketdata/v1/pricehistory" &&
                 request.target.find("symbol=AAPL") != std::string::npos &&
                 request.Header("Authorization") == "Bearer ACC2";
    EXPECT_TRUE(asked);
    EXPECT_EQ(record->intradayBackfillPending.load() + record->backfillInFlight.load(), 0);
}

}  // namespace
