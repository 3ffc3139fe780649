// The EODHD streaming thread against a fake EODHD server: requests answered "Busy..." and then
// with the provider's values, batches of 25, symbol encoding, refusals and limits.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/unreadable_value_log.h"
#include "engine/net/net_settings.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/provider_answers.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FailingAnswer;
using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kEodhd = 16;

// EODHD's real-time CSV answer (the shape its documentation gives for fmt=csv).
std::string CsvAnswer(const std::vector<std::pair<std::string, double>>& prices) {
    jov::test::QuotePrices texts;
    for (const auto& [code, price] : prices) texts.emplace_back(code, std::to_string(price));
    return jov::test::EodhdRealTimeCsv(texts);
}

class EodhdStreamTest : public PollingStreamTest {
  protected:
    // The catalogue lives as long as the process: a feed refused in one test is not refused in
    // the next (before any stream thread runs).
    EodhdStreamTest() { GetEODHDRequestCatalog().SnapshotRefused = false; }

    // The provider's next real-time answer for AAPL, asked for at once: waits for the request
    // (the `nth` of the test) and the notification that follows its answer.
    void NextAnswerIs(const std::string& body, size_t nth) {
        server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, body));
        DrainNotifications();
        quotes.WakeStreamThreads(kEodhd);
        ASSERT_TRUE(server.WaitForRequests(nth, std::chrono::seconds(10)));
        ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    }
    // The first poll of AAPL brings 190.25.
    void FirstPriceIs190() {
        server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}})));
        Ask(L"AAPL", kEodhd, {100});
        ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
        ASSERT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
    }
    static constexpr const char* kHeading =
        "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";
};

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

// A poll whose answer changes no quote is told as read with nothing changed, which raises no
// change counter (clients then ask nothing again); an answer that moves a price is a change.
TEST_F(EodhdStreamTest, AnUnchangedAnswerIsToldAsReadWithNothingChanged) {
    ASSERT_NO_FATAL_FAILURE(FirstPriceIs190());
    auto noticeOfNextPoll = [&](double price) -> std::optional<LPARAM> {
        server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", price}})));
        DrainNotifications();
        quotes.WakeStreamThreads(kEodhd);
        MSG msg;
        for (const ULONGLONG deadline = GetTickCount64() + 10000; GetTickCount64() < deadline; Sleep(2))
            while (PeekMessage(&msg, window, 0, 0, PM_REMOVE))
                if (msg.message == kQuotesChanged && msg.wParam == kEodhd) return msg.lParam;
        return std::nullopt;
    };
    EXPECT_EQ(noticeOfNextPoll(190.25), std::optional<LPARAM>(kQuotesReadUnchanged));
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
    EXPECT_EQ(noticeOfNextPoll(191.5), std::optional<LPARAM>(0));
    EXPECT_DOUBLE_EQ(191.5, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

// An answer that repeats the last one row for row writes no value and still stamps the quote's
// update; a value that anything else wrote since is read again from the row.
TEST_F(EodhdStreamTest, ARepeatedRowStampsTheUpdateAndAValueWrittenSinceIsReadAgain) {
    ASSERT_NO_FATAL_FAILURE(FirstPriceIs190());
    const double firstStamp = Ask(L"AAPL", kEodhd, {135})->Answer(1).d;
    Sleep(1100);  // the stamp counts whole seconds
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 190.25}}), 2));
    ASSERT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kEodhd, {135})->Answer(1).d > firstStamp; }))
        << "the repeated row stamps the update";
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);

    CQuote2* record = nullptr;
    quotes.FindQuoteSet(kEodhd)->ForEachRecord([&](CQuote2& each) { record = &each; });
    ASSERT_NE(record, nullptr);
    bool changed = false;
    record->SetValue(100, 111.0, changed);
    ASSERT_DOUBLE_EQ(111.0, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 190.25}}), 3));
    EXPECT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kEodhd, {100})->Answer(1).d == 190.25; }))
        << "the same row is read again once the record was written";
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

