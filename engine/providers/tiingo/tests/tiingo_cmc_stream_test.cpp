// The Tiingo and CoinMarketCap streaming threads against fake provider servers: the token
// notices, the IEX and crypto batches, symbols an answer adds, and CoinMarketCap's 120-second gap.

#include <string>
#include <vector>

#include "engine/options/option_ids.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/single_lock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kCoinMarketCap = 2;
constexpr int kTiingo = 5;

int Occurrences(const CString& text, const wchar_t* part) {
    int count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++count;
    return count;
}

std::string IexItem(const std::string& ticker, double last) {
    return R"({"ticker":")" + ticker + R"(","timestamp":"2024-03-28T20:00:00+00:00","open":10,"high":12,"low":9,)" +
           R"("tngoLast":)" + std::to_string(last) + R"(,"prevClose":10,"volume":1000})";
}

std::string PairName(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "c%02d", i);
    return text;
}

class TiingoStreamTest : public PollingStreamTest {
  protected:
    TiingoStreamTest() { options->SetStringOption(jov::options::ids::kTiingoApiHost, Base() + L"/"); }
    CString Base() const {
        const std::string url = server.BaseUrl();
        return CString(std::wstring(url.begin(), url.end()).c_str());
    }
    // Whether the quote set holds a record of the symbol.
    bool SetHolds(const wchar_t* symbol) {
        CDayQuote* set = quotes.FindQuoteSet(kTiingo);
        if (!set) return false;
        CSingleLock hold(&set->GetLock(), TRUE);
        return set->Find(symbol) != nullptr;
    }
};

TEST_F(TiingoStreamTest, WithoutATokenSaysSoOnceAndAsksNothing) {
    options->SetStringOption(203, L"");
    ASSERT_EQ(0, options->GetLongOption(204));
    Ask(L"SPY", kTiingo, {100});
    const ULONGLONG deadline = GetTickCount64() + 3000;
    while (GetTickCount64() < deadline) Sleep(50);  // several timer passes
    EXPECT_EQ(1, Occurrences(Log(kTiingo), L"No Tiingo Token"));
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(TiingoStreamTest, PricesFromIexAndAnAnsweredExtraSymbolJoinsTheSet) {
    options->SetStringOption(203, L"tiingo-thread-token");
    server.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
    server.Route("/iex/", HttpAnswer::Text(200, "[" + IexItem("spy", 523.07) + "," + IexItem("qqq", 444.5) + "]"));
    EXPECT_EQ(kStatusBusy, Ask(L"SPY", kTiingo, {100})->GetStatus());
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kTiingo));
    auto answered = Ask(L"SPY", kTiingo, {100});
    ASSERT_EQ(Cell::kDouble, answered->Answer(1).kind);
    EXPECT_DOUBLE_EQ(523.07, answered->Answer(1).d);
    EXPECT_TRUE(SetHolds(L"QQQ")) << "the symbol the answer added joins the quote set";
    EXPECT_GE(Log(kTiingo).Find(L"Tiingo Initialized"), 0);
    bool askedIex = false;
    for (const auto& request : server.Requests()) {
        if (request.target == "/iex/?tickers=SPY") askedIex = true;
        EXPECT_EQ("Token tiingo-thread-token", request.Header("Authorization")) << request.target;
        EXPECT_EQ(std::string::npos, request.target.find("tiingo-thread-token"));
    }
    EXPECT_TRUE(askedIex);
    EXPECT_LT(Log(kTiingo).Find(L"tiingo-thread-token"), 0);
}

