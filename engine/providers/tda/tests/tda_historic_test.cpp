// The TD Ameritrade price-history client against a fake API server: what it asks for, how it
// reads candles, and how rejections, empty answers and unknown symbols end.

#include "engine/providers/tda/tda_historic_simple.h"
#include "engine/providers/tda/tests/tda_test_support.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::StatusLogText;

constexpr int k20240317 = 45368;
constexpr long long k20240301Millis = 1709251200000LL;  // 2024-03-01 00:00 UTC

class TdaHistoricTest : public jov::test::TdaTest {
  protected:
    TdaHistoricTest() {
        options.SetStringOption(268, L"refresh-1");
        options.SetStringOption(267, L"acc-h");
    }
    bool Request(CTDAHistoricSimple& client, int kind, const CString& symbol, int first,
                 bool outOfRange = false) {
        EXPECT_TRUE(client.Open());
        return client.RequestPriceHistory(kind, symbol, first, outOfRange);
    }
    static long long Millis(int day) { return (day - 25569LL) * 86400000; }
};

TEST_F(TdaHistoricTest, DailyRequestAsksFromTheFirstOfTheMonthAndReadsCandles) {
    server.Route(
        "/v1/marketdata/IBM/pricehistory",
        HttpAnswer::Text(200,
                         R"({"candles":[)"
                         R"({"open":10,"high":12,"low":9,"close":11,"volume":1000,"datetime":1709251200000},)"
                         R"({"close":11.5,"datetime":1709510400000}],"symbol":"IBM","empty":false})"));
    CTDAHistoricSimple client;
    ASSERT_TRUE(Request(client, 1, L"IBM", k20240317));
    ASSERT_EQ(server.RequestCount(), 1u);
    const jov::test::HttpRequestSeen request = server.Requests()[0];
    EXPECT_EQ(request.target,
              "/v1/marketdata/IBM/pricehistory?periodType=year&frequencyType=daily&startDate=" +
                  std::to_string(k20240301Millis) + "&endDate=" + std::to_string(Millis(Today())) +
                  "&apikey=KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT@OQBV.YYYSYTZ");
    EXPECT_EQ(request.Header("Authorization"), "Bearer acc-h");

    ASSERT_TRUE(client.barSet);
    CHistoricBarSet& bars = *client.barSet;
    EXPECT_EQ(bars.sourceId, 1005);
    EXPECT_EQ(bars.symbol, CString(L"IBM"));
    ASSERT_EQ(bars.BarCount(), 2);
    const CHistoricBar& first = *bars.Bars().front();
    EXPECT_EQ(first.day, 45352);
    EXPECT_DOUBLE_EQ(first.close, 11);
    // The second candle names only its close: the rest carries over from the first.
    const CHistoricBar& second = *bars.Bars().back();
    EXPECT_EQ(second.day, 45355);
    EXPECT_DOUBLE_EQ(second.open, 10);
    EXPECT_DOUBLE_EQ(second.close, 11.5);
}

TEST_F(TdaHistoricTest, MinuteRequestsAskTheFrequencyOfTheBarInterval) {
    const struct {
        int kind, minutes, seconds;
        const char* frequency;
        int daysBack;
    } cases[] = {{4, 7, 0, "frequency=5", 10},   {4, 12, 0, "frequency=10", 10},
                 {4, 45, 0, "frequency=30", 10}, {4, 12, 1, "frequency=1", 10},
                 {7, 30, 0, "frequency=1", 10},  {8, 30, 0, "frequency=1", 0}};
    for (const auto& row : cases) {
        options.SetLongOption(29, row.minutes);
        options.SetLongOption(190, row.seconds);
        CTDAHistoricSimple client;
        const std::string path = client.BuildPriceHistoryPath(row.kind, L"IBM", 0).ToUtf8();
        SCOPED_TRACE(path);
        EXPECT_EQ(path.rfind("/v1/marketdata/IBM/pricehistory?periodType=day&frequencyType=minute&", 0), 0u);
        EXPECT_NE(path.find(std::string("&") + row.frequency + "&"), std::string::npos);
        EXPECT_NE(path.find("&startDate=" + std::to_string(Millis(Today() - row.daysBack)) + "&"),
                  std::string::npos);
        EXPECT_NE(path.find("&needExtendedHoursData=true&"), std::string::npos);
    }
    // The end is now, to the second.
    CTDAHistoricSimple client;
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(jov::Clock::UtcNow().time_since_epoch()).count() *
        1000;
    EXPECT_NE(
        client.BuildPriceHistoryPath(4, L"IBM", 0).ToUtf8().find("&endDate=" + std::to_string(now) + "&"),
        std::string::npos);
}