// Asked alone, a symbol EODHD does not cover is answered 404 "Ticker Not Found." instead of a row
// of "NA": not found all the same, not busy for ever.
TEST_F(EodhdStreamTest, ALoneUnknownTickerIsNotFound) {
    server.Route("/api/real-time/XXXX.US", HttpAnswer::Text(404, "Ticker Not Found."));
    Ask(L"XXXX", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ("/api/real-time/XXXX.US?api_token=eodhd-demo-key", server.Requests().at(0).target);
    EXPECT_EQ(kStatusNotAvailable, Ask(L"XXXX", kEodhd, {100})->GetStatus()) << "not found";
    EXPECT_LT(Log(kEodhd).Find(L"Request failed"), 0) << "the provider answered what it knows";
}

// The polls at rest ask on the connection and the request of the first, and a new API token
// goes into the very next poll's path, not a kept one.
TEST_F(EodhdStreamTest, LaterPollsReuseTheConnectionAndANewTokenIsSentAtOnce) {
    ASSERT_NO_FATAL_FAILURE(FirstPriceIs190());
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 190.25}}), 2));
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 191}}), 3));
    EXPECT_DOUBLE_EQ(191, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
    EXPECT_EQ(1u, server.ConnectionCount());
    options->SetStringOption(260, L"eodhd-other-key");
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 192}}), 4));
    const auto requests = server.Requests();
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-demo-key", requests[2].target);
    EXPECT_EQ("/api/real-time/AAPL.US?api_token=eodhd-other-key", requests[3].target);
    EXPECT_DOUBLE_EQ(192, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

TEST_F(EodhdStreamTest, ForbiddenStopsEveryLaterCycle) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(403, "Forbidden"));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_GE(Log(kEodhd).Find(L"Snapshot Data Feed: No Access"), 0);
    EXPECT_TRUE(GetEODHDRequestCatalog().SnapshotRefused.load());
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd)) << "the cycle still reports success";
    EXPECT_EQ(1u, server.RequestCount());
}

// EODHD answers a token it does not know with 401 and {"message":"Unauthenticated."}: the quote
// that waits says it is not subscribed instead of staying busy, the log tells the refusal (and
// no working connection, nor the key); a key that is taken brings the price.
TEST_F(EodhdStreamTest, ARefusedKeyIsToldUntilAKeyIsTaken) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(401, R"({"message":"Unauthenticated."})"));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kEodhd, {100})->GetStatus() != kStatusBusy; }));
    EXPECT_EQ(kStatusSourceNotSubscribed, Ask(L"AAPL", kEodhd, {100})->GetStatus());
    EXPECT_GE(Log(kEodhd).Find(L"Request failed (HTTP 401): the API key (setting 260) was not accepted"), 0)
        << Log(kEodhd).ToUtf8();
    EXPECT_LT(Log(kEodhd).Find(L"Connection OK"), 0) << "a refusal is no working connection";
    EXPECT_LT(Log(kEodhd).Find(L"eodhd-demo-key"), 0) << "the key never reaches a log";

    options->SetStringOption(260, L"eodhd-other-key");
    ASSERT_NO_FATAL_FAILURE(NextAnswerIs(CsvAnswer({{"AAPL.US", 190.25}}), 2));
    EXPECT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kEodhd, {100})->GetStatus() == kStatusOk; }));
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
    EXPECT_TRUE(WaitUntil([] { return Log(kEodhd).Find(L"Connection OK") >= 0; }));
}

// A server error is no working connection either; the quote keeps waiting for the next poll.
TEST_F(EodhdStreamTest, AServerErrorIsToldAndIsNoWorkingConnection) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(500, "<p>Server Error</p>"));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kEodhd, {100})->GetStatus());
    EXPECT_GE(Log(kEodhd).Find(L"Request failed (HTTP 500)"), 0) << Log(kEodhd).ToUtf8();
    EXPECT_LT(Log(kEodhd).Find(L"Connection OK"), 0);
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

