// The CoinMarketCap listings client against a fake HTTPS server.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/providers/coinmarketcap/coinmarketcap_listings_client.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

constexpr const char* kListingsPath = "/v1/cryptocurrency/listings/latest";

std::string ListingJson(const std::string& symbol, const std::string& name, double price) {
    return R"({"id":1,"name":")" + name + R"(","symbol":")" + symbol + R"(","slug":"s","cmc_rank":1,)" +
           R"("circulating_supply":5,"quote":{"USD":{"price":)" + std::to_string(price) + "}}}";
}

std::string Page(const std::vector<std::string>& listings, const std::string& notice = "null") {
    std::string data;
    for (const std::string& listing : listings) data += (data.empty() ? "" : ",") + listing;
    return R"({"status":{"timestamp":"2024-03-28T16:00:00.000Z","error_code":0,"notice":)" + notice +
           R"(,"total_count":1},"data":[)" + data + "]}";
}

class CoinMarketCapClientTest : public ::testing::Test {
  protected:
    CoinMarketCapClientTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string()));
        options.SetStringOption(jov::options::ids::kCoinMarketCapApiHost, CString(server.BaseUrl() + "/"));
        options.SetStringOption(249, L"cmc-key");
        options.SetCoinMarketCapKeyState(1);
    }
    ~CoinMarketCapClientTest() override { SetGlobalOptions(nullptr); }

    CQuote2* Quote(const wchar_t* symbol) {
        CSingleLock guard(&set.GetLock(), TRUE);
        return set.Find(symbol);
    }
    void Add(const wchar_t* symbol) {
        CSingleLock guard(&set.GetLock(), TRUE);
        ASSERT_TRUE(set.AddSymbol(symbol, nullptr));
    }

    FakeHttpServer server{FakeHttpServer::Scheme::Https};
    CGlobalOptions options;
    jov::test::CFakeQuoteSettings settings;
    CDayQuote set{2, nullptr, nullptr};
};

TEST_F(CoinMarketCapClientTest, PagesRepeatedSymbolsNewAndUnlistedQuotes) {
    std::vector<std::string> full;
    full.push_back(ListingJson("abc", "First ABC", 1));
    full.push_back(ListingJson("ABC", "Second ABC", 2));
    for (int i = 2; i < CCurlCoinMarketCap::kPageLimit; ++i)
        full.push_back(ListingJson("C" + std::to_string(i), "n", i));
    server.RouteSequence(kListingsPath,
                         {HttpAnswer::Text(200, Page(full, "\"Plan ends soon\"")),
                          HttpAnswer::Text(200, Page({ListingJson("ABC", "Third ABC", 3),
                                                      ListingJson("ETH", "Ethereum", 3500)}))});
    Add(L"ETH");
    Add(L"GONE");
    Add(L"KEPT");
    bool changed = false;
    Quote(L"KEPT")->SetText(112, L"Kept coin", changed);

    CCurlCoinMarketCap client(&set);
    EXPECT_TRUE(client.FetchAllListings());
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_NE(std::string::npos, requests[0].target.find("start=1&limit=3000&convert=USD"));
    EXPECT_NE(std::string::npos, requests[1].target.find("start=3001&limit=3000"));
    for (const auto& request : requests) {
        EXPECT_EQ(std::string::npos, request.target.find("cmc-key")) << "the key travels in the header only";
        EXPECT_TRUE(std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
            return header.first == "X-CMC_PRO_API_KEY" && header.second == "cmc-key";
        }));
    }
    ASSERT_TRUE(Quote(L"ABC") && Quote(L"ABC-2") && Quote(L"ABC-3"));
    EXPECT_EQ(CString(L"First ABC"), Quote(L"ABC")->GetText(112));
    EXPECT_EQ(CString(L"Second ABC"), Quote(L"ABC-2")->GetText(112));
    EXPECT_EQ(CString(L"Third ABC"), Quote(L"ABC-3")->GetText(112)) << "numbering goes on across pages";
    EXPECT_DOUBLE_EQ(3500, Quote(L"ETH")->GetValue(100));
    EXPECT_EQ(kQuoteStatusNotFound, Quote(L"GONE")->GetStatus()) << "unnamed and unlisted";
    EXPECT_NE(kQuoteStatusNotFound, Quote(L"KEPT")->GetStatus()) << "a named quote keeps its values";
    CString log;
    GetStatusLog(2)->GetText(log);
    EXPECT_GE(log.Find(L"Plan ends soon"), 0);
    EXPECT_EQ(0, client.ListingCount());
}

TEST_F(CoinMarketCapClientTest, RejectedKeyAndUnreadablePagesBlockNothing) {
    Add(L"GONE");
    struct Case {
        HttpAnswer answer;
        int result;
        int keyState;
    };
    const Case cases[] = {
        {HttpAnswer::Text(401, R"({"status":{"error_code":401,"error_message":"bad key"}})"), -1, 2},
        {HttpAnswer::Text(500, R"({"status":{"error_code":500}})"), 0, 1},
        {HttpAnswer::Text(502, "<html><body>Bad gateway</body></html>"), 0, 1},
        {HttpAnswer::Text(200, ""), 0, 1},
    };
    for (const Case& c : cases) {
        options.SetCoinMarketCapKeyState(1);
        server.Route(kListingsPath, c.answer);
        CCurlCoinMarketCap client(&set);
        ASSERT_TRUE(client.Open());
        ASSERT_TRUE(client.RequestPage(1));
        EXPECT_EQ(c.result, client.ParseListingsResponse()) << c.answer.body;
        EXPECT_FALSE(client.AllPagesRead());
        EXPECT_EQ(c.keyState, options.GetCoinMarketCapKeyState());
        client.ApplyListingsToQuotes();
        EXPECT_NE(kQuoteStatusNotFound, Quote(L"GONE")->GetStatus()) << "a failed fetch blocks nothing";
    }
    // A readable page of no listings does block the unlisted quotes.
    server.Route(kListingsPath, HttpAnswer::Text(200, Page({})));
    CCurlCoinMarketCap client(&set);
    EXPECT_TRUE(client.FetchAllListings());
    EXPECT_EQ(kQuoteStatusNotFound, Quote(L"GONE")->GetStatus());
}

TEST_F(CoinMarketCapClientTest, PublishedSampleAnswer) {
    HttpAnswer answer = HttpAnswer::Text(200, "");
    answer.bodyFile = JOV_TEST_DATA_DIR "/coinmarketcap/listings_latest.json";
    server.Route(kListingsPath, answer);
    CCurlCoinMarketCap client(&set);
    EXPECT_TRUE(client.FetchAllListings());
    ASSERT_TRUE(Quote(L"BTC"));
    EXPECT_DOUBLE_EQ(9283.92, Quote(L"BTC")->GetValue(100));
    EXPECT_DOUBLE_EQ(5, Quote(L"BTC")->GetValue(226));
    EXPECT_DOUBLE_EQ(1, Quote(L"BTC")->GetValue(235));
    EXPECT_EQ(CString(L"Ethereum"), Quote(L"ETH")->GetText(112));
}

}  // namespace
