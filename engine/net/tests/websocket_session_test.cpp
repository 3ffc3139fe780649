#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/net/websocket_session.h"
#include "engine/net/websocket_thread.h"
#include "platform/win/clock.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/fake_websocket_server.h"

using jov::test::FakeWebSocketServer;
using namespace std::chrono_literals;

namespace {

constexpr int kSource = 19;

// A provider session with a plain protocol: "LOGIN" at open, "SUB x" and "UNSUB x"; the server's
// "AUTHORIZED" confirms the login and brings every subscription.
class TestSession : public CjovWSockets2023 {
  public:
    using CjovWSockets2023::CjovWSockets2023;
    std::atomic<bool> ready{true};
    std::atomic<bool> subscribeAtOpen{false};
    std::atomic<int> parsed{0};
    CString token;

    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>*,
                         bool& send) override {
        send = true;
        if (kind == CString(L"login")) return L"LOGIN";
        return (kind == CString(L"subscribe") ? CString(L"SUB ") : CString(L"UNSUB ")) + symbol;
    }
    bool ParseMessage(int index, const CString& text) override {
        ++parsed;
        if (text != CString(L"AUTHORIZED")) return false;
        SubscribePending(index, true);
        return true;
    }
    bool SubscribeAtOpen(int index) override { return subscribeAtOpen && SubscribePending(index, true); }
    bool IsReady(int) override { return ready; }
    CString GetToken() override { return token; }
    void Maintain() override { MaintainThreads(); }
};

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

CString LogText() {
    CString text;
    GetStatusLog(kSource)->GetText(text);
    return text;
}

int CountInLog(const CString& what) {
    CString text = LogText();
    int count = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++count;
    return count;
}

class WebSocketSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jov::net::test::UseTestNetSettings();
        auto settings = jov::net::GetNetSettings();
        settings.websocketPassMilliseconds = 20;
        settings.websocketRetryWaitMilliseconds = 20;
        jov::net::SetNetSettings(settings);
        GetStatusLog(kSource)->Clear();
        jov::net::SetMarketDayTest({});
    }
    void TearDown() override {
        EXPECT_TRUE(WaitUntil([&] { return session.ReapThreads(); }));
        jov::net::SetMarketDayTest({});
    }
    void SetRetryWait(unsigned ms) {
        auto settings = jov::net::GetNetSettings();
        settings.websocketRetryWaitMilliseconds = ms;
        jov::net::SetNetSettings(settings);
    }
    void Add(int group, const wchar_t* symbol) {
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_groups[group].pendingAdd.push_back(symbol);
    }
    void Remove(int group, const wchar_t* symbol) {
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_groups[group].pendingRemove.push_back(symbol);
    }
    std::list<CString> Active(int group) {
        CSingleLock lock(&lists.m_mutex, TRUE);
        return lists.m_groups[group].active;
    }

    FakeWebSocketServer server;
    CStreamSymbolLists lists;
    TestSession session{kSource, &lists};
};

TEST(StreamSymbolLists, SelectGroup) {
    CStreamSymbolLists lists;
    int cursor = 5;
    EXPECT_EQ(lists.SelectGroup(3, cursor), &lists.m_groups[3]);
    EXPECT_EQ(cursor, -1);
    // The walk of all groups comes in storage order: kinds 0, 4, 2, 5, 6, 1, 3.
    const int kinds[] = {0, 4, 2, 5, 6, 1, 3};
    cursor = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lists.SelectGroup(7, cursor), &lists.m_groups[kinds[i]]);
        EXPECT_EQ(cursor, i < 6 ? i + 1 : -1);
    }
    // Past the end: no group, and the cursor moves on to 0.
    EXPECT_EQ(lists.SelectGroup(7, cursor), nullptr);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(lists.SelectGroup(8, cursor), nullptr);
    EXPECT_EQ(cursor, -1);
    lists.QueueSymbol(L"AAPL", 4);
    EXPECT_EQ(lists.m_groups[4].pendingRemove, std::list<CString>{L"AAPL"});
}