namespace {

// A batch whose answer hangs holds only its own quotes: the other batch of the cycle is read at
// once, and the hung one is given up at its bound (a third of the poll) and asked again.
TEST_F(EodhdStreamTest, AStalledBatchHoldsNoOtherBatch) {
    setenv("JOV_TEST_POLL_SECONDS", "1", 1);
    options->SetLongOption(42, 1);  // paused: both batches start with the wake below
    for (int i = 0; i < 26; ++i) {
        CString symbol;
        symbol.Format(L"S%02d", i);
        Ask(symbol, kEodhd, {100});
    }
    std::atomic<int> firstAsked{0};
    server.SetFallback([&](const jov::test::HttpRequestSeen& request) {
        if (request.Path() == "/api/real-time/S00.US" && firstAsked++ == 0) {
            HttpAnswer stall;
            stall.parts = {
                "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n",
                "S00.US,1700000000,0,1,1,1,5,1,1,0,0\n"};
            stall.firstPartAtOnce = true;
            stall.partPause = std::chrono::seconds(30);
            return stall;
        }
        std::vector<std::pair<std::string, double>> prices;
        for (int i = 0; i < 26; ++i)
            prices.emplace_back("S" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".US", 77);
        return HttpAnswer::Text(200, CsvAnswer(prices));
    });
    const ULONGLONG start = GetTickCount64();
    quotes.WakeStreamThreads(kEodhd);
    const ULONGLONG deadline = start + 10000;
    while (Ask(L"S25", kEodhd, {100})->Answer(1).d != 77 && GetTickCount64() < deadline) Sleep(5);
    EXPECT_DOUBLE_EQ(77, Ask(L"S25", kEodhd, {100})->Answer(1).d);
    EXPECT_LT(GetTickCount64() - start, 900u) << "the second batch waited for the stalled first";
    EXPECT_EQ(kStatusBusy, Ask(L"S00", kEodhd, {100})->GetStatus());
    options->SetLongOption(42, 0);
    while (Ask(L"S00", kEodhd, {100})->Answer(1).d != 77 && GetTickCount64() < deadline) Sleep(5);
    EXPECT_DOUBLE_EQ(77, Ask(L"S00", kEodhd, {100})->Answer(1).d) << "asked again after its bound";
    unsetenv("JOV_TEST_POLL_SECONDS");
}

// The symbols a real-time request asks for: the one in its path and those of its "s" list.
std::vector<std::string> AskedSymbols(const std::string& target) {
    const std::string prefix = "/api/real-time/";
    std::vector<std::string> symbols{target.substr(prefix.size(), target.find('?') - prefix.size())};
    const std::size_t list = target.find("&s=");
    if (list == std::string::npos) return symbols;
    std::string rest = target.substr(list + 3, target.find('&', list + 3) - list - 3);
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t comma = std::min(rest.find(',', at), rest.size());
        symbols.push_back(rest.substr(at, comma - at));
        at = comma + 1;
    }
    return symbols;
}

// A provider whose front end takes one request at a time and drops one that comes right after
// another (a limit of its own, or a server too busy to take the connection): the batch that came
// second is dropped in every cycle. Its quotes are asked first in the next cycle, so that every
// quote gets its price, not those of the first batch alone for ever.
TEST_F(EodhdStreamTest, AQuoteWhoseRequestFailedIsAskedFirstInTheNextCycle) {
    setenv("JOV_TEST_POLL_SECONDS", "1", 1);
    options->SetLongOption(42, 1);  // paused: both batches start together with the wake below
    std::vector<CString> symbols;
    for (int i = 0; i < 26; ++i) {
        CString symbol;
        symbol.Format(L"S%02d", i);
        symbols.push_back(symbol);
        Ask(symbol, kEodhd, {100});
    }
    std::mutex mutex;
    auto lastServed = std::chrono::steady_clock::now() - std::chrono::hours(1);
    server.SetFallback([&](const jov::test::HttpRequestSeen& request) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastServed < std::chrono::milliseconds(300)) {
            HttpAnswer dropped;
            dropped.dropWithoutAnswer = true;
            return dropped;
        }
        lastServed = now;
        std::vector<std::pair<std::string, double>> prices;
        for (const std::string& code : AskedSymbols(request.target)) prices.emplace_back(code, 77);
        return HttpAnswer::Text(200, CsvAnswer(prices));
    });
    options->SetLongOption(42, 0);
    quotes.WakeStreamThreads(kEodhd);
    auto unpriced = [&] {
        int count = 0;
        for (const CString& symbol : symbols) count += Ask(symbol, kEodhd, {100})->Answer(1).d != 77;
        return count;
    };
    const ULONGLONG deadline = GetTickCount64() + 8000;
    while (unpriced() > 0 && GetTickCount64() < deadline) Sleep(20);
    EXPECT_EQ(0, unpriced()) << server.RequestCount() << " requests";
    unsetenv("JOV_TEST_POLL_SECONDS");
}

// A symbol of dots is one encoded segment of the real-time path: it never climbs to another
// endpoint.
TEST_F(EodhdStreamTest, ADotSegmentSymbolIsAskedInsideTheRealTimePath) {
    server.SetFallback([](const jov::test::HttpRequestSeen&) {
        return HttpAnswer::Text(200, CsvAnswer({{"..", 42.5}}));
    });
    auto first = Ask(L"..", kEodhd, {100});
    EXPECT_EQ(kStatusBusy, first->GetStatus());
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ("/api/real-time/%2E%2E?api_token=eodhd-demo-key", server.Requests().at(0).target);
    EXPECT_DOUBLE_EQ(42.5, Ask(L"..", kEodhd, {100})->Answer(1).d);
}