TEST_F(TiingoStreamTest, CryptoPairsGoFiftyToARequest) {
    options->SetStringOption(203, L"tiingo-thread-token");
    std::string list = "[";
    for (int i = 0; i < 51; ++i) {
        if (i) list += ",";
        list += R"({"ticker":")" + PairName(i) + R"(usd","baseCurrency":")" + PairName(i) +
                R"(","quoteCurrency":"usd","name":"Coin"})";
    }
    server.Route("/tiingo/crypto", HttpAnswer::Text(200, list + "]"));
    server.Route("/tiingo/crypto/prices", HttpAnswer::Text(200, "[]"));
    options->SetLongOption(42, 1);  // paused does not hold Tiingo back; the attaches all land first
    for (int i = 0; i < 51; ++i) {
        CString symbol(PairName(i).c_str());
        symbol.MakeUpper();
        Ask(symbol + L"-USD", kTiingo, {100});
    }
    ASSERT_TRUE(server.WaitForRequests(3, std::chrono::seconds(15)));
    std::vector<size_t> batchSizes;
    for (const auto& request : server.Requests()) {
        if (request.target.rfind("/tiingo/crypto/prices?tickers=", 0) != 0) continue;
        EXPECT_NE(std::string::npos, request.target.find("&resampleFreq=1Day"));
        const std::string tickers = request.target.substr(30, request.target.find('&') - 30);
        batchSizes.push_back(static_cast<size_t>(std::count(tickers.begin(), tickers.end(), ',')) + 1);
    }
    ASSERT_GE(batchSizes.size(), 2u);
    EXPECT_EQ(50u, batchSizes[0]);
    EXPECT_EQ(1u, batchSizes[1]);
    for (const auto& request : server.Requests()) EXPECT_EQ(0u, request.target.rfind("/tiingo/crypto", 0));
}

std::string CmcPage(double price) {
    return R"({"status":{"error_code":0,"notice":null},"data":[{"id":1,"name":"Bitcoin","symbol":"BTC",)"
           R"("slug":"bitcoin","cmc_rank":1,"circulating_supply":5,"quote":{"USD":{"price":)" +
           std::to_string(price) + "}}}]}";
}

class CoinMarketCapStreamTest : public PollingStreamTest {
  protected:
    CoinMarketCapStreamTest() {
        const std::string url = server.BaseUrl();
        options->SetStringOption(jov::options::ids::kCoinMarketCapApiHost,
                                 CString(std::wstring(url.begin(), url.end()).c_str()) + L"/");
    }
};

TEST_F(CoinMarketCapStreamTest, ListingPriceThenNothingWithinTwoMinutes) {
    options->SetStringOption(249, L"cmc-thread-key");
    server.Route("/v1/cryptocurrency/listings/latest", HttpAnswer::Text(200, CmcPage(43210.5)));
    EXPECT_EQ(kStatusBusy, Ask(L"BTC", kCoinMarketCap, {100})->GetStatus());
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kCoinMarketCap));
    auto answered = Ask(L"BTC", kCoinMarketCap, {100});
    ASSERT_EQ(Cell::kDouble, answered->Answer(1).kind);
    EXPECT_DOUBLE_EQ(43210.5, answered->Answer(1).d);
    ASSERT_EQ(1u, server.RequestCount());
    const auto first = server.Requests()[0];
    EXPECT_EQ("/v1/cryptocurrency/listings/latest?start=1&limit=3000&convert=USD", first.target);
    EXPECT_EQ("cmc-thread-key", first.Header("X-CMC_PRO_API_KEY"));

    // A wake within 120 s of the last success sends nothing.
    quotes.WakeStreamThreads(kCoinMarketCap);
    Ask(L"ETH", kCoinMarketCap, {100});
    const ULONGLONG deadline = GetTickCount64() + 1500;
    while (GetTickCount64() < deadline) Sleep(50);
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_LT(Log(kCoinMarketCap).Find(L"cmc-thread-key"), 0);
}

TEST_F(CoinMarketCapStreamTest, WithoutAKeySaysSoOnce) {
    options->SetStringOption(249, L"");
    Ask(L"BTC", kCoinMarketCap, {100});
    for (int i = 0; i < 3; ++i) {
        quotes.WakeStreamThreads(kCoinMarketCap);
        Sleep(300);
    }
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (Log(kCoinMarketCap).Find(L"No CoinMarketCap Token") < 0 && GetTickCount64() < deadline) Sleep(20);
    EXPECT_EQ(1, Occurrences(Log(kCoinMarketCap), L"No CoinMarketCap Token"));
    EXPECT_EQ(0u, server.RequestCount());
}

}  // namespace
