// The EODHD2 and FMP2 streaming threads through the quote layer against a fake wss server:
// where each symbol streams, the logins, subscriptions and their removal, quote messages into
// the records, and what the providers' limits and plans allow.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

#include "engine/net/net_settings.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd_ws.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/streaming_thread_fmp_ws.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;
using jov::test::FakeWebSocketServer;
using Reply = FakeWebSocketServer::Reply;

constexpr LONG kFmp2 = 19;
constexpr LONG kEodhd2 = 21;
constexpr UINT kQuotesChanged = 0x0400 + 21;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

class WebSocketStreamThreadTest : public jov::test::PollingStreamTest {
  protected:
    WebSocketStreamThreadTest() {
        options->SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
        const CString base(wss.Url("").c_str());
        options->SetStringOption(jov::options::ids::kEodhdStreamHost, base);
        options->SetStringOption(jov::options::ids::kFmpStockStreamHost, base + L"/stocks");
        options->SetStringOption(jov::options::ids::kFmpCryptoStreamHost, base + L"/crypto");
        jov::net::SetMarketDayTest([] { return true; });
        // The symbol tables of the updaters: what their look-ups would find.
        GetEODHDRequestCatalog().SetSymbolLookup([](const CString& symbol, CString& name, CString& exchange) {
            static const std::map<CString, CString> rows = {{L"AAPL.US", L"Apple Inc"},
                                                            {L"BTC-USD.CC", L"Bitcoin"},
                                                            {L"EURUSD.FOREX", L"Euro"},
                                                            {L"VOD.LSE", L"Vodafone"}};
            auto found = rows.find(symbol);
            if (found == rows.end()) return false;
            name = found->second;
            exchange = L"US";
            return true;
        });
        GetFMPRequestCatalog().SetSymbolLookup([](const CString& symbol, CString& name, CString& type) {
            if (symbol != L"AAPL") return false;
            name = L"Apple Inc";
            type = L"stock";
            return true;
        });
        GetEODHDRequestCatalog().StartupJobsDone = true;
        GetFMPRequestCatalog().symbolTableReady = true;
        // FMP2 formulas wait for the FMP updater's start-up.
        savedLinks = GetQuoteEngineLinks();
        CQuoteEngineLinks links = savedLinks;
        links.fmpUpdaterReady = [] { return GetFMPRequestCatalog().symbolTableReady.load(); };
        SetQuoteEngineLinks(links);
        wss.SetOnOpen([this](FakeWebSocketServer::ConnectionId, const std::string& resource) {
            // EODHD confirms the token of the URL.
            if (resource.rfind("/ws/", 0) == 0)
                return Reply::Messages({R"({"status_code":200,"message":"Authorized"})"});
            return Reply::Messages({});
        });
        wss.SetOnMessage([this](FakeWebSocketServer::ConnectionId, const std::string& text) {
            if (text.find("\"login\"") != std::string::npos)
                return Reply::Messages({R"({"event":"login","status":200,"message":"Authenticated"})"});
            if (fmpLimit && text.find("\"subscribe\"") != std::string::npos &&
                text.find("\"event\"") != std::string::npos)
                return Reply::Messages({R"({"event":"subscribe","status":401,"message":"Limit"})"});
            return Reply::Messages({});
        });
    }
    ~WebSocketStreamThreadTest() override {
        for (LONG source : {kFmp2, kEodhd2}) {
            CDayQuote* set = quotes.FindQuoteSet(source);
            if (!set || !set->GetStream()) continue;
            IQuoteStream* stream = set->GetStream();
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(5);
            }
        }
        GetEODHDRequestCatalog().SetSymbolLookup({});
        GetEODHDRequestCatalog().StartupJobsDone = false;
        GetFMPRequestCatalog().SetSymbolLookup({});
        GetFMPRequestCatalog().symbolTableReady = false;
        jov::net::SetMarketDayTest({});
        SetQuoteEngineLinks(savedLinks);
    }

    bool Received(const std::string& text) {
        const auto received = wss.Received();
        return std::find(received.begin(), received.end(), text) != received.end();
    }
    bool ResourceOpened(const std::string& prefix) {
        for (const std::string& resource : wss.Resources())
            if (resource.rfind(prefix, 0) == 0) return true;
        return false;
    }
    double Price(const wchar_t* symbol, LONG source) { return Ask(symbol, source, {100})->Answer(1).d; }

    FakeWebSocketServer wss;
    bool fmpLimit = false;
    CQuoteEngineLinks savedLinks;
};