// A number of 400 digits does not fit: the price keeps its value, never 0.
TEST_F(EodhdStreamTest, ANumberThatDoesNotFitLeavesThePrice) {
    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}})));
    Ask(L"AAPL", kEodhd, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    std::string huge = CsvAnswer({{"AAPL.US", 1}});
    huge.replace(huge.find("1.000000"), 8, std::string(400, '9'));
    NextAnswerIs(huge, 2);
    auto after = Ask(L"AAPL", kEodhd, {100});
    EXPECT_EQ(kStatusOk, after->GetStatus());
    EXPECT_DOUBLE_EQ(190.25, after->Answer(1).d);
}

// One garbled line from the provider: the price keeps its last value, the source's log names the
// column, and the next good answer updates the price.
TEST_F(EodhdStreamTest, AGarbledLineLeavesThePriceAndIsLoggedWithItsColumn) {
    ResetUnreadableValueReports();
    ASSERT_NO_FATAL_FAILURE(FirstPriceIs190());
    NextAnswerIs(kHeading + std::string("AAPL.US,1700000060,0,189.5,191.25,188.75,abc,def,189,1.1,0.582\n"),
                 2);
    // The notice waited for may be the first answer's, late on a loaded machine: the garbled
    // answer is read once its line is in the log.
    CString log = Log(kEodhd);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         log.Find(L"column 7") < 0 && std::chrono::steady_clock::now() < until; log = Log(kEodhd))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto after = Ask(L"AAPL", kEodhd, {100});
    EXPECT_EQ(kStatusOk, after->GetStatus());
    EXPECT_DOUBLE_EQ(190.25, after->Answer(1).d) << "never a 0";
    EXPECT_GE(log.Find(L"AAPL.US: column 7 of line does not read as a number"), 0) << log.ToUtf8();
    EXPECT_GE(log.Find(L"AAPL.US,1700000060,0,189.5,191.25,188.75,abc,def"), 0) << log.ToUtf8();

    // The same garbage again is not logged again in this run.
    DrainNotifications();
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(server.WaitForRequests(3, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    const std::wstring again = Log(kEodhd).GetString();
    EXPECT_EQ(again.find(L"column 7"), again.rfind(L"column 7")) << "told once per symbol and run";

    server.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 192.5}})));
    DrainNotifications();
    quotes.WakeStreamThreads(kEodhd);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_DOUBLE_EQ(192.5, Ask(L"AAPL", kEodhd, {100})->Answer(1).d);
}

// Numbers no market holds (a price of 1e308, a negative close) are refused as a garbled column
// is: the price keeps its last value and the log names the column once.
TEST_F(EodhdStreamTest, AnImpossiblePriceLeavesThePriceAndIsLoggedWithItsColumn) {
    ASSERT_NO_FATAL_FAILURE(FirstPriceIs190());
    size_t requests = 1;
    for (const std::string close : {"1e308", "-198.25"}) {
        SCOPED_TRACE(close);
        ResetUnreadableValueReports();
        const std::string line =
            "AAPL.US,1700000060,0,189.5,191.25,188.75," + close + ",51234567,189,1.1,0.582";
        NextAnswerIs(kHeading + line + "\n", ++requests);
        const CString expected =
            CString(L"AAPL.US: column 7 of line is no possible value, field left as it was: ") +
            CString(std::wstring(line.begin(), line.end()).c_str());
        CString log = Log(kEodhd);
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             log.Find(expected) < 0 && std::chrono::steady_clock::now() < until; log = Log(kEodhd))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(log.Find(expected), 0) << log.ToUtf8();
        EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kEodhd, {100})->Answer(1).d) << "the old value stays";
    }
}

