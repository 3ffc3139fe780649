// The Tiingo streaming thread against a fake provider server: the token notice, the IEX and
// crypto batches, and symbols an answer adds.

#include <string>
#include <vector>

#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/single_lock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kTiingo = 5;

int Occurrences(const CString& text, const wchar_t* part) {
    int count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++count;
    return count;
}

std::string IexItem(const std::string& ticker, double last) {
    return R"({"ticker":")" + ticker +
           R"(","timestamp":"2024-03-28T20:00:00+00:00","open":10,"high":12,"low":9,)" + R"("tngoLast":)" +
           std::to_string(last) + R"(,"prevClose":10,"volume":1000})";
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
    server.Route("/iex/",
                 HttpAnswer::Text(200, "[" + IexItem("spy", 523.07) + "," + IexItem("qqq", 444.5) + "]"));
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

// Tiingo answers a token it does not take with 401 and its "detail": the quote that waits says it
// is not subscribed instead of staying busy, the log tells the refusal and not a working
// connection; an answer to a token it takes brings the price.
TEST_F(TiingoStreamTest, ARefusedTokenIsToldUntilATokenIsTaken) {
    options->SetStringOption(203, L"tiingo-thread-token");
    server.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
    server.Route("/iex/", HttpAnswer::Text(401, R"({"detail":"Invalid token."})"));
    Ask(L"SPY", kTiingo, {100});
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kTiingo));
    EXPECT_EQ(kStatusSourceNotSubscribed, Ask(L"SPY", kTiingo, {100})->GetStatus());
    EXPECT_GE(Log(kTiingo).Find(L"Request failed (HTTP 401): the API key (setting 203) was not accepted"), 0)
        << Log(kTiingo).ToUtf8();
    EXPECT_LT(Log(kTiingo).Find(L"Connection OK"), 0);

    // The thread polls on its five-second tick once woken.
    server.Route("/iex/", HttpAnswer::Text(200, "[" + IexItem("spy", 523.07) + "]"));
    for (const ULONGLONG deadline = GetTickCount64() + 30000;
         Ask(L"SPY", kTiingo, {100})->GetStatus() != kStatusOk && GetTickCount64() < deadline; Sleep(200))
        quotes.WakeStreamThreads(kTiingo);
    auto answered = Ask(L"SPY", kTiingo, {100});
    EXPECT_EQ(kStatusOk, answered->GetStatus());
    EXPECT_DOUBLE_EQ(523.07, answered->Answer(1).d);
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

}  // namespace
