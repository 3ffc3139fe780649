// Schwab's price history against a fake Schwab API: the request path of each kind, the candles
// read into the bar set, and the answers that mark it (no data, rate refusal, errors). Answer
// shapes follow Schwab's published price-history examples.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/brokers/option_chains.h"
#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/model/bars/tests/recording_updater_queue.h"
#include "engine/providers/schwab/schwab_quote_records.h"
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
        SetUpdaterSymbolQueue(CSchwabSimpleRequest::kHistoricSourceId, &queue);
    }
    ~SchwabPriceHistoryTest() override {
        SetUpdaterSymbolQueue(CSchwabSimpleRequest::kHistoricSourceId, nullptr);
    }
    bool PrepareAndRequest(std::int32_t kind, const CString& symbol) {
        EXPECT_TRUE(request.PrepareBearerRequest());
        return request.RequestPriceHistory(kind, symbol, 0, false);
    }
    bool Request(std::int32_t kind, std::int32_t startDay) {
        EXPECT_TRUE(request.PrepareBearerRequest());
        return request.RequestPriceHistory(kind, L"AAPL", startDay, false);
    }

    CSchwabSimpleRequest request;
    CRecordingUpdaterQueue queue;
};

TEST_F(SchwabPriceHistoryTest, PathsFollowTheKind) {
    const std::int32_t march15 = static_cast<std::int32_t>(ParseDateText(L"2024-03-15", CString()));
    const CString daily = BuildSchwabPriceHistoryPath(1, L"BRK/B", march15);
    CString expected;
    expected.Format(
        L"/marketdata/v1/pricehistory?symbol=BRK%%2FB&periodType=year&frequencyType=daily&startDate=%lld",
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
    const auto requests = fake.Requests();
    auto history = std::find_if(requests.begin(), requests.end(),
                                [](const auto& seen) { return seen.Path() == kHistoryPath; });
    ASSERT_NE(history, requests.end());
    EXPECT_NE(history->target.find("symbol=AAPL&periodType=year&frequencyType=daily"), std::string::npos);
    EXPECT_EQ(history->Header("Authorization"), "Bearer AT");
    queue.TakeAll();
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

TEST_F(SchwabPriceHistoryTest, RecentMinutesAreKeptOnDiskAndLoseTheirCutFirstDay) {
    // 14:30 UTC on 2, 3 and 4 January 2024.
    const std::string answer =
        R"({"symbol":"AAPL","empty":false,"candles":[)"
        R"({"open":1,"high":1,"low":1,"close":1,"volume":10,"datetime":1704205800000},)"
        R"({"open":2,"high":2,"low":2,"close":2,"volume":10,"datetime":1704292200000},)"
        R"({"open":3,"high":3,"low":3,"close":3,"volume":10,"datetime":1704378600000}]})";
    fake.Route(kHistoryPath, HttpAnswer::Text(200, answer));
    ASSERT_TRUE(Request(7, 0));
    const auto& days = request.barSet->DaySeries();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->day, 45294);
    EXPECT_EQ(days[1]->day, 45295);
    std::ifstream kept(
        CReadWriteFileHelper::ComposePath(426, L"Intraday", L"Intraday_AAPL.json", CString()).ToUtf8(),
        std::ios::binary);
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), answer);

    // Today's minutes of a single day keep that day; no other kind writes the file.
    fake.Route(kHistoryPath, HttpAnswer::Text(200, R"({"symbol":"MSFT","empty":false,"candles":[
        {"open":4,"high":4,"low":4,"close":4,"volume":10,"datetime":1704385800000}]})"));
    EXPECT_TRUE(PrepareAndRequest(8, L"MSFT"));
    EXPECT_EQ(request.barSet->DaySeries().size(), 1u);
    EXPECT_FALSE(std::ifstream(
        CReadWriteFileHelper::ComposePath(426, L"Intraday", L"Intraday_MSFT.json", CString()).ToUtf8()));
}