// With its host down the first poll fails at once; the quote waits as "Busy..." until the outage
// has lasted its 30 s, and then answers "not available" at once, on the thread's clock, without
// waiting for the next poll three minutes on.
TEST_F(EodhdStreamTest, AnOutageIsAnsweredNotAvailableOnceItPassesItsBoundBeforeTheNextPoll) {
    struct RealClockAgain {
        ~RealClockAgain() { jov::Clock::ResetToReal(); }
    } realClockAgain;
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    jov::test::ClosedPort down;
    options->SetStringOption(
        904, CString(L"http://127.0.0.1:") + CString(std::to_wstring(down.Port()).c_str()) + L"/");
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kEodhd, {100})->GetStatus());
    const auto told = [] { return Log(1031).Find(L"cannot be reached") >= 0; };
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !told() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(told()) << Log(1031).ToUtf8();
    jov::Clock::Advance(std::chrono::seconds(29));
    Sleep(1500);  // a tick passes
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kEodhd, {100})->GetStatus()) << "within the bound";
    DrainNotifications();
    jov::Clock::Advance(std::chrono::seconds(2));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
    EXPECT_EQ(kStatusNotAvailable, Ask(L"AAPL", kEodhd, {100})->GetStatus());
}

}  // namespace

namespace {

// EODHD behind a server whose certificate comes from an authority of the user's own (a company
// proxy, a private server): refused while nothing trusts it, with one line naming host and
// reason; trusted through the CA-bundle setting, or through SSL_CERT_FILE when the setting is
// empty.
class EodhdPrivateAuthorityTest : public EodhdStreamTest {
  protected:
    void SetUp() override {
        const char* variable = std::getenv("SSL_CERT_FILE");
        savedCertFile = variable ? std::optional<std::string>(variable) : std::nullopt;
        unsetenv("SSL_CERT_FILE");
        unsetenv("CURL_CA_BUNDLE");
        jov::net::SetNetSettings(jov::net::NetSettings{});  // trust comes from the setting alone
        const std::string url = https.BaseUrl() + "/";
        options->SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
        https.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}})));
    }
    void TearDown() override {
        if (savedCertFile)
            setenv("SSL_CERT_FILE", savedCertFile->c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
    }
    // Asks for AAPL the first time, wakes its thread later, and waits for the pass's requests and
    // then until the price is `expected` (a notice that comes first may be an earlier pass's: a
    // forced pass that found its quote already asked ends at once), 10 s at most; the price, or
    // -1 when there is none.
    double Poll(size_t requestsExpected, double expected) {
        DrainNotifications();
        if (asked)
            quotes.WakeStreamThreads(kEodhd);
        else
            Ask(L"AAPL", kEodhd, {100});
        asked = true;
        if (requestsExpected > 0) {
            EXPECT_TRUE(https.WaitForRequests(requestsExpected, std::chrono::seconds(10)));
        }
        EXPECT_TRUE(WaitForNotification(kQuotesChanged, kEodhd));
        double price = -1;
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);;) {
            auto answer = Ask(L"AAPL", kEodhd, {100});
            price = answer->GetStatus() == kStatusOk ? answer->Answer(1).d : -1;
            if (price == expected || std::chrono::steady_clock::now() >= until) return price;
            WaitForNotification(kQuotesChanged, kEodhd, std::chrono::milliseconds(200));
        }
    }
    // Waits until the certificate's refusal is in the history log.
    CString RefusalLogged() {
        const std::wstring line = L"Certificate of localhost refused: certificate not trusted";
        CString log = Log(1031);
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::wstring(log.GetString()).find(line) == std::wstring::npos &&
             std::chrono::steady_clock::now() < until;
             log = Log(1031))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return log;
    }
    bool asked = false;
    jov::test::FakeHttpServer https{jov::test::FakeHttpServer::Scheme::Https};
    std::optional<std::string> savedCertFile;
};

TEST_F(EodhdPrivateAuthorityTest, RefusedWithHostAndReasonThenTrustedByTheSettingOrTheEnvironment) {
    EXPECT_EQ(-1, Poll(0, -1)) << "no quote from a server nothing trusts";
    const std::wstring log = RefusalLogged().GetString();
    EXPECT_EQ(0u, https.RequestCount()) << "nothing was sent over the refused connection";
    const std::wstring line = L"Certificate of localhost refused: certificate not trusted";
    EXPECT_NE(log.find(line), std::wstring::npos) << CString(log.c_str()).ToUtf8();
    EXPECT_EQ(log.find(line), log.rfind(line)) << "one line";

    options->SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
    EXPECT_DOUBLE_EQ(190.25, Poll(1, 190.25)) << "the CA in the setting";

    options->SetStringOption(909, L"");
    https.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 191.5}})));
    setenv("SSL_CERT_FILE", jov::test::TestPki().caFile.c_str(), 1);
    EXPECT_DOUBLE_EQ(191.5, Poll(2, 191.5)) << "SSL_CERT_FILE with the setting empty";
}

