// The Schwab streamer session against a fake streamer on 127.0.0.1: the LOGIN request, "SUBS"
// then "ADD" per service, everything in one "SUBS" after a reconnect, level-one data applied
// to the quote records, the empty-subscription notice, account-activity notices, and a
// streamer address that is not wss://. Message shapes follow Schwab's published streamer
// examples, trimmed to the members read.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/schwab/schwab_websocket_session.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;
using jov::test::FakeWebSocketServer;
using Reply = FakeWebSocketServer::Reply;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

std::string Response(const char* command, int code) {
    return std::string(R"({"response":[{"service":"ADMIN","command":")") + command +
           R"(","requestid":"0","SchwabClientCorrelId":"c","timestamp":1,"content":{"code":)" +
           std::to_string(code) + R"(,"msg":"ok"}}]})";
}

class SchwabWebSocketSessionTest : public SchwabTest {
  protected:
    SchwabWebSocketSessionTest() {
        options_.SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
        options_.SetStringOption(419, L"AT-secret");
        options_.SetLongOption(429, 1);  // Schwab account data on
        holder->signedIn.store(true);
        wss.SetOnMessage([](FakeWebSocketServer::ConnectionId, const std::string& text) {
            if (text.find(R"("command":"LOGIN")") != std::string::npos)
                return Reply::Messages({Response("LOGIN", 0)});
            return Reply::Messages({});
        });
    }
    ~SchwabWebSocketSessionTest() override {
        for (int wait = 0; !session.ReapThreads() && wait < 400; ++wait) Sleep(25);
    }
    void AddStreamer(const std::string& url) {
        JsonFixture info(R"({"streamerSocketUrl":")" + url +
                         R"(","schwabClientCustomerId":"CUST","schwabClientCorrelId":"CORR",)"
                         R"("schwabClientChannel":"N9","schwabClientFunctionId":"APIAPP"})");
        auto item = info.Root();
        holder->AddStreamerInfo(std::make_unique<CRawQuoteSchwabStreamerInfo>(*item));
    }
    void Queue(int group, const CString& symbol) {
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_groups[group].pendingAdd.push_back(symbol);
    }
    // The frames received so far that hold every one of the texts.
    std::size_t Frames(std::initializer_list<const char*> texts) const {
        std::size_t count = 0;
        for (const std::string& frame : wss.Received()) {
            bool all = true;
            for (const char* text : texts) all = all && frame.find(text) != std::string::npos;
            count += all;
        }
        return count;
    }
    bool LoggedIn() const {
        CWebSocketThread2023* thread = session.m_threads.empty() ? nullptr : session.m_threads[0];
        return thread && thread->m_bLoggedIn.load();
    }

    jov::test::CFakeQuoteSettings settings;
    FakeWebSocketServer wss;
    CStreamSymbolLists lists;
    CjovWSocketsSchwab session{&lists};
};

