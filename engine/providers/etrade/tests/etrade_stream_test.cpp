// The E*Trade streaming thread against a fake E*Trade: batches of 1000 symbols, encoded
// symbols, and no polling while the connection is closed.

#include <gtest/gtest.h>

#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/providers/registry.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/clock.h"
#include "platform/win/tick_count.h"

namespace {

class ETradeStreamTest : public ::testing::Test {
  protected:
    ETradeStreamTest() {
        jov::net::test::UseTestNetSettings();
        options_.Initialize();
        options_.SetStringOption(jov::options::ids::kTimeServers, L" ");
        options_.SetStringOption(433, L"A1/x");
        options_.SetStringOption(435, L"AS1");
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        InstallQuoteSettings(options_);
        RegisterProviderSources();
        jov::test::UseFakeETrade(options_, fake_);
        options_.SetStringOption(433, L"A1/x");
        options_.SetStringOption(435, L"AS1");
        InstallBrokerHolders();
        jov::Clock::SetFixed(jov::Clock::UtcNow());
    }
    ~ETradeStreamTest() override {
        if (CDayQuote* set = quotes_.FindQuoteSet(3); set && set->GetStream()) {
            IQuoteStream* stream = set->GetStream();
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(5);
            }
        }
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    void Ask(const CString& symbol) {
        jov::test::CMemoryRequest request(symbol, 3, {100});
        quotes_.HandleRequest(request);
    }
    // Moves the clock on by ticks until the fake has seen `count` quote requests.
    bool WaitForQuoteRequests(int count) {
        const ULONGLONG deadline = GetTickCount64() + 15000;
        while (GetTickCount64() < deadline) {
            if (fake_.Requests("/v1/market/quote/") >= count) return true;
            jov::Clock::Advance(std::chrono::seconds(6));
            Sleep(350);
        }
        return false;
    }

    jov::test::FakeETradeServer fake_;
    CGlobalOptions options_;
    CDayQuoteThread quotes_;
};

TEST_F(ETradeStreamTest, ThousandAndOneSymbolsGoOutAsOneThousandAndOne) {
    GetETradeHolder()->signedIn.store(true);
    for (int i = 0; i < 1001; ++i) {
        CString symbol;
        symbol.Format(L"S%d", i);
        Ask(symbol);
    }
    ASSERT_NE(quotes_.FindQuoteSet(3), nullptr);
    ASSERT_NE(quotes_.FindQuoteSet(3)->GetStream(), nullptr);
    ASSERT_TRUE(WaitForQuoteRequests(2));
    const auto requests = fake_.server.Requests();
    std::vector<size_t> sizes;
    for (const auto& request : requests) {
        if (request.Path().rfind("/v1/market/quote/", 0) != 0) continue;
        const std::string list = request.Path().substr(17);
        sizes.push_back(static_cast<size_t>(std::count(list.begin(), list.end(), ',')) + 1);
    }
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], 1000u);
    EXPECT_EQ(sizes[1], 1u);
    EXPECT_EQ(fake_.BadSignatures(), 0);
}

TEST_F(ETradeStreamTest, NothingIsPolledWhileTheConnectionIsClosed) {
    fake_.SetLastTrade("AT&T", 17.5);
    Ask(L"AT&T");
    for (int i = 0; i < 5; ++i) {
        jov::Clock::Advance(std::chrono::seconds(6));
        Sleep(350);
    }
    EXPECT_EQ(fake_.Requests("/v1/market/quote/"), 0);
    GetETradeHolder()->signedIn.store(true);
    ASSERT_TRUE(WaitForQuoteRequests(1));
    const auto requests = fake_.server.Requests();
    EXPECT_EQ(requests.back().Path(), "/v1/market/quote/AT%26T.json");
}

}  // namespace