TEST_F(WebSocketStreamThreadTest, EODHDStreamsUnderItsTickers) {
    options->SetStringOption(260, L"eodhd-key");
    Ask(L"AAPL.US", kEodhd2, {100});
    ASSERT_TRUE(WaitFor([&] { return Received(R"({"action":"subscribe","symbols":"AAPL"})"); }));
    EXPECT_TRUE(ResourceOpened("/ws/us?api_token=eodhd-key"));
    EXPECT_GE(Log(kEodhd2).Find(L"WebSocket (Trades) login OK"), 0);

    DrainNotifications();
    wss.Broadcast(R"({"s":"AAPL","p":187.5,"q":100,"dc":1.25,"dd":0.67,"t":1711963800000})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd2));
    EXPECT_DOUBLE_EQ(Price(L"AAPL.US", kEodhd2), 187.5);

    // A crypto pair streams on the crypto endpoint under EODHD's ticker.
    Ask(L"BTC-USD.CC", kEodhd2, {100});
    ASSERT_TRUE(WaitFor([&] { return Received(R"({"action":"subscribe","symbols":"BTC-USD"})"); }));
    EXPECT_TRUE(ResourceOpened("/ws/crypto?api_token=eodhd-key"));

    // A forex message carries no price: the price stays.
    Ask(L"EURUSD.FOREX", kEodhd2, {100});
    ASSERT_TRUE(WaitFor([&] { return Received(R"({"action":"subscribe","symbols":"EURUSD"})"); }));
    DrainNotifications();
    wss.Broadcast(R"({"s":"EURUSD","p":1.0825,"t":1711963800000})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd2));
    DrainNotifications();
    wss.Broadcast(
        R"({"s":"EURUSD","a":1.0826,"b":1.0824,"dc":0.001,"dd":0.09,"ppms":false,"t":1711963860000})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kEodhd2));
    EXPECT_DOUBLE_EQ(Price(L"EURUSD.FOREX", kEodhd2), 1.0825);

    // Another exchange's symbol is not streamed: its suffix cut, it would be a US security.
    auto vod = Ask(L"VOD.LSE", kEodhd2, {100});
    CQuote2* vodRecord = quotes.FindQuoteSet(kEodhd2)->Find(L"VOD.LSE");
    ASSERT_NE(vodRecord, nullptr);
    EXPECT_TRUE(WaitFor([&] { return vodRecord->GetStatus() == kQuoteStatusNotFound; }));
    for (const std::string& text : wss.Received()) EXPECT_EQ(text.find("VOD"), std::string::npos) << text;

    // A detached record is unsubscribed under its ticker in lower case.
    auto* thread = dynamic_cast<CStreamingThreadEODHD_WS*>(quotes.FindQuoteSet(kEodhd2)->GetStream());
    ASSERT_NE(thread, nullptr);
    CQuote2* aapl = quotes.FindQuoteSet(kEodhd2)->Find(L"AAPL.US");
    ASSERT_NE(aapl, nullptr);
    EXPECT_TRUE(thread->DetachQuote(aapl));
    EXPECT_TRUE(WaitFor([&] { return Received(R"({"action":"unsubscribe","symbols":"aapl"})"); }));
}

TEST_F(WebSocketStreamThreadTest, EODHDQuoteAskedWhileTheSymbolListsLoadIsSubscribedOnceTheyAre) {
    options->SetStringOption(260, L"eodhd-key");
    options->SetLongOption(250, 1);  // the updater runs, with a token, and has not loaded its lists
    options->SetLongOption(262, 1);
    GetEODHDRequestCatalog().StartupJobsDone = false;
    Ask(L"AAPL.US", kEodhd2, {100});
    CQuote2* record = quotes.FindQuoteSet(kEodhd2)->Find(L"AAPL.US");
    ASSERT_NE(record, nullptr);
    Sleep(1500);  // three passes of the stream thread
    EXPECT_FALSE(Received(R"({"action":"subscribe","symbols":"AAPL"})"));
    EXPECT_NE(record->GetStatus(), kQuoteStatusNotFound)
        << "a quote asked before the lists are loaded is not turned away";

    GetEODHDRequestCatalog().StartupJobsDone = true;
    EXPECT_TRUE(WaitFor([&] { return Received(R"({"action":"subscribe","symbols":"AAPL"})"); }));
    // An updater without a token loads nothing, so nothing is waited for: an unknown symbol is
    // not found.
    options->SetLongOption(262, 0);
    GetEODHDRequestCatalog().StartupJobsDone = false;
    Ask(L"MSFT.US", kEodhd2, {100});
    CQuote2* unknown = quotes.FindQuoteSet(kEodhd2)->Find(L"MSFT.US");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(WaitFor([&] { return unknown->GetStatus() == kQuoteStatusNotFound; }));
}

TEST_F(WebSocketStreamThreadTest, FMPLogsInSubscribesAndTakesTrades) {
    options->SetLongOption(401, 2);
    options->SetStringOption(261, L"fmp-key");
    fmpLimit = true;
    Ask(L"AAPL", kFmp2, {100});
    ASSERT_TRUE(WaitFor([&] { return Received(R"({"event":"subscribe","data":{"ticker":"aapl"}})"); }));
    EXPECT_TRUE(Received(R"({"event":"login","data":{"apiKey":"fmp-key"}})"));
    EXPECT_TRUE(ResourceOpened("/stocks"));
    EXPECT_GE(Log(kFmp2).Find(L"WebSocket (Stocks) login OK"), 0);
    EXPECT_TRUE(WaitFor([&] { return Log(kFmp2).Find(L"WebSocket (Stocks) Symbol Limit Reached") >= 0; }));

    DrainNotifications();
    wss.Broadcast(R"({"s":"aapl","type":"T","lp":190.25,"ls":50,"e":"NASDAQ","t":1711963800000})");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFmp2));
    EXPECT_DOUBLE_EQ(Price(L"AAPL", kFmp2), 190.25);
}

TEST_F(WebSocketStreamThreadTest, FMPBasicPlanNeverConnects) {
    options->SetLongOption(401, 1);
    Ask(L"AAPL", kFmp2, {100});
    EXPECT_TRUE(
        WaitFor([&] { return Log(kFmp2).Find(L"Requires FMP Premium subscription or higher") >= 0; }));
    Sleep(1500);
    EXPECT_EQ(wss.OpenedCount(), 0u);
    const CString log = Log(kFmp2);
    const int first = log.Find(L"Requires FMP Premium");
    EXPECT_LT(log.Find(L"Requires FMP Premium", first + 1), 0) << "the plan line comes once";
}

}  // namespace
