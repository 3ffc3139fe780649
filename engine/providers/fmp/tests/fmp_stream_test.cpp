// The FMP streaming thread against a fake FMP server: the quote answer, batches of 1,500, the
// bid/ask request, limit replies and refusals.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/unreadable_value_log.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"
#include "tests/support/peers/provider_answers.h"

namespace {

using jov::test::FailingAnswer;
using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;
using namespace std::chrono_literals;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kFmp = 18;

// FMP's "api/v3/quote" answer (shape as its documentation publishes it), one item per symbol.
std::string QuoteAnswer(const std::vector<std::pair<std::string, double>>& prices) {
    jov::test::QuotePrices texts;
    for (const auto& [symbol, price] : prices) texts.emplace_back(symbol, std::to_string(price));
    return jov::test::FmpQuoteList(texts);
}

const std::string kLimitReply = R"({"Error Message": "Limit Reach . Please upgrade your plan"})";

class FmpStreamTest : public PollingStreamTest {};

// The symbols of a quote request's path ("/api/v3/quote/AAPL,MSFT").
std::vector<std::string> SymbolsOf(const jov::test::HttpRequestSeen& request) {
    std::string list = request.Path().substr(std::string("/api/v3/quote/").size());
    std::vector<std::string> symbols;
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        symbols.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return symbols;
}

// Headers and a few bytes of the answer, then silence.
HttpAnswer Stalled() {
    HttpAnswer stall;
    stall.parts = {R"([{"symbol":"AAPL",)", R"("price":1}])"};
    stall.firstPartAtOnce = true;
    stall.partPause = 30s;
    return stall;
}

// With a poll of one second, as the tests of real processes poll, so that a request's bound is
// one second.
class FmpPollTest : public FmpStreamTest {
  protected:
    FmpPollTest() { setenv("JOV_TEST_POLL_SECONDS", "1", 1); }
    ~FmpPollTest() override { unsetenv("JOV_TEST_POLL_SECONDS"); }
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
    // The two batches run at once; each one's bid/ask request follows its quote answer.
    auto position = [&](const std::string& start, size_t symbols) {
        for (size_t i = 0; i < requests.size(); ++i) {
            const std::string& target = requests[i].target;
            if (target.rfind(start, 0) == 0 &&
                static_cast<size_t>(std::count(target.begin(), target.end(), ',') + 1) == symbols)
                return static_cast<int>(i);
        }
        return -1;
    };
    const int quotes1500 = position("/api/v3/quote/S0000,S0001,S0002", 1500);
    const int bidAsk1500 = position("/api/v3/stock/full/real-time-price/S0000,S0001", 1500);
    const int quote1 = position("/api/v3/quote/S1500?apikey=fmp-demo-key", 1);
    const int bidAsk1 = position("/api/v3/stock/full/real-time-price/S1500?apikey=fmp-demo-key", 1);
    ASSERT_GE(quotes1500, 0);
    ASSERT_GE(quote1, 0);
    EXPECT_GT(bidAsk1500, quotes1500);
    EXPECT_GT(bidAsk1, quote1);
    // An answer without a symbol's item: FMP does not know it.
    EXPECT_EQ(kStatusNotAvailable, Ask(L"S1500", kFmp, {100})->GetStatus());
}

// The limit reply: the request goes again once FMP's pause of 40 s has passed on the engine's
// clock, while the thread itself waits for nothing.
TEST_F(FmpStreamTest, LimitReplyIsSentAgainAfterFortySeconds) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    server.RouteSequence("/api/v3/quote/AAPL", {HttpAnswer::Text(200, kLimitReply),
                                                HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}}))});
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    Sleep(1500);  // ticks pass, the pause does not
    EXPECT_EQ(1u, server.RequestCount());
    DrainNotifications();
    jov::Clock::Advance(40s);
    ASSERT_TRUE(server.WaitForRequests(2, 10s));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    EXPECT_GE(Log(1037).Find(L"Limit Reach detected"), 0);
}

TEST_F(FmpStreamTest, PersistentLimitReplyIsSentAgainTenTimesAtMost) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, kLimitReply));
    Ask(L"AAPL", kFmp, {100});
    for (size_t sent = 1; sent <= 11; ++sent) {
        ASSERT_TRUE(server.WaitForRequests(sent, 10s)) << sent;
        Sleep(100);
        jov::Clock::Advance(40s);
    }
    Sleep(1500);
    EXPECT_EQ(11u, server.RequestCount()) << "the first request and ten more";
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());
    EXPECT_LT(Log(kFmp).Find(L"Connection OK"), 0);
}