TEST_F(TdaHistoricTest, SymbolIsEncodedIntoThePath) {
    CTDAHistoricSimple client;
    const std::string path = client.BuildPriceHistoryPath(1, L"BRK/B?x=1#", k20240317).ToUtf8();
    EXPECT_EQ(path.rfind("/v1/marketdata/BRK%2FB%3Fx%3D1%23/pricehistory?", 0), 0u) << path;
}

TEST_F(TdaHistoricTest, RejectedRequestWaitsASecondAndAsksToRetry) {
    server.Route("/v1/marketdata/IBM/pricehistory", HttpAnswer::Text(429, "slow down"));
    CTDAHistoricSimple client;
    const double before = jov::Clock::OleNow();
    EXPECT_FALSE(Request(client, 1, L"IBM", k20240317));
    // Half a second of pacing before the request, a second after the rejection.
    EXPECT_NEAR((jov::Clock::OleNow() - before) * 86400.0, 1.5, 0.01);
    EXPECT_NE(StatusLogText(1005).find("Request rejected, try again."), std::string::npos);
    EXPECT_TRUE(client.barSet->ConnectionFailed);
}

TEST_F(TdaHistoricTest, ATransferThatFailsIsAskedAgainAndNamesNoSymbolUnknown) {
    HttpAnswer dropped = HttpAnswer::Text(200, "");
    dropped.dropWithoutAnswer = true;  // the connection ends before any answer
    server.Route("/v1/marketdata/IBM/pricehistory", dropped);
    CTDAHistoricSimple client;
    EXPECT_FALSE(Request(client, 1, L"IBM", k20240317));
    EXPECT_TRUE(client.barSet->ConnectionFailed);
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_NE(StatusLogText(1005).find("connect error, retry"), std::string::npos);

    // A request that cannot be sent at all (its transfer was never opened) likewise.
    CTDAHistoricSimple unopened;
    EXPECT_FALSE(unopened.RequestPriceHistory(1, L"IBM", k20240317, false));
    EXPECT_TRUE(unopened.barSet->ConnectionFailed);
    EXPECT_FALSE(unopened.barSet->InvalidSymbol);
}

TEST_F(TdaHistoricTest, EmptyAndUnknownAnswersEndAsTheyMean) {
    server.Route("/v1/marketdata/NONE/pricehistory", HttpAnswer::Text(200, R"({"candles":[],"empty":true})"));
    server.Route("/v1/marketdata/GONE/pricehistory", HttpAnswer::Text(200, ""));
    server.Route("/v1/marketdata/BAD/pricehistory", HttpAnswer::Text(400, R"({"error":"bad"})"));
    CTDAHistoricSimple client;
    EXPECT_TRUE(Request(client, 1, L"NONE", k20240317));
    EXPECT_TRUE(client.barSet->InvalidSymbol);
    EXPECT_NE(StatusLogText(1005).find("Symbol Not Found"), std::string::npos);

    EXPECT_TRUE(Request(client, 1, L"GONE", k20240317, true));
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_NE(StatusLogText(1005).find("Empty response, assuming out of range"), std::string::npos);
    EXPECT_TRUE(Request(client, 1, L"GONE", k20240317, false));
    EXPECT_TRUE(client.barSet->InvalidSymbol);
    EXPECT_NE(StatusLogText(1005).find("Empty response, assuming invalid symbol"), std::string::npos);

    EXPECT_TRUE(Request(client, 1, L"BAD", k20240317));
    EXPECT_TRUE(client.barSet->InvalidSymbol);
    EXPECT_NE(StatusLogText(1005).find("Error"), std::string::npos);
}

TEST(TdaCandleDate, IsTheUtcDateRoundedToATenThousandthOfADay) {
    EXPECT_DOUBLE_EQ(CandleDate(1709251200000.0), 45352.0);
    EXPECT_DOUBLE_EQ(CandleDate(1709251200000.0 + 3600000.0), 45352.04167);
}

}  // namespace
