// The Yahoo source: its thread marks its day quotes not found; the cookie and crumb exchange
// against a fake Yahoo; chart paths.

#include "engine/providers/yahoo/threads/streaming_thread_yahoo.h"
#include "engine/providers/yahoo/yahoo_cookie_crumb.h"
#include "engine/providers/yahoo/yahoo_day_ssl.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kYahoo = 1;

class YahooStreamTest : public PollingStreamTest {};

TEST_F(YahooStreamTest, DayQuotesAreAnsweredNotFoundWithoutARequest) {
    // The engine's source list offers no Yahoo day source; its thread is driven as a quote set
    // would drive it.
    IQuoteStream* stream = static_cast<CStreamingThreadYahoo*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadYahoo), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(nullptr, stream);
    stream->SetUp(window, kQuoteSetStreamTag, kYahoo);
    stream->Resume();
    CQuote2 record(nullptr, kYahoo);
    record.SetSymbol(L"MSFT");
    jov::test::CMemoryRequest request(L"MSFT", kYahoo, {100});
    record.FillRequest(request);
    EXPECT_EQ(kStatusBusy, request.GetStatus());
    stream->AttachQuote(&record);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kYahoo));
    request.Reset();
    record.FillRequest(request);
    EXPECT_EQ(kStatusNotAvailable, request.GetStatus());
    EXPECT_GE(Log(kYahoo).Find(L"Yahoo no longer provides day data, please use historic or another source"),
              0);
    EXPECT_EQ(0u, server.RequestCount());
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!stream->HasEnded() && GetTickCount64() < deadline) {
        stream->Stop();
        Sleep(2);
    }
    ASSERT_TRUE(stream->HasEnded());
    delete stream;
}

// Yahoo's cookie host answers with its A3 cookie; the query host gives the crumb for it (the
// shapes of fc.yahoo.com and /v1/test/getcrumb as a browser sees them).
void RouteYahoo(jov::test::FakeHttpServer& server) {
    server.Route("/", HttpAnswer::Text(404, "Not Found",
                                       {{"Set-Cookie",
                                         "A3=d=AQABBKx2&S=AQAAAh; Expires=Fri, 1 Jan 2027 00:00:00 GMT; "
                                         "Domain=.yahoo.com; Path=/; Secure"}}));
    server.Route("/v1/test/getcrumb", HttpAnswer::Text(200, "Xq7.crumb/1"));
}

TEST_F(YahooStreamTest, CookieAndCrumbExchange) {
    RouteYahoo(server);
    CYahooCookieCrumb record;
    ASSERT_TRUE(record.Fetch());
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(CString(L"A3=d=AQABBKx2&S=AQAAAh"), record.cookie);
    EXPECT_EQ(CString(L"Xq7.crumb/1"), record.crumb);
    EXPECT_EQ(1, record.attempts);
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/v1/test/getcrumb", requests[1].target);
    EXPECT_EQ("A3=d=AQABBKx2&S=AQAAAh", requests[1].Header("cookie"));
    EXPECT_EQ("*/*", requests[1].Header("Accept"));
}

TEST_F(YahooStreamTest, AtMostSixteenAttempts) {
    server.Route("/", HttpAnswer::Text(200, "no cookie here"));
    CYahooCookieCrumb record;
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(record.Fetch());
    EXPECT_EQ(16u, server.RequestCount());
    EXPECT_FALSE(record.Fetch()) << "the seventeenth call sends nothing";
    EXPECT_EQ(16u, server.RequestCount());
    EXPECT_FALSE(record.valid);
}

TEST_F(YahooStreamTest, ShortCrumbAnswerFails) {
    server.Route(
        "/", HttpAnswer::Text(200, "", {{"Set-Cookie", "A3=d=AQABBKx2&S=AQAAAh; Expires=never; Path=/"}}));
    server.Route("/v1/test/getcrumb", HttpAnswer::Text(200, "abc"));
    CYahooCookieCrumb record;
    EXPECT_FALSE(record.Fetch());
    EXPECT_FALSE(record.valid);
}