TEST_F(WebSocketSessionTest, ReapingASessionWithoutThreadsIsDoneAtOnce) {
    EXPECT_TRUE(session.ReapThreads());
}

TEST_F(WebSocketSessionTest, ConnectsOnlyWhenWantedAndReady) {
    session.ready = false;
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_NE(thread, nullptr);
    std::this_thread::sleep_for(200ms);  // about ten passes with nothing wanted
    EXPECT_EQ(server.OpenedCount(), 0u);
    Add(0, L"AAPL");
    std::this_thread::sleep_for(200ms);  // wanted, but the session is not ready
    EXPECT_EQ(server.OpenedCount(), 0u);
    session.ready = true;
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    EXPECT_EQ(server.Resources().at(0), "/ws");  // no token, no query
}

TEST_F(WebSocketSessionTest, AccountEventsKeepAStreamWithoutSymbols) {
    session.token = L"T0KEN";
    lists.m_bAccountEvents = true;
    session.StartThread(L"Test", L"Account", CString(server.Url("/stream")), 7, false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    EXPECT_EQ(server.Resources().at(0), "/stream?api_token=T0KEN");
}

TEST_F(WebSocketSessionTest, TokenIsPercentEncodedInTheUrl) {
    session.token = L"a&b=c d#e+\u00e9";
    lists.m_bAccountEvents = true;
    session.StartThread(L"Test", L"Account", CString(server.Url("/stream")), 7, false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    EXPECT_EQ(server.Resources().at(0), "/stream?api_token=a%26b%3Dc%20d%23e%2B%C3%A9");
}

TEST_F(WebSocketSessionTest, LoginConfirmationSendsActiveThenPendingSymbols) {
    server.SetOnMessage([](auto, const std::string& text) {
        return FakeWebSocketServer::Reply::Messages(text == "LOGIN" ? std::vector<std::string>{"AUTHORIZED"}
                                                                    : std::vector<std::string>{});
    });
    {
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_groups[1].active = {L"BTC-USD"};
        lists.m_groups[1].pendingAdd = {L"ETH-USD"};
    }
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Cryptos", CString(server.Url("/crypto")), 1, false);
    ASSERT_TRUE(server.WaitForReceived(3, 10s));
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"LOGIN", "SUB BTC-USD", "SUB ETH-USD"}));
    ASSERT_TRUE(WaitUntil([&] { return thread->m_bLoggedIn.load(); }));
    EXPECT_EQ(Active(1), (std::list<CString>{L"BTC-USD", L"ETH-USD"}));
    EXPECT_EQ(CountInLog(L"Add: BTC-USD"), 1);
    EXPECT_EQ(CountInLog(L"Add: ETH-USD"), 1);
    EXPECT_EQ(CountInLog(L"Add 1 symbol(s) to stream"), 2);
}

TEST_F(WebSocketSessionTest, MaintainSendsRemovalsThenAdditionsOnlyWhenLoggedIn) {
    session.subscribeAtOpen = true;
    Add(0, L"MSFT");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(server.WaitForReceived(2, 10s));  // LOGIN, SUB MSFT
    ASSERT_TRUE(WaitUntil([&] { return thread->m_bLoggedIn.load(); }));

    Add(0, L"IBM");
    Add(0, L"ORCL");
    Remove(0, L"MSFT");
    Add(0, L"MSFT");
    session.Maintain();
    ASSERT_TRUE(server.WaitForReceived(6, 10s));
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"LOGIN", "SUB MSFT", "UNSUB MSFT", "SUB IBM",
                                                           "SUB ORCL", "SUB MSFT"}));
    EXPECT_EQ(Active(0), (std::list<CString>{L"IBM", L"ORCL", L"MSFT"}));
    EXPECT_EQ(CountInLog(L"Add 3 symbol(s) to stream"), 1);
    EXPECT_EQ(CountInLog(L"Remove: MSFT"), 1);
    EXPECT_EQ(CountInLog(L"Remove 1 symbol(s) from stream"), 1);

    // Not logged in: the pending lists wait.
    thread->m_bLoggedIn = false;
    Add(0, L"NVDA");
    session.Maintain();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.Received().size(), 6u);
    thread->m_bLoggedIn = true;
    session.Maintain();
    ASSERT_TRUE(server.WaitForReceived(7, 10s));
    EXPECT_EQ(server.Received().back(), "SUB NVDA");
}

