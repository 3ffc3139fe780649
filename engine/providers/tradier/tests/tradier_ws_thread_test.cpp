// The TRADIER2 streaming thread through the quote layer against a fake Tradier (REST on HTTP,
// the event stream on wss): the stream session id it asks first, subscriptions that always name
// every symbol, events into the records, and Tradier's error texts for invalid symbols and lost
// sessions; intraday backfills on the pool "Tradier intraday".

#include <algorithm>
#include <chrono>
#include <functional>

#include <rapidjson/document.h>

#include "engine/net/net_settings.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;
using jov::test::FakeWebSocketServer;
using jov::test::HttpAnswer;
using Reply = FakeWebSocketServer::Reply;

constexpr LONG kTradier2 = 22;
constexpr UINT kQuotesChanged = 0x0400 + 21;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 15000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

// A subscription as Tradier expects it: every symbol (in the order the records were taken up,
// which the test does not fix), then the session id and the three switches.
bool IsSubscription(const std::string& text, std::vector<std::string> symbols, const std::string& session) {
    rapidjson::Document message;
    if (message.Parse(text.c_str()).HasParseError() || !message.IsObject() || message.MemberCount() != 5)
        return false;
    auto member = message.MemberBegin();
    if (std::string(member->name.GetString()) != "symbols" || !member->value.IsArray()) return false;
    std::vector<std::string> listed;
    for (const auto& symbol : member->value.GetArray()) listed.push_back(symbol.GetString());
    std::sort(listed.begin(), listed.end());
    std::sort(symbols.begin(), symbols.end());
    const std::string tail = text.substr(text.find("],") + 2);
    return listed == symbols &&
           tail == R"("sessionid":")" + session +
                       R"(","linebreak":false,"validonly":false,"advancedDetails":true})";
}

class TradierWebSocketThreadTest : public jov::test::PollingStreamTest {
  protected:
    TradierWebSocketThreadTest() {
        namespace ids = jov::options::ids;
        options->SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
        options->SetStringOption(ids::kTradierStreamHost, CString(wss.Url("").c_str()));
        const std::string base = server.BaseUrl();
        options->SetStringOption(ids::kTradierApiHost,
                                 CString(std::wstring(base.begin(), base.end()).c_str()));
        options->SetLongOption(411, 1);
        options->BuildSourceLists();
        InstallTradierHolder();
        // A sign-in stored by an earlier run, valid for hours.
        options->SetStringOption(405, L"AT1");
        SetDoubleOption(408, jov::Clock::OleNow() + 0.5);
        server.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            if (request.Path() == "/v1/markets/events/session") {
                const int number = ++sessions;
                return HttpAnswer::Text(200,
                                        R"({"stream":{"url":"wss://x/v1/markets/events","sessionid":"S)" +
                                            std::to_string(number) + R"("}})");
            }
            if (request.Path() == "/v1/markets/quotes")
                return HttpAnswer::Text(
                    200, R"({"quotes":{"quote":{"symbol":"AAPL","description":"Apple Inc","exch":"Q"}}})");
            return HttpAnswer::Text(404, "Resource not found");
        });
    }
    ~TradierWebSocketThreadTest() override { StopStreamOf(kTradier2); }

    bool Subscribed(const std::vector<std::string>& symbols, const std::string& session) {
        for (const std::string& text : wss.Received())
            if (IsSubscription(text, symbols, session)) return true;
        return false;
    }
    double Field(const wchar_t* symbol, LONG field) { return Ask(symbol, kTradier2, {field})->Answer(1).d; }
    // What the fake received and the source's log, for a failure's message.
    std::string Seen() {
        std::string text;
        for (const std::string& frame : wss.Received()) text += frame + "\n";
        return text + Log(kTradier2).ToUtf8();
    }
    CQuote2* Record(const wchar_t* symbol) { return quotes.FindQuoteSet(kTradier2)->Find(symbol); }

    FakeWebSocketServer wss;
    std::atomic<int> sessions{0};
};