TEST_F(FmpStreamTest, AStopDuringTheLimitPauseSendsNothingMore) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, kLimitReply));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    StopStreamOf(kFmp);
    jov::Clock::Advance(40s);
    Sleep(200);
    EXPECT_EQ(1u, server.RequestCount()) << "nothing is sent again once the thread stops";
}

TEST_F(FmpStreamTest, ForbiddenAnswerChangesNothing) {
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(403, "Forbidden"));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());
    EXPECT_GE(Log(kFmp).Find(L"Calendar Data Feed: No Access"), 0);
}

// FMP answers a key it does not know with 401 and its "Error Message": the quote that waits
// says it is not subscribed instead of staying busy, the log tells the refusal and not a working
// connection; a key that is taken brings the price.
TEST_F(FmpStreamTest, ARefusedKeyIsToldUntilAKeyIsTaken) {
    server.Route("/api/v3/quote/AAPL",
                 HttpAnswer::Text(
                     401, R"({ "Error Message": "Invalid API KEY. Feel free to create a Free API Key." })"));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    EXPECT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kFmp, {100})->GetStatus() != kStatusBusy; }));
    EXPECT_EQ(kStatusSourceNotSubscribed, Ask(L"AAPL", kFmp, {100})->GetStatus());
    EXPECT_GE(Log(kFmp).Find(L"Request failed (HTTP 401): the API key (setting 261) was not accepted"), 0)
        << Log(kFmp).ToUtf8();
    EXPECT_LT(Log(kFmp).Find(L"Connection OK"), 0);
    EXPECT_LT(Log(kFmp).Find(L"fmp-demo-key"), 0) << "the key never reaches a log";

    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}})));
    DrainNotifications();
    quotes.WakeStreamThreads(kFmp);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    EXPECT_TRUE(WaitUntil([&] { return Ask(L"AAPL", kFmp, {100})->GetStatus() == kStatusOk; }));
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    EXPECT_TRUE(WaitUntil([] { return Log(kFmp).Find(L"Connection OK") >= 0; }));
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

// A number no market holds is refused as a word is: the price keeps what it had, and the log
// says why, with the key.
TEST_F(FmpStreamTest, AnImpossiblePriceLeavesTheFieldAndIsLoggedWithItsKey) {
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}})));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    ASSERT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    size_t requests = 1;
    for (const std::string bad : {"1e308", "-198.25"}) {
        SCOPED_TRACE(bad);
        ResetUnreadableValueReports();
        std::string answer = QuoteAnswer({{"AAPL", 190.25}});
        const std::string price = "\"price\":190.250000";
        ASSERT_NE(answer.find(price), std::string::npos);
        answer.replace(answer.find(price), price.size(), "\"price\":" + bad);
        server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, answer));
        DrainNotifications();
        quotes.WakeStreamThreads(kFmp);
        ASSERT_TRUE(server.WaitForRequests(++requests, std::chrono::seconds(10)));
        ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
        EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d) << "the old value stays";
        const CString expected =
            CString(L"AAPL: key \"price\" is no possible value, field left as it was: ") +
            CString(std::wstring(bad.begin(), bad.end()).c_str());
        EXPECT_GE(Log(kFmp).Find(expected), 0) << Log(kFmp).ToUtf8();
    }
}

// A request that hangs holds its own quotes only: a symbol typed meanwhile is asked and
// answered at once, and the hung request is given up at its bound and asked again.
TEST_F(FmpPollTest, AStalledAnswerHoldsOnlyItsOwnQuotes) {
    std::atomic<int> aaplAsked{0};
    server.SetFallback([&](const jov::test::HttpRequestSeen& request) {
        const std::vector<std::string> symbols = SymbolsOf(request);
        if (std::find(symbols.begin(), symbols.end(), "AAPL") != symbols.end() && aaplAsked++ == 0)
            return Stalled();
        std::vector<std::pair<std::string, double>> prices;
        for (const std::string& symbol : symbols)
            prices.emplace_back(symbol, symbol == "AAPL" ? 190.25 : 410.5);
        return HttpAnswer::Text(200, QuoteAnswer(prices));
    });
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    const ULONGLONG stalledAt = GetTickCount64();
    Ask(L"MSFT", kFmp, {100});
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (Ask(L"MSFT", kFmp, {100})->Answer(1).d != 410.5 && GetTickCount64() < deadline) Sleep(5);
    EXPECT_DOUBLE_EQ(410.5, Ask(L"MSFT", kFmp, {100})->Answer(1).d);
    EXPECT_LT(GetTickCount64() - stalledAt, 900u) << "the new symbol waited for the stalled request";
    EXPECT_EQ("/api/v3/quote/MSFT?apikey=fmp-demo-key", server.Requests().at(1).target);
    EXPECT_EQ(kStatusBusy, Ask(L"AAPL", kFmp, {100})->GetStatus());

    while (Ask(L"AAPL", kFmp, {100})->Answer(1).d != 190.25 && GetTickCount64() < deadline) Sleep(5);
    EXPECT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d) << "asked again after its bound";
    EXPECT_GE(Log(1037).Find(L"imed out"), 0) << Log(1037).ToUtf8();
}

