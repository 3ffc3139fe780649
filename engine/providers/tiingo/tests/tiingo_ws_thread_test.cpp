// The TIINGO2 streaming thread through the quote layer: which endpoint group and text each kind
// of symbol is subscribed under, unsubscription of a dropped record, and attaches that never
// wait for Tiingo's look-ups.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/providers/tiingo/threads/streaming_thread_tiingo_ws.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/closed_port.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr LONG kTiingo2 = 20;

std::string ReadTiingoFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/tiingo/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

class TiingoStreamThreadTest : public jov::test::PollingStreamTest {
  protected:
    TiingoStreamThreadTest() {
        const std::string url = server.BaseUrl();
        options->SetStringOption(jov::options::ids::kTiingoApiHost,
                                 CString(std::wstring(url.begin(), url.end()).c_str()));
        // No stream is reachable: subscriptions stay pending where the test can see them.
        options->SetStringOption(jov::options::ids::kTiingoStreamHost,
                                 CString((L"wss://127.0.0.1:" + std::to_wstring(closed.Port())).c_str()));
        options->SetStringOption(203, L"tiingo-key");
        server.Route("/tiingo/crypto", HttpAnswer::Text(200, ReadTiingoFile("crypto_list.json")));
        GetTiingoTickerDirectory().Clear();
    }
    ~TiingoStreamThreadTest() override {
        if (CDayQuote* set = quotes.FindQuoteSet(kTiingo2); set && set->GetStream()) {
            IQuoteStream* stream = set->GetStream();
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(5);
            }
        }
        GetTiingoTickerDirectory().Clear();
    }

    CStreamingThreadTiingo_WS* Thread() {
        CDayQuote* set = quotes.FindQuoteSet(kTiingo2);
        return set ? dynamic_cast<CStreamingThreadTiingo_WS*>(set->GetStream()) : nullptr;
    }
    // Whether the text waits for subscription (or is subscribed) in the group.
    bool Queued(int group, const CString& text) {
        CStreamingThreadTiingo_WS* thread = Thread();
        if (!thread) return false;
        CSingleLock hold(&thread->symbolLists.m_mutex, TRUE);
        const CStreamSymbolGroup& lists = thread->symbolLists.m_groups[group];
        auto has = [&](const std::list<CString>& list) {
            return std::find(list.begin(), list.end(), text) != list.end();
        };
        return has(lists.pendingAdd) || has(lists.active);
    }

    jov::test::ClosedPort closed;
};

TEST_F(TiingoStreamThreadTest, StocksForexAndCryptoPairsGoToTheirEndpoints) {
    server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(404, "{}"); });
    Ask(L"SPY", kTiingo2, {100});
    Ask(L"EUR-USD", kTiingo2, {100});
    Ask(L"BTC-USD", kTiingo2, {100});
    EXPECT_TRUE(
        WaitFor([&] { return Queued(0, L"SPY") && Queued(2, L"eurusd") && Queued(1, L"btcusd"); }, 10000ms));
    CString symbol;
    ASSERT_NE(Thread(), nullptr);
    EXPECT_TRUE(Thread()->StreamGroupOf(L"ETH-BTC", symbol, symbol) == 1);

    // A dropped pair is unsubscribed under the ticker it was subscribed under; one whose
    // subscription was never sent is simply no longer subscribed.
    CQuote2* btc = quotes.FindQuoteSet(kTiingo2)->Find(L"BTC-USD");
    CQuote2* eur = quotes.FindQuoteSet(kTiingo2)->Find(L"EUR-USD");
    ASSERT_TRUE(btc && eur);
    {
        CSingleLock hold(&Thread()->symbolLists.m_mutex, TRUE);
        CStreamSymbolGroup& forex = Thread()->symbolLists.m_groups[2];
        forex.pendingAdd.remove(L"eurusd");
        forex.active.push_back(L"eurusd");  // as after the subscription went out
    }
    EXPECT_TRUE(Thread()->DetachQuote(btc));
    EXPECT_TRUE(Thread()->DetachQuote(eur));
    EXPECT_FALSE(btc->attachedToStream.load());
    EXPECT_FALSE(Queued(1, L"btcusd"));
    CSingleLock hold(&Thread()->symbolLists.m_mutex, TRUE);
    const std::list<CString>& removals = Thread()->symbolLists.m_groups[2].pendingRemove;
    EXPECT_NE(std::find(removals.begin(), removals.end(), CString(L"eurusd")), removals.end());
}

TEST_F(TiingoStreamThreadTest, AttachesDoNotWaitForSlowLookUps) {
    HttpAnswer slow = HttpAnswer::Text(200, R"({"ticker":"SPY"})");
    slow.delay = 5s;
    server.Route("/tiingo/daily/SPY", slow);
    server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(404, "{}"); });
    Ask(L"SPY", kTiingo2, {100});
    // The thread is now inside the slow look-up of SPY; further formulas are answered at once.
    ASSERT_TRUE(server.WaitForRequests(1, 10000ms));
    const auto start = std::chrono::steady_clock::now();
    for (const wchar_t* symbol : {L"QQQ", L"IWM", L"DIA"}) {
        const auto answer = Ask(symbol, kTiingo2, {100});
        EXPECT_EQ(kStatusBusy, answer->GetStatus());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "an attach waited for the look-up";
    EXPECT_TRUE(WaitFor([&] { return Queued(0, L"DIA"); }, 30000ms));
}

}  // namespace
