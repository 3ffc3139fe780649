// The EODHD streaming thread against a fake EODHD server: requests answered "Busy..." and then
// with the provider's values, batches of 25, symbol encoding, refusals and limits.

#include <string>

#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kEodhd = 16;

// EODHD's real-time CSV answer (the shape its documentation gives for fmt=csv): a heading
// line, then one line per symbol, each ending in a line feed.
std::string CsvAnswer(const std::vector<std::pair<std::string, double>>& prices) {
    std::string body = "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";
    for (const auto& [code, price] : prices) {
        body +=
            code + ",1700000000,0,189.5,191.25,188.75," + std::to_string(price) + ",51234567,189,1.1,0.582\n";
    }
    return body;
}

class EodhdStreamTest : public PollingStreamTest {};

TEST_F(EodhdStreamTest, BusyThenTheProvidersPriceThenItsChange) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}})));
    auto first = Ask(L"AAPL", kEodhd, {100});
    EXPECT_EQ(kStatusBusy, first->GetStatus()) << "no data before the first poll";

    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    auto second = Ask(L"AAPL", kEodhd, {100});
    EXPECT_EQ(kStatusOk, second->GetStatus());
    ASSERT_EQ(Cell::kDouble, second->Answer(1).kind);
    EXPECT_DOUBLE_EQ(190.25, second->Answer(1).d);
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-demo-key", requests[0].target);
    EXPECT_GE(Log(kEodhd).Find(L"Connection OK"), 0);
    EXPECT_LT(Log(kEodhd).Find(L"eodhd-demo-key"), 0) << "the key never reaches a log";

    // The provider's price moves: the next poll brings it into the record.
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 191.5}})));
    DrainNotifications();
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_DOUBLE_EQ(191.5, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

TEST_F(EodhdStreamTest, TwentySixSymbolsGoInBatchesOfTwentyFiveWithEncodedSymbols) {
    options->SetLongOption(42, 1);  // paused: nothing polls until the wake below
    std::vector<CString> symbols;
    for (int i = 0; i < 24; ++i) {
        CString symbol;
        symbol.Format(L"S%02d", i);
        symbols.push_back(symbol);
    }
    symbols.insert(symbols.begin() + 1, L"AT&T");
    symbols.push_back(L"LAST");
    for (const CString& symbol : symbols) Ask(symbol, kEodhd, {100});
    server.SetFallback(
        [](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, CsvAnswer({})); });
    ASSERT_EQ(0u, server.RequestCount());

    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    std::string others;
    for (int i = 0; i < 23; ++i) {
        char code[24];  // room for any int, so that no build warns of truncation
        std::snprintf(code, sizeof code, ",S%02d.US", i + 1);
        others += code;
    }
    EXPECT_EQ("/api/real-time/S00.US?api_token=eodhd-demo-key&s=AT%26T.US" + others, requests[0].target);
    EXPECT_EQ("/api/real-time/LAST.US?api_token=eodhd-demo-key", requests[1].target);
}

TEST_F(EodhdStreamTest, UnknownSymbolsAreNotAskedForAgain) {
    server.Route(
        "/api/real-time/AAPL.US",
        HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}}) + "XXXX.US,NA,0,NA,NA,NA,NA,NA,NA,NA,NA\n"));
    options->SetLongOption(42, 1);
    Ask(L"AAPL", kEodhd, {100});
    Ask(L"XXXX", kEodhd, {100});
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-demo-key&s=XXXX.US", server.Requests().at(0).target);
    EXPECT_EQ(kStatusNotAvailable, Ask(L"XXXX", kEodhd, {100})->GetStatus()) << "not found";

    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-demo-key", server.Requests().at(1).target);
}

TEST_F(EodhdStreamTest, ForbiddenStopsEveryLaterCycle) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(403, "Forbidden"));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_GE(Log(kEodhd).Find(L"Snapshot Data Feed: No Access"), 0);
    EXPECT_TRUE(GetEODHDRequestCatalog().snapshotRefused.load());
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd)) << "the cycle still reports success";
    EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(EodhdStreamTest, ATransferErrorDoesNotStopLaterRequests) {
    HttpAnswer dropped;
    dropped.dropWithoutAnswer = true;
    server.RouteSequence("/api/real-time/AAPL.US",
                         {dropped, HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}}))});
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kEodhd, {100})->GetStatus());
    EXPECT_LT(Log(kEodhd).Find(L"Connection OK"), 0) << "a failed transfer is no working connection";
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

}  // namespace

namespace {

TEST_F(EodhdStreamTest, TheNextPollComesWhenTheIntervalHasPassedOnTheEnginesClock) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}})));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 193}})));
    Sleep(1500);  // ticks pass, the interval (3 minutes by default) does not
    EXPECT_EQ(1u, server.RequestCount());
    DrainNotifications();
    jov::Clock::Advance(std::chrono::minutes(3) + std::chrono::seconds(1));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_DOUBLE_EQ(193, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

}  // namespace