TEST_F(SchwabPriceHistoryTest, WithItsRecordTheSymbolsQuoteGivesTheBarsItsNameAndExchange) {
    fake.Route(
        kHistoryPath,
        HttpAnswer::Text(200, R"({"candles":[{"close":190,"datetime":1704175200000}],"empty":false})"));
    fake.Route("/marketdata/v1/quotes",
               HttpAnswer::Text(
                   200, R"({"MSFT":{"assetMainType":"EQUITY","symbol":"MSFT","quote":{"lastPrice":400},)"
                        R"("reference":{"description":"Microsoft Corp","exchangeName":"NASDAQ"}},)"
                        // The answer is keyed by symbol: another symbol's entry is not the quote.
                        R"("BAC":{"assetMainType":"EQUITY","symbol":"BAC","quote":{"lastPrice":47.195},)"
                        R"("reference":{"description":"Bank Of America Corp","exchangeName":"NYSE"}}})"));
    const HistoricSymbolState record(L'W', L"MSFT", 1028);
    ASSERT_TRUE(request.PrepareBearerRequest());
    ASSERT_TRUE(request.RequestPriceHistory(2, L"MSFT", 45292, false, &record));
    ASSERT_TRUE(request.barSet->symbolBlock);
    EXPECT_EQ(request.barSet->symbolBlock->name, CString(L"Microsoft Corp"));
    EXPECT_EQ(request.barSet->symbolBlock->exchange, CString(L"NASDAQ"));
    const auto seen = fake.Requests();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].target, "/marketdata/v1/quotes?symbols=MSFT");

    // Without the record (a backfill) no quote is asked and the bars carry no details.
    const std::size_t before = fake.Requests().size();
    ASSERT_TRUE(request.PrepareBearerRequest());
    ASSERT_TRUE(request.RequestPriceHistory(2, L"MSFT", 45292, false));
    EXPECT_FALSE(request.barSet->symbolBlock);
    EXPECT_EQ(fake.Requests().size(), before + 1);
}

// The quote asked before the candles: an unknown symbol, named in a quote answer's "errors", marks
// the set as without data; a refused quote request (its error answer has "errors" too) leaves the
// candles standing and is one line of the log.
TEST_F(SchwabPriceHistoryTest, ARefusedQuoteRequestLeavesTheCandles) {
    fake.Route(kHistoryPath, HttpAnswer::Text(200, R"({"symbol":"IBM","empty":false,"candles":[
        {"open":185.1,"high":186,"low":184,"close":185.64,"volume":1000,"datetime":1704175200000}]})"));
    const HistoricSymbolState record(L'W', L"IBM", 1028);
    const struct {
        int status;
        const char* body;
        bool noData;
        const wchar_t* line;
    } cases[] = {
        {200, R"({"errors":{"invalidSymbols":["IBM"]}})", true, nullptr},
        {500, R"({"errors":[{"id":"6808262e","status":"500","title":"Internal Server Error"}]})", false,
         L"Request failed (HTTP 500): /marketdata/v1/quotes?symbols=IBM"},
    };
    for (const auto& row : cases) {
        GetStatusLog(1028)->Clear();
        fake.Route("/marketdata/v1/quotes", HttpAnswer::Text(row.status, row.body));
        ASSERT_TRUE(request.PrepareBearerRequest());
        ASSERT_TRUE(request.RequestPriceHistory(2, L"IBM", 45292, false, &record));
        EXPECT_EQ(request.barSet->InvalidSymbol, row.noData) << row.body;
        EXPECT_EQ(request.barSet->BarCount(), 1) << row.body;
        if (row.line) {
            const CString log = LogText(1028);
            const int first = log.Find(row.line);
            EXPECT_GE(first, 0) << log.ToUtf8();
            EXPECT_LT(log.Find(row.line, first + 1), 0) << log.ToUtf8();
        }
    }
}

