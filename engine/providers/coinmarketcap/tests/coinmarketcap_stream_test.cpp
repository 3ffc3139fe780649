// The CoinMarketCap streaming thread against a fake provider server: the listing price, the
// 120-second gap between fetches, and the missing key said once.

#include <string>

#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kCoinMarketCap = 2;

int Occurrences(const CString& text, const wchar_t* part) {
    int count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++count;
    return count;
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