TEST_F(WebSocketSessionTest, StopAllClosesAndTheMarkHoldsForOnePass) {
    Add(0, L"AAPL");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    ASSERT_TRUE(WaitUntil([&] { return thread->m_bConnected.load(); }));
    session.StopAll();
    EXPECT_TRUE(thread->m_bStopAll);
    // The thread still has its symbol: it connects again, and its next pass clears the mark.
    ASSERT_TRUE(server.WaitForOpened(2, 10s));
    ASSERT_TRUE(WaitUntil([&] { return !server.CloseCodesFromClients().empty(); }));
    EXPECT_EQ(server.CloseCodesFromClients().at(0), 1000);
    ASSERT_TRUE(WaitUntil([&] { return !thread->m_bStopAll.load(); }));
}

TEST_F(WebSocketSessionTest, StopWhileConnectedClosesWith1000AndTheThreadEnds) {
    Add(0, L"AAPL");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    ASSERT_TRUE(WaitUntil([&] { return thread->m_bConnected.load(); }));
    EXPECT_FALSE(session.ReapThreads());  // asks to stop; the thread has not ended yet
    ASSERT_TRUE(WaitUntil([&] { return session.ReapThreads(); }));
    ASSERT_TRUE(server.WaitForOpenCount(0, 10s));
    EXPECT_EQ(server.CloseCodesFromClients(), std::vector<std::uint16_t>{1000});
    EXPECT_EQ(CountInLog(L"Stream (Stocks) End"), 1);
}

TEST_F(WebSocketSessionTest, ClosuresGrowTheWaitAndAFrameResetsIt) {
    SetRetryWait(150);
    // Shared with the server's thread, which may still open connections after the test body.
    struct Opens {
        std::mutex lock;
        std::vector<std::chrono::steady_clock::time_point> times;
    };
    auto opens = std::make_shared<Opens>();
    server.SetOnOpen([opens](auto, const std::string&) {
        std::lock_guard lock(opens->lock);
        opens->times.push_back(std::chrono::steady_clock::now());
        // The fourth connection brings a frame before it closes.
        return opens->times.size() == 4 ? FakeWebSocketServer::Reply::MessagesThenClose({"tick"})
                                        : FakeWebSocketServer::Reply::MessagesThenClose({});
    });
    Add(0, L"AAPL");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::lock_guard lock(opens->lock);
            return opens->times.size() >= 5;
        },
        20s));
    std::lock_guard lock(opens->lock);
    const auto& t = opens->times;
    // Before the fourth attempt three closures were counted: it waited three units.
    EXPECT_GE(t[3] - t[2], 450ms);
    EXPECT_GE(t[1] - t[0], 150ms);
    // The frame of the fourth connection reset the count: one closure since, one unit.
    EXPECT_GE(t[4] - t[3], 150ms);
    EXPECT_LT(t[4] - t[3], t[3] - t[2]);
    EXPECT_GE(thread->m_nFailureCount.load(), 1);
}

TEST_F(WebSocketSessionTest, GivesUpAfterThe51stClosureWithOneLine) {
    SetRetryWait(1);
    server.SetOnOpen(
        [](auto, const std::string&) { return FakeWebSocketServer::Reply::MessagesThenClose({}); });
    Add(0, L"AAPL");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    const CString line = L"Stream (Stocks) Too many failed connections - stop trying till next start";
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(line) > 0; }, 60s));
    std::this_thread::sleep_for(300ms);  // many more passes
    EXPECT_EQ(server.OpenedCount(), 51u);
    EXPECT_EQ(thread->m_nFailureCount.load(), 51);
    EXPECT_EQ(CountInLog(line), 1);
}

TEST_F(WebSocketSessionTest, EngineShutdownEndsTheReconnectWait) {
    SetRetryWait(1000);
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    thread->m_nFailureCount = 30;  // thirty seconds of waiting before the next attempt
    EngineShutdownFlag = true;
    Add(0, L"AAPL");
    const bool opened = server.WaitForOpened(1, 5s);
    EngineShutdownFlag = false;
    EXPECT_TRUE(opened);
}