TEST_F(TradierWebSocketThreadTest, SubscribesEverySymbolWithTheSessionIdAndTakesTrades) {
    std::vector<std::string> symbols = {"AAPL"};
    Ask(L"AAPL", kTradier2, {100});
    ASSERT_TRUE(WaitFor([&] { return Subscribed(symbols, "S1"); })) << Seen();
    EXPECT_EQ(wss.Resources().front(), "/v1/markets/events");
    const auto sessionRequests = server.Requests();
    ASSERT_FALSE(sessionRequests.empty());
    EXPECT_EQ(sessionRequests.front().method, "POST");
    EXPECT_EQ(sessionRequests.front().Header("Authorization"), "Bearer AT1");

    DrainNotifications();
    wss.Broadcast(
        R"({"type":"trade","symbol":"AAPL","exch":"Q","price":"190.25","size":"100","cvol":"5000","date":"1711963800000","last":"190.25"})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kTradier2));
    // The first record's own quote answer can notify too, before the trade is read.
    EXPECT_TRUE(WaitFor([&] { return Field(L"AAPL", 100) == 190.25; })) << Seen();
    EXPECT_DOUBLE_EQ(Field(L"AAPL", 105), 5000);
    // A trade older than the one held moves no price.
    DrainNotifications();
    wss.Broadcast(
        R"({"type":"trade","symbol":"AAPL","price":"180","size":"1","cvol":"5001","date":"1711963700000","last":"180"})");
    wss.Broadcast(
        R"({"type":"quote","symbol":"AAPL","bid":190.2,"bidsz":3,"ask":190.3,"asksz":4,"biddate":"1711963800000","askdate":"1711963800000"})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kTradier2)) << Seen();
    EXPECT_TRUE(WaitFor([&] { return Field(L"AAPL", 108) == 190.3; })) << Seen();
    EXPECT_DOUBLE_EQ(Field(L"AAPL", 100), 190.25);
    EXPECT_DOUBLE_EQ(Field(L"AAPL", 105), 5000);

    // Ten more symbols, then an eleventh: each subscription lists all of them.
    for (const wchar_t* symbol : {L"B1", L"B2", L"B3", L"B4", L"B5", L"B6", L"B7", L"B8", L"B9"}) {
        Ask(symbol, kTradier2, {100});
        symbols.push_back(CString(symbol).ToUtf8());
    }
    ASSERT_TRUE(WaitFor([&] { return Subscribed(symbols, "S1"); })) << Seen();
    Ask(L"B10", kTradier2, {100});
    symbols.push_back("B10");
    ASSERT_EQ(symbols.size(), 11u);
    EXPECT_TRUE(WaitFor([&] { return Subscribed(symbols, "S1"); })) << Seen();
    EXPECT_EQ(sessions.load(), 1);
}

TEST_F(TradierWebSocketThreadTest, InvalidSymbolsTurnNotFoundAndLostSessionsAreRenewed) {
    Ask(L"AAPL", kTradier2, {100});
    Ask(L"XYZ", kTradier2, {100});
    ASSERT_TRUE(WaitFor([&] { return Subscribed({"AAPL", "XYZ"}, "S1"); }));
    wss.Broadcast(R"({"error":"XYZ is not a valid symbol"})");
    ASSERT_TRUE(
        WaitFor([&] { return Record(L"XYZ") && Record(L"XYZ")->GetStatus() == kQuoteStatusNotFound; }));
    // The record's status is set before its lines are written.
    const auto invalidTwice = [&] {
        const CString log = Log(kTradier2);
        const int first = log.Find(L"XYZ is Invalid");
        return first >= 0 && log.Find(L"XYZ is Invalid", first + 1) >= 0;
    };
    EXPECT_TRUE(WaitFor(invalidTwice)) << Log(kTradier2).ToUtf8();

    // "session not found" closes the stream; the next connection asks a new session id and
    // subscribes without the invalid symbol.
    wss.Broadcast(R"({"error":"session not found"})");
    EXPECT_TRUE(WaitFor([&] { return Subscribed({"AAPL"}, "S2"); })) << Log(kTradier2).ToUtf8();
    EXPECT_EQ(sessions.load(), 2);
}

TEST_F(TradierWebSocketThreadTest, ARecordWantingItsBackfillGetsTheTimeSalesOnTheTradierPool) {
    server.Route(
        "/v1/markets/timesales",
        HttpAnswer::Text(200, R"({"series":{"data":[{"time":"2024-04-01T09:30:00","timestamp":1711978200,)"
                              R"("price":190.1,"open":190,"high":190.2,"low":189.9,"close":190.1,)"
                              R"("volume":1000,"vwap":190.05}]}})"));
    Ask(L"AAPL", kTradier2, {100});
    ASSERT_TRUE(WaitFor([&] { return Subscribed({"AAPL"}, "S1"); })) << Seen();
    CQuote2* record = Record(L"AAPL");
    ASSERT_NE(record, nullptr);
    record->intradayBackfillPending = 1;
    const DWORD threadId = quotes.FindQuoteSet(kTradier2)->GetStream()->GetThreadId();
    ASSERT_TRUE(::PostThreadMessage(threadId, kMsgStreamIntradayBacklog, 0, 0));
    // The backlog step runs on the 5-second tick.
    ASSERT_TRUE(
        WaitFor([&] { return Log(kTradier2).Find(L"Intraday Backlog processing completed") >= 0; }, 20000ms))
        << Seen();
    const std::string log = Log(kTradier2).ToUtf8();
    EXPECT_NE(log.find("Request Intraday Backfill: AAPL"), std::string::npos) << log;
    EXPECT_NE(log.find("End Processing Intraday Backfill: AAPL"), std::string::npos) << log;
    bool asked = false;
    for (const auto& request : server.Requests())
        asked |= request.Path() == "/v1/markets/timesales" &&
                 request.target.find("symbol=AAPL") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(record->intradayBackfillPending.load() + record->backfillInFlight.load(), 0);
}

}  // namespace
