// Schwab's price history against a fake Schwab API: the request path of each kind, the candles
// read into the bar set, and the answers that mark it (no data, rate refusal, errors). Answer
// shapes follow Schwab's published price-history examples.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/date_helpers.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/providers/tda/tda_helper_functions.h"

namespace {

using jov::test::HttpAnswer;

constexpr char kHistoryPath[] = "/marketdata/v1/pricehistory";

class SchwabPriceHistoryTest : public SchwabTest {
  protected:
    SchwabPriceHistoryTest() {
        options_.SetStringOption(419, L"AT");
        holder->signedIn.store(true);
        GetStatusLog(1028)->Clear();
    }
    bool Request(std::int32_t kind, std::int32_t startDay) {
        EXPECT_TRUE(request.PrepareBearerRequest());
        return request.RequestPriceHistory(kind, L"AAPL", startDay, false);
    }
    std::string LastTarget() const { return fake.Requests().back().target; }

    CSchwabSimpleRequest request;
};

TEST_F(SchwabPriceHistoryTest, PathsFollowTheKind) {
    const std::int32_t march15 = static_cast<std::int32_t>(ParseDateText(L"2024-03-15", CString()));
    const CString daily = BuildSchwabPriceHistoryPath(1, L"BRK/B", march15);
    CString expected;
    expected.Format(L"/marketdata/v1/pricehistory?symbol=BRK%%2FB&periodType=year&frequencyType=daily&startDate=%lld",
                    static_cast<long long>(DayToEpochMillis(march15 - 14)));
    EXPECT_EQ(daily.Left(expected.GetLength()), expected) << daily.ToUtf8();
    EXPECT_NE(daily.Find(L"&needExtendedHoursData=false"), -1);
    EXPECT_EQ(daily.Find(L"frequency="), -1) << "a daily request names no frequency";

    const CString today = BuildSchwabPriceHistoryPath(8, L"AAPL", 0);
    EXPECT_NE(today.Find(L"periodType=day&frequencyType=minute&frequency=1&"), -1) << today.ToUtf8();
    EXPECT_NE(today.Find(L"needExtendedHoursData=true"), -1);

    options_.SetLongOption(29, 12);
    options_.SetLongOption(190, 0);
    EXPECT_NE(BuildSchwabPriceHistoryPath(4, L"AAPL", 0).Find(L"&frequency=10&"), -1);
    options_.SetLongOption(190, 1);
    EXPECT_NE(BuildSchwabPriceHistoryPath(4, L"AAPL", 0).Find(L"&frequency=1&"), -1);
}

TEST_F(SchwabPriceHistoryTest, CandlesBecomeBars) {
    // 2 January 2024 06:00 UTC, outside daylight-saving time: an hour earlier.
    fake.Route(kHistoryPath, HttpAnswer::Text(200, R"({"symbol":"AAPL","empty":false,"candles":[
        {"open":185.1,"high":186,"low":184,"close":185.64,"volume":1000,"datetime":1704175200000},
        {"close":186.5,"datetime":1704261600000}]})"));
    ASSERT_TRUE(Request(1, 45292));
    EXPECT_NE(LastTarget().find("symbol=AAPL&periodType=year&frequencyType=daily"), std::string::npos);
    EXPECT_EQ(fake.Requests().back().Header("Authorization"), "Bearer AT");
    ASSERT_EQ(request.barSet->BarCount(), 2);
    const CHistoricBar& first = *request.barSet->Bars().front();
    EXPECT_DOUBLE_EQ(first.close, 185.64);
    EXPECT_NEAR(SchwabCandleDate(1704175200000.0, 4), OleDateFromParts(2024, 1, 2, 6, 0, 0) - 0.041667, 1e-6);
    EXPECT_EQ(request.barSet->sourceId, 1028);
    EXPECT_FALSE(request.barSet->InvalidSymbol);
    const CHistoricBar& second = *request.barSet->Bars().back();
    EXPECT_DOUBLE_EQ(second.open, 185.1) << "a member the candle lacks keeps the previous value";
}

TEST_F(SchwabPriceHistoryTest, AnswersThatMarkTheSet) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    const struct {
        int status;
        const char* body;
        bool result;
        bool noData;
        bool retry;
        const wchar_t* line;
    } cases[] = {
        {200, R"({"candles":[],"symbol":"ZZZZ","empty":true})", true, true, false, L"Symbol Not Found"},
        {200, R"({"candles":[],"symbol":"ZZZZ","empty":false})", true, false, false, nullptr},
        {429, R"({"errors":[]})", false, false, true, L"Request rejected, try again."},
        {500, R"({"errors":[]})", true, true, false, L"Error"},
    };
    for (const auto& row : cases) {
        GetStatusLog(1028)->Clear();
        fake.Route(kHistoryPath, HttpAnswer::Text(row.status, row.body));
        EXPECT_EQ(Request(1, 45292), row.result) << row.status << " " << row.body;
        EXPECT_EQ(request.barSet->BarCount(), 0);
        EXPECT_EQ(request.barSet->InvalidSymbol, row.noData) << row.body;
        EXPECT_EQ(request.barSet->ConnectionFailed, row.retry) << row.status;
        if (row.line) {
            EXPECT_GE(LogText(1028).Find(row.line), 0) << LogText(1028).ToUtf8();
        }
    }
}

}  // namespace