// Failed attempts are not closures: they wait for the endpoint's growing pause (1 s, then 2 s),
// and the log says once that it cannot be reached and once that it is reached again.
TEST_F(WebSocketSessionTest, FailedAttemptsAreRetriedWithoutCountingAfterGrowingPauses) {
    server.SetRefuseUpgrades(true);
    Add(0, L"AAPL");
    const auto started = std::chrono::steady_clock::now();
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(server.WaitForRefused(3, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2900ms);
    EXPECT_EQ(thread->m_nFailureCount.load(), 0);
    EXPECT_EQ(CountInLog(L"cannot be reached"), 1);
    EXPECT_EQ(CountInLog(L"Stream (Stocks) End"), 0);
    server.SetRefuseUpgrades(false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(L"reached again") == 1; }));
}

TEST_F(WebSocketSessionTest, OutsideMarketHoursWritesOneLineAndWaits) {
    std::atomic<bool> open{false};
    jov::net::SetMarketDayTest([&] { return open.load(); });
    Add(0, L"AAPL");
    session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, true);
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(L"Market Not Open") == 1; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(CountInLog(L"Market Not Open"), 1);
    EXPECT_EQ(server.OpenedCount(), 0u);
    open = true;
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
}

TEST_F(WebSocketSessionTest, BinaryFramesResetClosuresButAreNotParsed) {
    Add(0, L"AAPL");
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Stocks", CString(server.Url("/ws")), 0, false);
    ASSERT_TRUE(server.WaitForOpened(1, 10s));
    ASSERT_TRUE(WaitUntil([&] { return thread->m_bConnected.load(); }));
    thread->m_nFailureCount = 7;
    server.SendBinary(server.LastConnection(), "\x01\x02");
    ASSERT_TRUE(WaitUntil([&] { return thread->m_nFailureCount.load() == 0; }));
    EXPECT_EQ(session.parsed.load(), 0);
    EXPECT_EQ(thread->m_dLastMessageTime.load(), 0.0);
    server.Send(server.LastConnection(), "text");
    ASSERT_TRUE(WaitUntil([&] { return session.parsed.load() == 1; }));
    // The time is stamped once the frame is parsed, on the session's thread.
    EXPECT_TRUE(WaitUntil([&] { return thread->m_dLastMessageTime.load() > 0.0; }));
}

TEST_F(WebSocketSessionTest, CheckIdleReportsClosuresAndSilence) {
    CWebSocketThread2023* thread =
        session.StartThread(L"Test", L"Forex", CString(server.Url("/fx")), 2, false);
    const CString line = L"Problem with connection (Forex)?? Reset";
    thread->CheckIdle();
    EXPECT_EQ(CountInLog(line), 0);
    thread->m_bCloseNoticed = true;
    thread->CheckIdle();
    EXPECT_EQ(CountInLog(line), 1);
    EXPECT_FALSE(thread->m_bCloseNoticed);

    GetStatusLog(kSource)->Clear();
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    const double now = jov::MonotonicClock::Seconds();
    thread->m_dLastMessageTime = now - 179;  // under three minutes
    thread->CheckIdle();
    EXPECT_EQ(CountInLog(line), 0);
    thread->m_dLastMessageTime = now - 181;
    thread->CheckIdle();
    EXPECT_EQ(CountInLog(line), 1);
    EXPECT_DOUBLE_EQ(thread->m_dLastMessageTime.load(), now);
}

TEST_F(WebSocketSessionTest, TickerMap) {
    session.SetTickerValue(L"btcusd", L"BTC-USD");
    session.SetTickerValue(L"btcusd", L"BTC-USD.CC");
    CString symbol;
    ASSERT_TRUE(session.LookupTicker(L"btcusd", symbol));
    EXPECT_EQ(symbol, CString(L"BTC-USD.CC"));
    EXPECT_FALSE(session.LookupTicker(L"ethusd", symbol));
}

}  // namespace
