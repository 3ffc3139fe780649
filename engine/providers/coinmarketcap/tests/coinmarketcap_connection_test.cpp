// The CoinMarketCap listings connection of the streaming thread against a fake HTTPS server:
// the outcome lines, the window notice, a refused key and an unreadable page.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/historic/thread/tests/window_notices.h"
#include "engine/providers/coinmarketcap/threads/data_connection_coinmarketcap.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

constexpr const char* kListingsPath = "/v1/cryptocurrency/listings/latest";

std::string Listing(const std::string& symbol, int price) {
    return R"({"id":1,"name":"Coin )" + symbol + R"(","symbol":")" + symbol +
           R"(","slug":"s","cmc_rank":1,)" + R"("circulating_supply":5,"quote":{"USD":{"price":)" +
           std::to_string(price) + "}}}";
}

std::string Page(const std::string& listings) {
    return R"({"status":{"error_code":0,"notice":null},"data":[)" + listings + "]}";
}

class CoinMarketCapConnectionTest : public ::testing::Test {
  protected:
    CoinMarketCapConnectionTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string()));
        options.SetStringOption(jov::options::ids::kCoinMarketCapApiHost, CString(server.BaseUrl() + "/"));
        options.SetStringOption(249, L"cmc-secret-key");
        options.SetCoinMarketCapKeyState(1);
        GetStatusLog(2)->Clear();
        EXPECT_TRUE(window.Create(L"notify"));
        CSingleLock guard(&set.GetLock(), TRUE);
        set.AddSymbol(L"BTC", nullptr);
        set.AddSymbol(L"UNLISTED", nullptr);
    }
    ~CoinMarketCapConnectionTest() override { SetGlobalOptions(nullptr); }

    // One pass of the connection; its changed flag.
    bool Pass(bool& result) {
        CDataConnectionCoinmarketcap connection({&stop, window, 2});
        result = connection.RequestListings(&set);
        return connection.changed;
    }
    CString Log() const {
        CString text;
        GetStatusLog(2)->GetText(text);
        return text;
    }
    std::vector<LPARAM> Notices() { return jov::historic::test::TakeNotices(window, WM_USER + 4); }
    CString Name(const wchar_t* symbol) {
        CSingleLock guard(&set.GetLock(), TRUE);
        CQuote2* quote = set.Find(symbol);
        return quote ? quote->GetText(112) : CString(L"(missing)");
    }
    int Status(const wchar_t* symbol) {
        CSingleLock guard(&set.GetLock(), TRUE);
        CQuote2* quote = set.Find(symbol);
        return quote ? quote->GetStatus() : -1;
    }

    FakeHttpServer server{FakeHttpServer::Scheme::Https};
    CGlobalOptions options;
    jov::test::CFakeQuoteSettings settings;
    CDayQuote set{2, nullptr, nullptr};
    CWnd window;
    std::atomic<bool> stop{false};
};

TEST_F(CoinMarketCapConnectionTest, AGoodFetchIsConnectionOkAndTellsTheWindow) {
    server.Route(kListingsPath,
                 HttpAnswer::Text(200, Page(Listing("BTC", 65000) + "," + Listing("ETH", 3500))));
    bool result = false;
    EXPECT_TRUE(Pass(result));
    EXPECT_TRUE(result);
    EXPECT_GE(Log().Find(L"Connection OK"), 0);
    EXPECT_EQ(Notices(), std::vector<LPARAM>{2});
    EXPECT_EQ(Name(L"BTC").ToUtf8(), "Coin BTC");
    EXPECT_EQ(Name(L"ETH").ToUtf8(), "Coin ETH");  // listed, so added
    EXPECT_EQ(Status(L"UNLISTED"), 2);
    EXPECT_LT(Log().Find(L"cmc-secret-key"), 0);
}

TEST_F(CoinMarketCapConnectionTest, UnreadablePagesAndRefusedKeysAreConnectionFailed) {
    const struct {
        HttpAnswer answer;
        const wchar_t* line;
    } cases[] = {
        {HttpAnswer::Text(502, "<html><body>Bad gateway</body></html>"), L"Connection Failed"},
        {HttpAnswer::Text(200, ""), L"Connection Failed"},
        {HttpAnswer::Text(401, R"({"status":{"error_code":401,"error_message":"This API Key is invalid."}})"),
         L"Connection Failed - Bad Token"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.line).ToUtf8());
        GetStatusLog(2)->Clear();
        server.Route(kListingsPath, c.answer);
        bool result = false;
        EXPECT_FALSE(Pass(result));
        EXPECT_TRUE(result);
        const CString log = Log();
        EXPECT_GE(log.Find(c.line), 0) << log.ToUtf8();
        EXPECT_LT(log.Find(L"Connection OK"), 0);
        EXPECT_TRUE(Notices().empty());
        // No empty records after a page that could not be read.
        EXPECT_NE(Status(L"UNLISTED"), 2);
    }
}

TEST_F(CoinMarketCapConnectionTest, AStopBeforeThePassAsksNothing) {
    stop = true;
    bool result = true;
    EXPECT_FALSE(Pass(result));
    EXPECT_FALSE(result);
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