// A certificate refused poll after poll is an outage too: past the same bound the quote answers
// "not available" instead of "Busy..." for good, and a certificate taken again ends it.
TEST_F(EodhdPrivateAuthorityTest, RefusalsThatLastPastTheBoundAnswerNotAvailable) {
    struct RealClockAgain {
        ~RealClockAgain() { jov::Clock::ResetToReal(); }
    } realClockAgain;
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    EXPECT_EQ(-1, Poll(0, -1));
    RefusalLogged();
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kEodhd, {100})->GetStatus());
    // The bound passes on the clock, the next poll (3 minutes on) does not come: the quote says
    // so within a tick. (The refusal is noted just after its line: a step of the clock taken
    // before that counts from it.)
    bool notAvailable = false;
    for (int step = 0; step < 4 && !notAvailable; ++step) {
        DrainNotifications();
        jov::Clock::Advance(std::chrono::seconds(31));
        WaitForNotification(kQuotesChanged, kEodhd, std::chrono::seconds(3));
        notAvailable = Ask(L"AAPL", kEodhd, {100})->GetStatus() == kStatusNotAvailable;
    }
    EXPECT_TRUE(notAvailable);
    EXPECT_EQ(0u, https.RequestCount()) << "no poll came meanwhile";

    options->SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
    EXPECT_DOUBLE_EQ(190.25, Poll(1, 190.25)) << "trusted again: the price";
}

}  // namespace

namespace {

HttpAnswer Late() {
    HttpAnswer late = HttpAnswer::Text(200, CsvAnswer({{"AAPL.US", 190.25}}));
    late.delay = std::chrono::seconds(3);
    return late;
}

HttpAnswer Rows(const std::string& rows) {
    return HttpAnswer::Text(200,
                            "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,"
                            "change_p\n" +
                                rows);
}

const FailingAnswer kFailingAnswers[] = {
    {"Refused", HttpAnswer::Text(404, "Not Found"), L"Request failed (HTTP 404)"},
    {"Late", Late(), L"timed out"},
    {"WebPage",
     HttpAnswer::Text(200, "<!DOCTYPE html><html><head><title>Service Unavailable</title></head></html>"),
     L"Unreadable answer, asked again at the next update: a web page instead of the list of quotes"},
    {"Empty", HttpAnswer::Text(200, ""),
     L"Unreadable answer, asked again at the next update: the answer is empty"},
    {"CutOff", Rows("AAPL.US,1700000000,0,189.5,191.25,18"),
     L"Unreadable answer, asked again at the next update: no whole row after the column heading"},
    {"NaN", Rows("AAPL.US,1700000000,0,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN\n"),
     L"AAPL.US: column 4 of line does not read as a number"},
    {"Impossible", Rows("AAPL.US,1700000000,0,1e308,1e308,1e308,1e308,51234567,189,1.1,0.582\n"),
     L"AAPL.US: column 4 of line is no possible value"},
};

class EodhdFailingAnswerTest : public EodhdStreamTest, public ::testing::WithParamInterface<FailingAnswer> {
  protected:
    EodhdFailingAnswerTest() {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        ResetUnreadableValueReports();
        jov::Clock::SetFixed(jov::Clock::UtcNow());
    }
    ~EodhdFailingAnswerTest() override {
        jov::Clock::ResetToReal();
        unsetenv("JOV_TEST_POLL_SECONDS");
    }
};

// Answers that reach the quote's thread and serve it nothing, poll after poll: the quote leaves
// "Busy..." for "not available" once they have gone on past the outage bound, as it does when
// the host is down; the failure is told once, and no working connection; the first answer that
// serves brings the price.
TEST_P(EodhdFailingAnswerTest, EndsNotAvailablePastTheBoundAndIsToldOnce) {
    const FailingAnswer& failing = GetParam();
    server.Route("/api/real-time/AAPL.US", failing.answer);
    // The quotes' transfer errors are told in the EODHD history log (1031).
    ASSERT_NO_FATAL_FAILURE(
        ExpectFailingAnswersEndNotAvailable(L"AAPL", kEodhd, {kEodhd, 1031}, failing.told));

    ExpectServedAgain("/api/real-time/AAPL.US", CsvAnswer({{"AAPL.US", 190.25}}), L"AAPL", kEodhd, 190.25);
}

INSTANTIATE_TEST_SUITE_P(Answers, EodhdFailingAnswerTest, ::testing::ValuesIn(kFailingAnswers),
                         jov::test::FailingAnswerName);

}  // namespace
