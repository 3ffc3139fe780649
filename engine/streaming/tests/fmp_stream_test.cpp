// The FMP streaming thread against a fake FMP server: the quote answer, batches of 1,500, the
// bid/ask request, limit replies and refusals.

#include <string>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/unreadable_value_log.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;
using namespace std::chrono_literals;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kFmp = 18;

// FMP's "api/v3/quote" answer (shape as its documentation publishes it), one item per symbol.
std::string QuoteAnswer(const std::vector<std::pair<std::string, double>>& prices) {
    std::string body = "[";
    for (const auto& [symbol, price] : prices) {
        if (body.size() > 1) body += ",";
        body +=
            R"({"symbol":")" + symbol + R"(","name":"Apple Inc.","price":)" + std::to_string(price) +
            R"(,"changesPercentage":0.58,"change":1.1,"dayLow":188.75,"dayHigh":191.25,"yearHigh":199.62,)"
            R"("yearLow":164.08,"marketCap":2950000000000,"priceAvg50":185.1,"priceAvg200":180.2,)"
            R"("exchange":"NASDAQ","volume":51234567,"avgVolume":50000000,"open":189.5,"previousClose":189,)"
            R"("eps":6.13,"pe":31.01,"earningsAnnouncement":"2024-01-25T21:30:00.000+0000",)"
            R"("sharesOutstanding":15550061000,"timestamp":1700000000})";
    }
    return body + "]";
}

const std::string kLimitReply = R"({"Error Message": "Limit Reach . Please upgrade your plan"})";

class FmpStreamTest : public PollingStreamTest {
  protected:
    // Waits are recorded and pass at once on the fixed clock.
    void UseFixedClock() {
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            std::lock_guard<std::mutex> hold(waitsLock);
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
    }
    ~FmpStreamTest() override {
        EngineShutdownFlag = true;  // no thread waits on past the test
        SetShutdownWaitObserver({});
    }
    std::vector<std::chrono::milliseconds> Waits() {
        std::lock_guard<std::mutex> hold(waitsLock);
        return waits;
    }
    std::mutex waitsLock;
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(FmpStreamTest, BusyThenTheProvidersPriceThenItsChange) {
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}})));
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    auto answered = Ask(L"AAPL", kFmp, {100, 112});
    EXPECT_EQ(kStatusOk, answered->GetStatus());
    EXPECT_DOUBLE_EQ(190.25, answered->Answer(1).d);
    EXPECT_EQ(CString(L"Apple Inc."), answered->Answer(2).s);
    EXPECT_EQ("/api/v3/quote/AAPL?apikey=fmp-demo-key", server.Requests().at(0).target);
    EXPECT_GE(GetFMPRequestCatalog().TotalCalls(), 1);

    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 192}})));
    DrainNotifications();
    quotes.WakeStreamThreads(kFmp);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_DOUBLE_EQ(192, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
}

TEST_F(FmpStreamTest, BatchesOfFifteenHundredAndTheBidAskRequest) {
    options->SetLongOption(42, 1);  // paused until the wake
    options->SetLongOption(445, 1);
    for (int i = 0; i < 1501; ++i) {
        CString symbol;
        symbol.Format(L"S%04d", i);
        Ask(symbol, kFmp, {100});
    }
    server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
    quotes.WakeStreamThreads(kFmp);
    ASSERT_TRUE(server.WaitForRequests(4, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    const auto requests = server.Requests();
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ("/api/v3/quote/S0000,S0001,S0002", requests[0].target.substr(0, 31));
    EXPECT_EQ(1500u, std::count(requests[0].target.begin(), requests[0].target.end(), ',') + 1);
    EXPECT_EQ("/api/v3/stock/full/real-time-price/S0000,S0001", requests[1].target.substr(0, 46));
    EXPECT_EQ("/api/v3/quote/S1500?apikey=fmp-demo-key", requests[2].target);
    EXPECT_EQ("/api/v3/stock/full/real-time-price/S1500?apikey=fmp-demo-key", requests[3].target);
    // An answer without a symbol's item: FMP does not know it.
    EXPECT_EQ(kStatusNotAvailable, Ask(L"S1500", kFmp, {100})->GetStatus());
}

TEST_F(FmpStreamTest, LimitReplyWaitsFortySecondsAndSendsAgain) {
    UseFixedClock();
    server.RouteSequence("/api/v3/quote/AAPL", {HttpAnswer::Text(200, kLimitReply),
                                                HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}}))});
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_EQ(2u, server.RequestCount());
    EXPECT_EQ(std::vector<std::chrono::milliseconds>{40000ms}, Waits());
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    EXPECT_GE(Log(1037).Find(L"Limit Reach detected"), 0);
}

TEST_F(FmpStreamTest, PersistentLimitReplyIsBoundedAndEndsTheBatch) {
    UseFixedClock();
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, kLimitReply));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp, 20s));
    EXPECT_EQ(11u, server.RequestCount()) << "the first request and ten retries";
    EXPECT_EQ(11u, Waits().size()) << "the wait follows the last reply too";
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());
    EXPECT_LT(Log(kFmp).Find(L"Connection OK"), 0);
}

TEST_F(FmpStreamTest, ShutdownEndsALimitWait) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    std::atomic<int> started{0};
    SetShutdownWaitObserver([&](std::chrono::milliseconds) {
        ++started;
        EngineShutdownFlag = true;  // the engine begins to stop during the wait
    });
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, kLimitReply));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (started.load() == 0 && GetTickCount64() < deadline) Sleep(2);
    Sleep(50);
    EXPECT_EQ(1u, server.RequestCount()) << "nothing is sent again once the engine stops";
    EXPECT_EQ(1, started.load());
}

TEST_F(FmpStreamTest, ForbiddenAnswerChangesNothing) {
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(403, "Forbidden"));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());
    EXPECT_GE(Log(kFmp).Find(L"Calendar Data Feed: No Access"), 0);
}

}  // namespace

namespace {

// A value FMP sends as a word where a number belongs keeps the field's last value; the log
// names the key once per symbol and run.
TEST_F(FmpStreamTest, AValueThatIsNoNumberLeavesTheFieldAndIsLoggedWithItsKey) {
    ResetUnreadableValueReports();
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}})));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    ASSERT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);

    std::string garbled = QuoteAnswer({{"AAPL", 190.25}});
    const std::string price = "\"price\":190.250000";
    ASSERT_NE(garbled.find(price), std::string::npos);
    garbled.replace(garbled.find(price), price.size(), R"("price":"abc")");
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, garbled));
    DrainNotifications();
    quotes.WakeStreamThreads(kFmp);
    ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    auto after = Ask(L"AAPL", kFmp, {100, 138});
    EXPECT_DOUBLE_EQ(190.25, after->Answer(1).d) << "never a 0";
    EXPECT_DOUBLE_EQ(2.5, after->Answer(2).d);
    const CString log = Log(kFmp);
    EXPECT_GE(log.Find(L"AAPL: key \"price\" does not read as a number, field left as it was: \"abc\""), 0)
        << log.ToUtf8();

    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 193}})));
    DrainNotifications();
    quotes.WakeStreamThreads(kFmp);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_DOUBLE_EQ(193, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
}

}  // namespace
