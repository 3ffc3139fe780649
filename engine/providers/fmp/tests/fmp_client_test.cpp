// The FMP client against a fake FMP server: request paths, downloads into the cache, the
// subscription answers and the bulk-endpoint rule.

#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

// Runs a real CFMPHistoricSimple against a local server and checks what it leaves behind: the
// request targets the server saw, files below the cache folder, option values, status logs and
// reported waits. The fixture sets up this environment through global state (options, clock, wait
// observer), so each test only sets its routes, opens a client and calls one step of it. Expected
// request counts run over the whole test, across clients, because the server belongs to the
// fixture.
class FmpClientTest : public ::testing::Test {
  protected:
    FmpClientTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        // The request paths below start without a slash ("api/v3/..."), so the base address has to
        // bring it.
        const std::string url = server.BaseUrl() + "/";
        options.SetStringOption(905, CString(std::wstring(url.begin(), url.end()).c_str()));
        options.SetStringOption(261, L"fmp-key");
        folder = jov::test::TestHome() / "fmp";
        options.SetStringOption(314, CString(folder.wstring().c_str()));
        // The clock stands still, and the observer moves it on by each reported wait. Code that
        // compares times then sees a 40 s wait as 40 s gone.
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
    }
    // The observer holds this fixture's address and the global pointer leads to its options
    // member. Both have to go before the members are destroyed, or a later wait or option read
    // would reach dead memory.
    ~FmpClientTest() override {
        SetShutdownWaitObserver({});
        SetGlobalOptions(nullptr);
    }

    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path folder;
    // In the order they were reported, so tests can check the number of waits as well as their
    // lengths.
    std::vector<std::chrono::milliseconds> waits;
};