TEST_F(SchwabWebSocketSessionTest, LogsInThenSubscribesAddsAndResubscribesAfterAReconnect) {
    AddStreamer(wss.Url("/ws"));
    Queue(0, L"AAPL");
    session.StartEndpoint();
    ASSERT_TRUE(WaitFor([&] {
        return Frames({R"("command":"SUBS")", R"("keys":"AAPL")"}) == 1;
    })) << wss.Received().size();
    const std::string login = wss.Received().front();
    EXPECT_NE(
        login.find(R"({"requestid":"0","service":"ADMIN","command":"LOGIN","SchwabClientCustomerId":"CUST",)"
                   R"("SchwabClientCorrelId":"CORR","parameters":{"Authorization":"AT-secret",)"
                   R"("SchwabClientChannel":"N9","SchwabClientFunctionId":"APIAPP"}})"),
        std::string::npos)
        << login;
    EXPECT_EQ(wss.Resources().front(), "/ws");
    EXPECT_EQ(Frames({R"("requestid":"1")", R"("service":"LEVELONE_EQUITIES")", R"("fields":"0,1,2,)"}), 1u);
    EXPECT_EQ(LogText(11).Find(L"AT-secret"), -1) << "the token never reaches a log";

    Queue(0, L"MSFT");
    ASSERT_TRUE(WaitFor([&] { return LoggedIn(); }));
    session.Maintain();
    EXPECT_TRUE(WaitFor([&] {
        return Frames({R"("command":"ADD")", R"("keys":"MSFT")", R"("requestid":"2")"}) == 1;
    }));

    wss.CloseAll();
    EXPECT_TRUE(WaitFor(
        [&] {
            return Frames({R"("command":"SUBS")", R"("keys":"AAPL,MSFT")"}) == 1;
        },
        20000ms))
        << "after the next login every symbol goes out in one SUBS";
}

TEST_F(SchwabWebSocketSessionTest, LevelOneDataMovesTheQuoteAndAnEmptySubscriptionNoticeDrops) {
    AddStreamer(wss.Url("/ws"));
    CQuote2 aapl(nullptr, 11);
    aapl.SetSymbol(L"AAPL");
    jov::test::CMemoryRequest request(L"AAPL", 11, {100});
    aapl.FillRequest(request);
    {
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_quoteMap[L"AAPL"] = &aapl;
    }
    Queue(0, L"AAPL");
    session.StartEndpoint();
    ASSERT_TRUE(WaitFor([&] { return Frames({R"("command":"SUBS")"}) == 1; }));
    wss.Broadcast(R"({"data":[{"service":"LEVELONE_EQUITIES","timestamp":1,"command":"SUBS",)"
                  R"("content":[{"key":"AAPL","delayed":false,"3":187.5,"15":"Apple Inc"}]}]})");
    EXPECT_TRUE(WaitFor([&] { return aapl.GetValue(100) == 187.5; }));
    EXPECT_EQ(aapl.GetText(112), CString(L"Apple Inc"));

    wss.Broadcast(R"({"notify":[{"service":"ADMIN","timestamp":2,"content":{"code":30,)"
                  R"("msg":"Stop streaming due to empty subscription"}}]})");
    EXPECT_TRUE(WaitFor([&] { return wss.OpenCount() == 0; }));
    EXPECT_FALSE(session.streamerReady.load());
    session.Maintain();
    CSingleLock lock(&lists.m_mutex, TRUE);
    lists.m_quoteMap.clear();
}

TEST_F(SchwabWebSocketSessionTest, AccountActivityNoticesStartAnAccountRefresh) {
    AddStreamer(wss.Url("/ws"));
    lists.m_bAccountEvents = true;
    session.StartEndpoint();
    ASSERT_TRUE(WaitFor([&] {
        return Frames({R"("service":"ACCT_ACTIVITY")", R"("keys":"AccountActivity")"}) == 1;
    }));
    EXPECT_TRUE(WaitFor([&] { return LogText(11).Find(L"Activated for Account Events") >= 0; }));
    wss.Broadcast(R"({"data":[{"service":"ACCT_ACTIVITY","command":"SUBS","content":[)"
                  R"({"seq":0,"key":"AccountActivity","1":"","2":"SUBSCRIBED","3":""}]}]})");
    wss.Broadcast(
        R"({"data":[{"service":"ACCT_ACTIVITY","command":"SUBS","content":[)"
        R"({"seq":1,"key":"AccountActivity","1":"1234","2":"OrderAccepted","3":"{\"SchwabOrderID\":\"77\"}"}]}]})");
    ASSERT_TRUE(
        WaitFor([&] { return LogText(11).Find(L"Account update notification received from Schwab") >= 0; }));
    EXPECT_EQ(Occurrences(LogText(11), L"Account update notification received from Schwab"), 1);
    EXPECT_TRUE(holder->busy.load()) << "an account refresh has begun";
}

TEST_F(SchwabWebSocketSessionTest, AStreamerAddressThatIsNotWssNeverConnects) {
    AddStreamer("ws://localhost:" + std::to_string(wss.Port()) + "/ws");
    Queue(0, L"AAPL");
    session.StartEndpoint();
    EXPECT_TRUE(WaitFor([&] { return LogText(11).Find(L"not a secure websocket address") >= 0; }));
    Sleep(300);
    EXPECT_EQ(wss.OpenedCount(), 0u);
    EXPECT_FALSE(session.streamerReady.load());
}

}  // namespace