TEST_F(YahooStreamTest, DayQuoteRequestReadsTheQuoteListAndTheSummary) {
    server.Route("/v7/finance/quote",
                 HttpAnswer::Text(
                     200, R"({"quoteResponse":{"result":[{"symbol":"MSFT","regularMarketPrice":372.5,)"
                          R"("regularMarketOpen":370,"regularMarketDayHigh":375,"regularMarketDayLow":368,)"
                          R"("regularMarketVolume":2000}],"error":null}})"));
    server.Route("/v11/finance/quoteSummary/MSFT", HttpAnswer::Text(404, "<html>Not Found</html>"));
    const std::string url = server.BaseUrl();
    CYahooDaySSL quotes;
    ASSERT_TRUE(quotes.Open(L"YahooDay", CString(std::wstring(url.begin(), url.end()).c_str()), false, true));
    ASSERT_TRUE(quotes.Perform(L"/v7/finance/quote?symbols=MSFT&crumb=abc", L"", false));
    EXPECT_EQ(1, quotes.ParseQuoteResponse());
    EXPECT_DOUBLE_EQ(372.5, quotes.quoteMap.at(L"MSFT")->regularMarketPrice.value);
    CYahooDaySSL summary;
    ASSERT_TRUE(
        summary.Open(L"YahooDay", CString(std::wstring(url.begin(), url.end()).c_str()), false, true));
    ASSERT_TRUE(summary.Perform(L"/v11/finance/quoteSummary/MSFT?modules=price", L"", false));
    EXPECT_EQ(nullptr, summary.ParseQuoteSummaryResponse());
    EXPECT_TRUE(summary.badResponse);
}

TEST(YahooCookie, OnlyAQualifyingA3LineGivesTheCookie) {
    std::vector<CString> lines{L"HTTP/1.1 200 OK\r\n", L"Set-Cookie: B=1; Path=/\r\n",
                               L"Set-Cookie: A3=short; x\r\n", L"set-cookie: A3=d=AQABBKx2&S=AQ; Path=/\r\n"};
    EXPECT_EQ(CString(L"A3=d=AQABBKx2&S=AQ"), CYahooHistoricSimple::ExtractCookie(lines));
    EXPECT_TRUE(lines.empty());
    std::vector<CString> none{L"Set-Cookie: A3=x;\r\n"};
    EXPECT_TRUE(CYahooHistoricSimple::ExtractCookie(none).IsEmpty());
}

TEST(YahooChartPath, IndexSymbolAndDayRange) {
    // 2024-01-02 to 2024-01-05 (OLE days 45293 to 45296), daily.
    const CString path = CYahooHistoricSimple::FormatChartPath(1, L"^GSPC", 45293, 45296);
    EXPECT_EQ(0, path.Find(L"/v8/finance/chart/%5EGSPC?period1="));
    EXPECT_GE(path.Find(L"&interval=1d&events=history&includeAdjustedCLose=true"), 0);
    // period2 is local midnight of the day after the last day: four days after period1.
    long long period1 = 0, period2 = 0;
    swscanf(path.GetString(), L"/v8/finance/chart/%%5EGSPC?period1=%lld&period2=%lld", &period1, &period2);
    EXPECT_EQ(4 * 86400, period2 - period1);
    // A first day before 1925-12-29 is raised to it.
    const CString early = CYahooHistoricSimple::FormatChartPath(2, L"A&B", 100, 100);
    EXPECT_GE(early.Find(L"chart/A%26B?"), 0);
    EXPECT_GE(early.Find(L"interval=1wk"), 0);
    EXPECT_EQ(CString(L"1mo"), CString(CYahooHistoricSimple::IntervalWord(3)));
}

}  // namespace