class SchwabOptionFollowUpTest : public SchwabPriceHistoryTest {
  protected:
    SchwabOptionFollowUpTest() {
        queue.TakeAll();
        fake.Route(
            kHistoryPath,
            HttpAnswer::Text(200, R"({"candles":[{"close":190,"datetime":1704175200000}],"empty":false})"));
        fake.Route(
            "/marketdata/v1/expirationchain",
            HttpAnswer::Text(200, R"({"expirationList":[{"expirationDate":"2024-01-19","expirationType":"S"},
                       {"expirationDate":"2024-02-16"},{"expirationDate":"2024-03-15"}]})"));
        fake.Route(
            "/marketdata/v1/quotes",
            HttpAnswer::Text(
                200, R"({"AAPL":{"assetMainType":"EQUITY","symbol":"AAPL","quote":{"lastPrice":190}}})"));
        fake.SetFallback([this](const jov::test::HttpRequestSeen& seen) {
            if (seen.Path() != "/marketdata/v1/chains") return HttpAnswer::Text(404, "{}");
            if (tooBig && seen.target.find("fromDate") == std::string::npos)
                return HttpAnswer::Text(400, R"({"fault":{"faultstring":"Body buffer overflow",)"
                                             R"("detail":{"errorcode":"protocol.http.TooBigBody"}}})");
            // The calls as Schwab answers them, a list per strike; the puts as its documentation
            // gives them, one contract object per strike.
            const bool puts = seen.target.find("contractType=PUT") != std::string::npos;
            return HttpAnswer::Text(
                200, std::string(R"({"symbol":"AAPL","status":"SUCCESS",")") +
                         (puts ? "putExpDateMap" : "callExpDateMap") + R"(":{"2024-01-19:5":{"150.0":)" +
                         (puts ? "" : "[") + R"({"putCall":")" + (puts ? "PUT" : "CALL") +
                         R"(","bid":1.0,"ask":1.2,"totalVolume":10,"openInterest":5,"strikePrice":150,)"
                         R"("expirationDate":"2024-01-19T21:00:00.000+00:00"})" +
                         (puts ? "" : "]") + "}}}");
        });
    }
    std::vector<std::string> MarketPaths() const {
        std::vector<std::string> paths;
        for (const auto& seen : fake.Requests())
            if (seen.Path() != "/v1/oauth/token")
                paths.push_back(seen.target.substr(0, seen.target.find("&startDate")));
        return paths;
    }
    bool tooBig = false;
};

TEST_F(SchwabOptionFollowUpTest, ANewStockFetchesItsChainOnceAndIsQueued) {
    ASSERT_TRUE(Request(1, 45292));
    ASSERT_TRUE(Request(1, 45292));
    const std::vector<std::string> expected = {
        "/marketdata/v1/pricehistory?symbol=AAPL&periodType=year&frequencyType=daily",
        "/marketdata/v1/expirationchain?symbol=AAPL",
        "/marketdata/v1/quotes?symbols=AAPL",
        "/marketdata/v1/chains?symbol=AAPL&contractType=CALL",
        "/marketdata/v1/chains?symbol=AAPL&contractType=PUT",
        "/marketdata/v1/pricehistory?symbol=AAPL&periodType=year&frequencyType=daily",
    };
    EXPECT_EQ(MarketPaths(), expected);
    EXPECT_EQ(queue.TakeAll(), std::vector<CString>{L"AAPL"});
    std::lock_guard guard(holder->OptionRoots().Lock());
    COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"AAPL", false);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->CountDates(), 3);
    ASSERT_NE(chain->schwabUnderlying, nullptr);
    EXPECT_DOUBLE_EQ(chain->schwabUnderlying->lastPrice.value, 190);
    const COptionSymbolDate* january = chain->DateAt(0);
    EXPECT_EQ(january->expirationType, CString(L"S"));
    ASSERT_EQ(january->schwabContracts.size(), 2u) << "the call and the put of one date";
    EXPECT_NEAR(january->schwabContracts[0]->midPrice, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(january->putVolume, 10);
    EXPECT_DOUBLE_EQ(january->callVolume, 10);
}

TEST_F(SchwabOptionFollowUpTest, ATooBigChainIsAskedForByHalves) {
    tooBig = true;
    ASSERT_TRUE(Request(1, 45292));
    std::vector<std::string> chains;
    for (const std::string& path : MarketPaths())
        if (path.rfind("/marketdata/v1/chains", 0) == 0) chains.push_back(path);
    ASSERT_EQ(chains.size(), 5u);
    EXPECT_NE(chains[1].find("&toDate=2024-02-16&contractType=CALL"), std::string::npos) << chains[1];
    EXPECT_NE(chains[2].find("fromDate=2024-03-15&toDate=2024-03-15&contractType=CALL"), std::string::npos)
        << chains[2];
    EXPECT_NE(chains[3].find("&toDate=2024-02-16&contractType=PUT"), std::string::npos) << chains[3];
    EXPECT_NE(chains[4].find("fromDate=2024-03-15&toDate=2024-03-15&contractType=PUT"), std::string::npos)
        << chains[4];
}

TEST_F(SchwabOptionFollowUpTest, OptionsAndFuturesFetchNoChain) {
    for (const wchar_t* symbol : {L"AAPL  240119C00150000", L"/ES"}) {
        ASSERT_TRUE(request.PrepareBearerRequest());
        ASSERT_TRUE(request.RequestPriceHistory(1, symbol, 45292, false));
    }
    for (const std::string& path : MarketPaths())
        EXPECT_EQ(path.rfind("/marketdata/v1/pricehistory", 0), 0u) << path;
    EXPECT_TRUE(queue.TakeAll().empty());
}

}  // namespace