// The symbol holds a slash, which unencoded would add a path segment: BRK/B has to appear as
// BRK%2FB, both inside the path (kind 0) and as a query value (kind 48). Kind 44 gives an empty
// path.
TEST_F(FmpClientTest, RequestPaths) {
    CFMPHistoricSimple client;
    client.Open();
    client.symbol = L"BRK/B";
    struct Case {
        int kind;
        const wchar_t* path;
    } const cases[] = {
        {0, L"api/v3/historical-price-full/stock_dividend/BRK%2FB?apikey=fmp-key"},
        {2, L"api/v3/quote/BRK%2FB?apikey=fmp-key"},
        {11, L"stable/profile-bulk?part=0&apikey=fmp-key"},  // joined to the host ending in "/"
        {19, L"api/v3/symbol/available-commodities?&apikey=fmp-key"},
        {41, L"api/v3/financial-growth/BRK%2FB?limit=100&apikey=fmp-key"},
        {48, L"stable/historical-market-capitalization?symbol=BRK%2FB&apikey=fmp-key&limit=5000"},
        {44, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CString(c.path), client.FormatRequestPath(c.kind)) << c.kind;
    // The further symbols are appended after a comma just as they stand. AT%26T must not become
    // AT%2526T, so whoever fills this field encodes it first.
    client.moreSymbols = L"MSFT,AT%26T";
    EXPECT_EQ(CString(L"api/v3/stock/full/real-time-price/BRK%2FB,MSFT,AT%26T?apikey=fmp-key"),
              client.FormatRequestPath(45));
}

// The same symbol takes two forms: BRK%2FB in the request and BRK~B in the file name, where a
// slash would mean another folder. An answer with an empty "historical" list is still stored.
TEST_F(FmpClientTest, DownloadsAreCachedUnderTheKindAndSymbol) {
    server.Route("/api/v3/historical-price-full/stock_dividend/BRK%2FB",
                 HttpAnswer::Text(200, R"({"symbol":"BRK/B","historical":[]})"));
    CFMPHistoricSimple client;
    client.Open();
    const CDataRequestKind dividends(1037, L"FMP_Dividends_%s.json", L"Dividends");
    EXPECT_TRUE(client.DownloadToCache(
        0, dividends, L"api/v3/historical-price-full/stock_dividend/BRK%2FB?apikey=%s", L"BRK/B"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Dividends" / "FMP_Dividends_BRK~B.json"));
    // ASSERT, because the next check reads element 0, which does not exist when nothing was sent.
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ("/api/v3/historical-price-full/stock_dividend/BRK%2FB?apikey=fmp-key",
              server.Requests()[0].target);
}

TEST_F(FmpClientTest, InsiderPagesAreCachedPerSymbolAndPage) {
    server.Route("/api/v4/insider-trading", HttpAnswer::Text(200, R"([{"symbol":"BRK/B","price":1}])"));
    CFMPHistoricSimple client;
    client.Open();
    const CFMPRequestCatalog catalog;
    // The leading 1 is the page: it comes back as page=1 in the target and as Page_1 in the file
    // name.
    const CFMPPagedRequest page{1, 10, catalog.GetRequestKind(24), true, L"BRK/B"};
    EXPECT_TRUE(client.DownloadInsiderPage(page, 24));
    EXPECT_TRUE(std::filesystem::exists(folder / "Insiders" / "FMP_Insiders_BRK~B_Page_1.json"));
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ(
        "/api/v4/insider-trading?transactionType=P-Purchase,S-Sale&symbol=BRK%2FB&&page=1&apikey=fmp-key",
        server.Requests()[0].target);
    // The same page request passed with kind 22 in place of 24 is turned down.
    EXPECT_FALSE(client.DownloadInsiderPage(page, 22));
}

TEST_F(FmpClientTest, BulkEndpointReplyWaitsTwelveSecondsAndWritesNothingInDownloads) {
    const std::string bulkReply =
        std::string(R"({"Error Message": "Limit Reach. This is a bulk endpoint that provides data once")") +
        "\"}";
    server.Route("/api/v4/batch-request-end-of-day-prices",
                 HttpAnswer::Text(200, bulkReply + std::string(100, ' ')));
    CFMPHistoricSimple client;
    client.Open();
    const CDataRequestKind bulk(1037, L"FMP_HistoricBulk%s.json", L"HistoricBulk");
    EXPECT_FALSE(client.FetchBulkEndOfDay(bulk, L"2024-01-31"));
    // One first send and ten repeats. There are as many waits as sends, so the last reply is
    // waited after too, although no request follows it.
    EXPECT_EQ(11u, server.RequestCount());
    ASSERT_EQ(11u, waits.size());
    EXPECT_EQ(12000ms, waits[0]);
    EXPECT_FALSE(std::filesystem::exists(folder / "HistoricBulk"));
    // The per-object counter is spent: DownloadToCache takes the reply as an answer without data.
    CFMPHistoricSimple other;
    other.Open();
    EXPECT_TRUE(other.DownloadToCache(20, bulk, L"api/v4/batch-request-end-of-day-prices?apikey=%s", L"x"));
    // Eleven sends of the first client plus a single one here: DownloadToCache does not repeat on
    // this reply.
    EXPECT_EQ(12u, server.RequestCount());
}

// Both calls get the same 403 body but end differently: option 401 (an option number, not the HTTP
// status) reads 1 after the symbol list and 0 after the probe. Both return true, so the result
// alone does not tell the plan.
TEST_F(FmpClientTest, SubscriptionAnswers) {
    const std::string notInPlan =
        R"({"Error Message": "This endpoint is not available under your current subscription"})";
    server.Route("/api/v3/stock/list", HttpAnswer::Text(403, notInPlan));
    server.Route("/api/v3/balance-sheet-statement/AAPL", HttpAnswer::Text(403, notInPlan));
    CFMPHistoricSimple client;
    client.Open();
    EXPECT_TRUE(client.FetchSymbolList(10, CDataRequestKind(1037, L"FMP_Symbols.json", L"Symbols")));
    EXPECT_EQ(1, options.GetLongOption(401));
    CFMPHistoricSimple probe;
    probe.Open();
    probe.symbol = L"AAPL";
    EXPECT_TRUE(probe.ProbeSubscriptionLevel());
    EXPECT_EQ(0, options.GetLongOption(401));
}

TEST_F(FmpClientTest, SymbolListIsCachedAndClearsTheLimitFlag) {
    // The answers are given in turn: the first send meets the limit, the repeat gets the list.
    server.RouteSequence(
        "/api/v3/stock/list",
        {HttpAnswer::Text(429, R"({"Error Message": "Limit Reach . Please upgrade your plan"})"),
         HttpAnswer::Text(200, R"([{"symbol":"AAPL"}])")});
    CFMPHistoricSimple client;
    client.Open();
    EXPECT_TRUE(client.FetchSymbolList(10, CDataRequestKind(1037, L"FMP_Symbols.json", L"Symbols")));
    // Comparing the whole vector pins down exactly one wait, of 40 s where the bulk reply takes 12
    // s.
    EXPECT_EQ(std::vector<std::chrono::milliseconds>{40000ms}, waits);
    EXPECT_FALSE(client.limitFlag);
    EXPECT_TRUE(std::filesystem::exists(folder / "Symbols" / "FMP_Symbols.json"));
}

}  // namespace

// FMP answers a key it does not take with 401 and a JSON "Error Message", a server fault with
// a 5xx page. Neither is the list or the day asked for: told (the key by its setting, never the
// key), no "Connection OK", nothing cached, and the download fails so that it is asked again;
// once the key is taken the same download stores the list.
TEST_F(FmpClientTest, ARefusalIsToldAndNothingIsCached) {
    struct Case {
        int status;
        std::string body;
        const wchar_t* told;
    } const cases[] = {
        {401,
         "{\n  \"Error Message\": \"Invalid API KEY. Please retry or visit our documentation to create one "
         "FREE https://site.financialmodelingprep.com/developer/docs\"\n}",
         L"Request failed (HTTP 401): the API key (setting 261) was not accepted"},
        {500, "Internal Server Error", L"Request failed (HTTP 500)"},
    };
    const CDataRequestKind symbols(1037, L"FMP_Symbols.json", L"Symbols");
    const CDataRequestKind bulk(1037, L"FMP_HistoricBulk%s.json", L"HistoricBulk");
    const CDataRequestKind dividends(1037, L"FMP_Dividends_%s.json", L"Dividends");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each round routes the same paths again, so the 500 answers replace the 401 ones.
        for (const char* path : {"/api/v3/stock/list", "/api/v4/batch-request-end-of-day-prices",
                                 "/api/v3/historical-price-full/stock_dividend/AAPL"})
            server.Route(path, HttpAnswer::Text(c.status, c.body));
        // The logs are shared and outlive a client. A "Connection OK" left from earlier would fail
        // the checks below.
        GetStatusLog(18)->Clear();
        GetStatusLog(1037)->Clear();
        CFMPHistoricSimple client;
        client.Open();
        EXPECT_FALSE(client.FetchSymbolList(10, symbols));
        EXPECT_FALSE(client.FetchBulkEndOfDay(bulk, L"2024-01-31"));
        EXPECT_FALSE(client.DownloadToCache(
            0, dividends, L"api/v3/historical-price-full/stock_dividend/AAPL?apikey=%s", L"AAPL"));
        EXPECT_TRUE(waits.empty()) << "a refusal is no limit reply to wait after";
        // The folder itself must be missing, not just the file, so this needs a cache folder
        // without leftovers from other tests.
        EXPECT_FALSE(std::filesystem::exists(folder / "Symbols"));
        EXPECT_FALSE(std::filesystem::exists(folder / "HistoricBulk"));
        EXPECT_FALSE(std::filesystem::exists(folder / "Dividends"));
        CString lists;
        CString downloads;
        // The symbol list reports to log 18 and the other downloads to log 1037, so the refusal
        // has to be found in both.
        GetStatusLog(18)->GetText(lists);
        GetStatusLog(1037)->GetText(downloads);
        // Find gives a position from 0 up, or a negative number when the text is absent.
        EXPECT_GE(lists.Find(c.told), 0) << lists.ToUtf8();
        EXPECT_GE(downloads.Find(c.told), 0) << downloads.ToUtf8();
        EXPECT_LT((lists + downloads).Find(L"Connection OK"), 0) << lists.ToUtf8();
        EXPECT_LT((lists + downloads).Find(L"fmp-key"), 0) << "the key never reaches a log";
    }
    // Only the server's answer changes; key and options stay. As the folder was missing after each
    // round, the file found below comes from this download.
    server.Route("/api/v3/stock/list", HttpAnswer::Text(200, R"([{"symbol":"AAPL"}])"));
    CFMPHistoricSimple taken;
    taken.Open();
    EXPECT_TRUE(taken.FetchSymbolList(10, symbols));
    EXPECT_TRUE(std::filesystem::exists(folder / "Symbols" / "FMP_Symbols.json"));
}