// Whatever FMP sends that is not its list says nothing about any symbol: the quote keeps its
// value, is not taken as unknown, and the next poll asks for it again.
TEST_F(FmpStreamTest, AnUnreadableAnswerKeepsTheValueAndTheSymbolIsAskedAgain) {
    std::string cut = QuoteAnswer({{"AAPL", 500}});
    cut.resize(cut.size() / 2);
    std::string nan = QuoteAnswer({{"AAPL", 500}});
    nan.replace(nan.find("500.000000"), 10, "NaN");
    std::string huge = QuoteAnswer({{"AAPL", 500}});
    huge.replace(huge.find("500.000000"), 10, std::string(400, '9'));
    std::string noise;
    for (int i = 0; i < 700; ++i) noise += static_cast<char>((i * 7919 + 13) % 251 + 1);
    const std::string page = "<!doctype html><html><head><title>Service Unavailable</title></head><body>" +
                             std::string(600, ' ') + "</body></html>";
    const std::pair<const char*, std::string> answers[] = {{"an HTML page", page},
                                                           {"cut JSON", cut},
                                                           {"random bytes", noise},
                                                           {"NaN", nan},
                                                           {"400 digits", huge}};
    server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}})));
    Ask(L"AAPL", kFmp, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
    ASSERT_DOUBLE_EQ(190.25, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    double price = 190.25;
    for (const auto& [kind, body] : answers) {
        SCOPED_TRACE(kind);
        server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, body));
        const size_t asked = server.RequestCount();
        DrainNotifications();
        quotes.WakeStreamThreads(kFmp);
        ASSERT_TRUE(server.WaitForRequests(asked + 1, 10s));
        ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
        auto after = Ask(L"AAPL", kFmp, {100});
        EXPECT_EQ(kStatusOk, after->GetStatus()) << "never taken as an unknown symbol";
        EXPECT_DOUBLE_EQ(price, after->Answer(1).d) << "the value is kept, never 0";

        price += 1;
        server.Route("/api/v3/quote/AAPL", HttpAnswer::Text(200, QuoteAnswer({{"AAPL", price}})));
        DrainNotifications();
        quotes.WakeStreamThreads(kFmp);
        ASSERT_TRUE(server.WaitForRequests(asked + 2, 10s)) << "the symbol is asked again";
        ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp));
        EXPECT_DOUBLE_EQ(price, Ask(L"AAPL", kFmp, {100})->Answer(1).d);
    }
    EXPECT_GE(Log(kFmp).Find(L"Unreadable answer"), 0);
}

}  // namespace

namespace {

HttpAnswer Late() {
    HttpAnswer late = HttpAnswer::Text(200, QuoteAnswer({{"AAPL", 190.25}}));
    late.delay = 3s;
    return late;
}

const FailingAnswer kFailingAnswers[] = {
    {"Refused", HttpAnswer::Text(404, "Not Found"), L"Request failed (HTTP 404)"},
    {"ServerError", HttpAnswer::Text(500, R"({"Error Message": "Internal error"})"),
     L"Request failed (HTTP 500)"},
    {"Late", Late(), L"timed out"},
};

class FmpFailingAnswerTest : public FmpPollTest, public ::testing::WithParamInterface<FailingAnswer> {
  protected:
    FmpFailingAnswerTest() { jov::Clock::SetFixed(jov::Clock::UtcNow()); }
    ~FmpFailingAnswerTest() override { jov::Clock::ResetToReal(); }
};

// Refusals and answers later than the request's bound, poll after poll: the quote leaves
// "Busy..." for "not available" past the outage bound, the failure is told once (a refusal's
// body is no answer to read), and the first answer that serves brings the price.
TEST_P(FmpFailingAnswerTest, EndsNotAvailablePastTheBoundAndIsToldOnce) {
    server.Route("/api/v3/quote/AAPL", GetParam().answer);
    ASSERT_NO_FATAL_FAILURE(
        ExpectFailingAnswersEndNotAvailable(L"AAPL", kFmp, {kFmp, 1037}, GetParam().told));

    ExpectServedAgain("/api/v3/quote/AAPL", QuoteAnswer({{"AAPL", 190.25}}), L"AAPL", kFmp, 190.25);
}

INSTANTIATE_TEST_SUITE_P(Answers, FmpFailingAnswerTest, ::testing::ValuesIn(kFailingAnswers),
                         jov::test::FailingAnswerName);

}  // namespace
