// Every EODHD formula family as a user types it into `jovsheet --watch`, against a fake EODHD on
// 127.0.0.1 that answers in EODHD's documented shapes (tests/data/eodhd/README.md names the
// pages): the live quote and its intraday ticks, daily, weekly and monthly bars, statements,
// earnings, company profile and statistics, dividends, splits, insider transactions, the option
// chain and an index's members. Every cell must come to show the value of the provider's answer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"
#include "tests/integration/pending_earnings.h"
#include "tests/support/peers/provider_answers.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const char* kKey = "eodhd-conformance-key-81e4";

// The split-adjusted end-of-day answers (Technical Indicator API, function=splitadjusted,
// fmt=csv) by aggregation period.
constexpr const char* kDaily =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-26,182.24,182.76,180.65,181.16,40867400\n"
    "2024-02-27,181.1,183.92,179.56,182.63,54318900\n"
    "2024-02-28,182.51,183.12,180.13,181.42,48953900\n"
    "2024-02-29,181.27,182.57,179.53,180.75,136682600\n"
    "2024-03-01,179.55,180.53,177.38,179.66,73488000\n";
constexpr const char* kWeekly =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-19,181.79,185.04,180,182.52,169494700\n"
    "2024-02-26,182.24,183.92,177.38,179.66,354311100\n";
constexpr const char* kMonthly =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-01,183.99,191.05,179.25,180.75,1161627000\n"
    "2024-03-01,179.55,180.53,177.38,179.66,73488000\n";
// The index's end-of-day answer (End-of-Day API, CSV): an index always takes the plain series.
constexpr const char* kIndexDaily =
    "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
    "2024-02-29,5085.36,5104.99,5061.89,5096.27,5096.27,5219740000\n"
    "2024-03-01,5098.51,5140.33,5094.16,5137.08,5137.08,4748110000\n";

// The day of the intraday bars: 2024-03-01 (OLE day 45352), 09:30 New York time at 14:30 UTC.
struct IntradayDay {
    std::int32_t oleDay = 45352;
    long long openTime = 1709303400;
};

// The intraday answer (Intraday Historical Data API, interval=1m, fmt=csv): the first two minutes
// of the day, as far as they lie between the query's "from" and "to" (Unix seconds).
std::string IntradayAnswer(const IntradayDay& day, const std::string& target) {
    return jov::test::EodhdIntradayCsv({{day.openTime, "179.55,179.9,179.41,179.72,1534620"},
                                        {day.openTime + 60, "179.71,179.86,179.5,179.61,412350"}},
                                       target);
}

// The same bars as the technical API's default JSON answer, which it sends unless fmt=csv is asked.
std::string AsJson(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    std::string json = "[";
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string date, open, high, low, close, volume;
        std::getline(fields, date, ',');
        std::getline(fields, open, ',');
        std::getline(fields, high, ',');
        std::getline(fields, low, ',');
        std::getline(fields, close, ',');
        std::getline(fields, volume, ',');
        if (json.size() > 1) json += ",";
        json += R"({"date":")" + date + R"(","open":)" + open + R"(,"high":)" + high + R"(,"low":)" + low +
                R"(,"close":)" + close + R"(,"volume":)" + volume + "}";
    }
    return json + "]";
}

// The live (delayed) answer (Live Stock Prices API, CSV) with the last price given.
std::string RealTime(const std::string& close, const std::string& timestamp) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
           "AAPL.US," +
           timestamp + ",0,179.55,180.53,177.38," + close + ",73488000,180.75,-1.09,-0.603\n";
}

class EODHDConformanceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    EODHDConformanceRoadTest() : DataConformanceRoadTest("eodhd") {}
    void SetUp() override {
        // The engine's quote poll, every second instead of the user's shortest minute.
        SetLivePrice("179.66", "1709326800");
        server_.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        server_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        server_.Route("/api/exchange-symbol-list/US",
                      HttpAnswer::Text(200, ReadData("exchange_symbols_us.json")));
        server_.Route("/api/div/AAPL.US", HttpAnswer::Text(200, ReadData("dividends_aapl_us.json")));
        server_.Route("/api/splits/AAPL.US", HttpAnswer::Text(200, ReadData("splits_aapl_us.csv")));
        server_.Route("/api/fundamentals/AAPL.US",
                      HttpAnswer::Text(200, ReadData("fundamentals_aapl_us.json")));
        server_.Route("/api/options/AAPL.US", HttpAnswer::Text(200, ReadData("options_chain_aapl_us.json")));
        server_.Route("/api/fundamentals/GSPC.INDX",
                      HttpAnswer::Text(200, ReadData("fundamentals_index.json")));
        server_.Route("/api/eod/GSPC.INDX", HttpAnswer::Text(200, kIndexDaily));
        server_.SetFallback([this](const HttpRequestSeen& request) {
            if (request.Path() == "/api/real-time/AAPL.US") {
                std::lock_guard<std::mutex> lock(liveMutex_);
                return HttpAnswer::Text(200, live_);
            }
            if (request.Path() == "/api/technical/AAPL.US") {
                const std::string& target = request.target;
                const std::string bars = target.find("agg_period=w") != std::string::npos   ? kWeekly
                                         : target.find("agg_period=m") != std::string::npos ? kMonthly
                                                                                            : kDaily;
                return HttpAnswer::Text(200,
                                        target.find("fmt=csv") != std::string::npos ? bars : AsJson(bars));
            }
            if (request.Path() == "/api/intraday/AAPL.US")
                return HttpAnswer::Text(200, IntradayAnswer(intradayDay_, request.target));
            return HttpAnswer::Text(200, "[]");
        });
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(904, Wide(server_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide(kKey));
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(251, 1);    // EODHD history
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(29, 0);     // INTRAFREQUENCY: every tick its own intraday record
        });
    }

    void SetLivePrice(const std::string& close, const std::string& timestamp) {
        std::lock_guard<std::mutex> lock(liveMutex_);
        live_ = RealTime(close, timestamp);
    }

    std::mutex liveMutex_;
    std::string live_;
    const IntradayDay intradayDay_;
};

// Each cell against the fake's answer (the day numbers are OLE dates: 45352 is 2024-03-01).
const std::vector<FormulaRow> kRows = {
    // Live quote (real-time answer).
    {"=jovPrice(\"AAPL\",\"EODHD\")", "180.1"},
    {"=jovOpen(\"AAPL\",\"EODHD\")", "179.55"},
    {"=jovHigh(\"AAPL\",\"EODHD\")", "180.53"},
    {"=jovLow(\"AAPL\",\"EODHD\")", "177.38"},
    {"=jovVolume(\"AAPL\",\"EODHD\")", "73488000"},
    {"=jovPreviousClose(\"AAPL\",\"EODHD\")", "180.75"},
    {"=jovChange(\"AAPL\",\"EODHD\")", "-1.09"},
    // Daily, weekly and monthly bars.
    {"=jovhClose(\"AAPL\",45352,\"EODHD\")", "179.66"},
    {"=jovhOpen(\"AAPL\",45351,\"EODHD\")", "181.27"},
    {"=jovhHigh(\"AAPL\",45351,\"EODHD\")", "182.57"},
    {"=jovhLow(\"AAPL\",45351,\"EODHD\")", "179.53"},
    {"=jovhVolume(\"AAPL\",45351,\"EODHD\")", "136682600"},
    {"=jovhwClose(\"AAPL\",45348,\"EODHD\")", "179.66"},
    {"=jovhwHigh(\"AAPL\",45341,\"EODHD\")", "185.04"},
    {"=jovhmClose(\"AAPL\",45323,\"EODHD\")", "180.75"},
    {"=jovhmVolume(\"AAPL\",45323,\"EODHD\")", "1161627000"},
    // Statements: the latest quarter and year, their figures and both dates.
    {"=jovhbsqTotalAssets(\"AAPL\",-1,\"EODHD\")", "337411000000"},
    {"=jovhbsqReportDate(\"AAPL\",-1,\"EODHD\")", "45415"},
    {"=jovhbsyReportDate(\"AAPL\",-1,\"EODHD\")", "45233"},
    {"=jovhisqTotalRevenue(\"AAPL\",-1,\"EODHD\")", "90753000000"},
    {"=jovhisqReportDate(\"AAPL\",-1,\"EODHD\")", "45415"},
    {"=jovhisqFiscalDate(\"AAPL\",-1,\"EODHD\")", "45382"},
    {"=jovhisyTotalRevenue(\"AAPL\",-1,\"EODHD\")", "383285000000"},
    {"=jovhisyReportDate(\"AAPL\",-1,\"EODHD\")", "45233"},
    {"=jovhcfqNetIncome(\"AAPL\",-1,\"EODHD\")", "23636000000"},
    {"=jovhcfqReportDate(\"AAPL\",-1,\"EODHD\")", "45415"},
    {"=jovhcfyReportDate(\"AAPL\",-1,\"EODHD\")", "45233"},
    // Earnings, yearly earnings and the trend.
    {"=jovhEarningsQEPSActual(\"AAPL\",-1,\"EODHD\")", "1.53"},
    {"=jovhEarningsQReportDate(\"AAPL\",-1,\"EODHD\")", "45414"},
    {"=jovhEarningsYEPSActual(\"AAPL\",-1,\"EODHD\")", "6.13"},
    {"=jovhEarningsTrendEarningsEstimateAvg(\"AAPL\",-1,\"EODHD\")", "1.34"},
    {"=jovhEarningsTrendPeriod(\"AAPL\",-1,\"EODHD\")", "0q"},
    // Company profile and statistics.
    {"=jovhName(\"AAPL\",\"EODHD\")", "Apple Inc"},
    {"=jovhIndustry(\"AAPL\",\"EODHD\")", "Consumer Electronics"},
    {"=jovhSector(\"AAPL\",\"EODHD\")", "Technology"},
    {"=jovhISIN(\"AAPL\",\"EODHD\")", "US0378331005"},
    {"=jovhMarketCap(\"AAPL\",\"EODHD\")", "2617245220864"},
    {"=jovhBeta(\"AAPL\",\"EODHD\")", "1.264"},
    {"=jovhSharesOutstanding(\"AAPL\",\"EODHD\")", "15441899520"},
    // Dividends and splits (a 4:1 split answers 4).
    {"=jovhDividendAmount(\"AAPL\",45331,\"EODHD\")", "0.24"},
    {"=jovhDividendPaidDate(\"AAPL\",45331,\"EODHD\")", "45337"},
    {"=jovhDividendRecordDate(\"AAPL\",45331,\"EODHD\")", "45334"},
    {"=jovhSplitFactor(\"AAPL\",44074,\"EODHD\")", "4"},
    {"=jovhSplitDate(\"AAPL\",-1,\"EODHD\")", "44074"},
    // Insider transactions (the fundamentals' newest).
    {"=jovhInsiderTransactionsOwnerName(\"AAPL\",-1,\"EODHD\")", "Chris Kondo"},
    {"=jovhInsiderTransactionsTransactionAmount(\"AAPL\",-1,\"EODHD\")", "8055"},
    {"=jovhInsiderTransactionsTransactionPrice(\"AAPL\",-1,\"EODHD\")", "168.75"},
    {"=jovhInsiderTransactionsDate(\"AAPL\",-1,\"EODHD\")", "45384"},
    // The option chain: the expiry of 2024-04-19 (on or before the day asked), its totals and
    // contracts by strike in hundredths (18000 is 180) and side (0 the call, 1 the put).
    {"=jovhOptionDateCount(\"AAPL\",45401,\"EODHD\")", "4"},
    {"=jovhOptionDateDate(\"AAPL\",45405,\"EODHD\")", "45401"},
    {"=jovhOptionDateDate(\"AAPL\",-1,\"EODHD\")", "45429"},
    {"=jovhOptionDateCallVolume(\"AAPL\",45401,\"EODHD\")", "5421"},
    {"=jovhOptionDateImpliedVolatility(\"AAPL\",45401,\"EODHD\")", "24.51"},
    {"=jovhOptionLastPrice(\"AAPL\",45401,18000,0,\"EODHD\")", "4.85"},
    {"=jovhOptionBid(\"AAPL\",45401,17000,0,\"EODHD\")", "11.2"},
    {"=jovhOptionLastPrice(\"AAPL\",45401,17000,1,\"EODHD\")", "1.62"},
    {"=jovhOptionStrikeOnDate(\"AAPL\",45401,-1,\"EODHD\")", "180"},
    // An index's members (the index's fundamentals' Components).
    {"=jovhClose(\"GSPC.INDX\",45352,\"EODHD\")", "5137.08"},
    {"=jovhIndexConstituentCount(\"GSPC.INDX\",0,\"EODHD\")", "3"},
};

TEST_F(EODHDConformanceRoadTest, EveryFamilyAnswersWhatTheProviderSent) {
    const FormulaTable table(kRows);
    // The intraday ring: the newest tick, then, after the live price moved, it and the one before.
    const FormulaTable firstTick({{"=jovIntraPrice(\"AAPL\",0,\"EODHD\")", "179.66"}}, table.NextCell());
    const FormulaTable ticks({{"=jovIntraPrice(\"AAPL\",0,\"EODHD\")", "180.1"},
                              {"=jovIntraPrice(\"AAPL\",-1,\"EODHD\")", "179.66"}},
                             table.NextCell());
    TypeAndWait(table, 0s);
    ASSERT_EQ(TypeAndWait(firstTick, 60s), "") << Diagnosis();
    watch_->WriteInput("=jovIntraPrice(\"AAPL\",-1,\"EODHD\")\n");
    SetLivePrice("180.1", "1709326860");
    EXPECT_EQ(WaitFor(ticks, 120s), "") << Diagnosis();
    EXPECT_EQ(WaitFor(table, 60s), "") << Diagnosis();
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
}

// One formula of each family as a one-shot `jovsheet` in a fresh home: the call waits while the
// symbol's data are being fetched and stored, and prints the provider's value, never "#RANGE"
// or "#ERROR" before the fetch that brings the value has ended.
class EODHDOneShotRoadTest : public EODHDConformanceRoadTest,
                             public ::testing::WithParamInterface<jov::test::FamilyFormula> {};

TEST_P(EODHDOneShotRoadTest, PrintsTheProvidersValue) {
    EXPECT_EQ(OneShot(GetParam().row), "") << Diagnosis();
}

const jov::test::FamilyFormula kOneShotFamilies[] = {
    {"Statements", {"=jovhbsqTotalAssets(\"AAPL\",-1,\"EODHD\")", "337411000000"}},
    {"Earnings", {"=jovhEarningsQEPSActual(\"AAPL\",-1,\"EODHD\")", "1.53"}},
    {"Dividends", {"=jovhDividendAmount(\"AAPL\",45331,\"EODHD\")", "0.24"}},
    {"Splits", {"=jovhSplitFactor(\"AAPL\",44074,\"EODHD\")", "4"}},
    {"Insider", {"=jovhInsiderTransactionsOwnerName(\"AAPL\",-1,\"EODHD\")", "Chris Kondo"}},
    {"OptionExpiries", {"=jovhOptionDateCount(\"AAPL\",45401,\"EODHD\")", "4"}},
    {"OptionContracts", {"=jovhOptionLastPrice(\"AAPL\",45401,18000,0,\"EODHD\")", "4.85"}},
    {"Profile", {"=jovhName(\"AAPL\",\"EODHD\")", "Apple Inc"}},
};
INSTANTIATE_TEST_SUITE_P(Families, EODHDOneShotRoadTest, ::testing::ValuesIn(kOneShotFamilies),
                         jov::test::FamilyName);

}  // namespace

namespace {

// EODHD's answer for a symbol it does not cover: 404 with a short text.
HttpAnswer TickerNotFound() { return HttpAnswer::Text(404, "Ticker Not Found."); }

// A side request of the history fetch (fundamentals, options) that EODHD does not cover never
// hides the bars the fetch stored: they answer, and the failure is one status line.
TEST_F(EODHDConformanceRoadTest, StoredBarsAnswerWhenASideRequestIsNotFound) {
    server_.Route("/api/fundamentals/AAPL.US", TickerNotFound());
    server_.Route("/api/options/AAPL.US", TickerNotFound());
    const FormulaTable table({{"=jovhClose(\"AAPL\",45352,\"EODHD\")", "179.66"},
                              {"=jovhVolume(\"AAPL\",45351,\"EODHD\")", "136682600"},
                              {"=jovhSplitFactor(\"AAPL\",44074,\"EODHD\")", "4"}});
    EXPECT_EQ(TypeAndWait(table, 90s), "") << Diagnosis();
    EXPECT_TRUE(server_.SawTargetContaining("/api/options/AAPL.US"));
    EXPECT_NE(EngineLog().find("AAPL.US Options: Symbol Not Found"), std::string::npos) << Diagnosis();
}

// A historic intraday formula has the day's minute bars fetched from the intraday endpoint,
// quarter by quarter from the day's quarter on, and stored as the symbol's intraday day, which
// then answers it: the 09:30 bar's close.
TEST_F(EODHDConformanceRoadTest, HistoricIntradayFormulaFetchesTheMinuteBarsOfItsDay) {
    const FormulaTable table(
        {{"=jovhiClose(\"AAPL\"," + std::to_string(intradayDay_.oleDay) + ",930,1,0,\"EODHD\")", "179.72"}});
    TypeAndWait(table, 0s);
    const std::string stored =
        "I AAPL.US Updated [Retrieved: 1,   Changed: 0,   Added: 1, Last Date: 2024-03-01]";
    EXPECT_TRUE(jov::test::WaitFor([&] { return EngineLog().find(stored) != std::string::npos; },
                                   std::chrono::milliseconds(60000)))
        << Diagnosis();
    // The quarter of 2024-03-01 (from 2024-01-01 00:00 UTC).
    EXPECT_TRUE(server_.SawTargetContaining("/api/intraday/AAPL.US?api_token=" + std::string(kKey) +
                                            "&interval=1m&from=1704067200&"));
    EXPECT_EQ(WaitFor(table, 60s), "") << Diagnosis();
}

// Only the tick before the newest is asked for: after the price moved once it shows the first.
TEST_F(EODHDConformanceRoadTest, PreviousTickAnswersAfterThePriceMoved) {
    ASSERT_EQ(
        TypeAndWait(FormulaTable(std::vector<FormulaRow>{{"=jovPrice(\"AAPL\",\"EODHD\")", "179.66"}}), 60s),
        "")
        << Diagnosis();
    const FormulaTable previousTick({{"=jovIntraPrice(\"AAPL\",-1,\"EODHD\")", "179.66"}}, 2);
    previousTick.TypeInto(*watch_);
    SetLivePrice("180.1", "1709326860");
    EXPECT_EQ(WaitFor(FormulaTable(std::vector<FormulaRow>{{"=jovPrice(\"AAPL\",\"EODHD\")", "180.1"}}), 60s),
              "")
        << Diagnosis();
    EXPECT_EQ(WaitFor(previousTick, 60s), "") << Diagnosis();
}

}  // namespace

namespace {

// The recorded fundamentals with the two pending reports added to the quarterly earnings
// history, in EODHD's shape for a report still to come (no actual EPS yet).
std::string WithPendingEarnings(std::string fundamentals, const jov::test::PendingEarnings& pending) {
    auto entry = [](std::int32_t fiscalEnd, std::int32_t report) {
        const std::string date = jov::test::PendingEarnings::IsoDate(fiscalEnd);
        return "\"" + date + "\": {\"reportDate\": \"" + jov::test::PendingEarnings::IsoDate(report) +
               "\", \"date\": \"" + date +
               "\", \"beforeAfterMarket\": \"AfterMarket\", \"currency\": \"USD\", \"epsActual\": null, "
               "\"epsEstimate\": 1.6, \"epsDifference\": null, \"surprisePercent\": null},";
    };
    const std::string history = "\"History\": {";
    const std::size_t at = fundamentals.find(history);
    if (at == std::string::npos) return fundamentals;
    fundamentals.insert(at + history.size(), entry(pending.soonerFiscalEnd, pending.soonerReport) +
                                                 entry(pending.laterFiscalEnd, pending.laterReport));
    return fundamentals;
}

// Without a date the earnings date index and valid date answer from the next report the
// fundamentals list as pending.
TEST_F(EODHDConformanceRoadTest, UndatedEarningsDateIndexAnswersTheNextReport) {
    const auto pending = jov::test::PendingEarnings::AroundToday();
    server_.Route("/api/fundamentals/AAPL.US",
                  HttpAnswer::Text(200, WithPendingEarnings(ReadData("fundamentals_aapl_us.json"), pending)));
    const FormulaTable table(pending.UndatedNextReportRows("EODHD"));
    EXPECT_EQ(TypeAndWait(table, 120s), "") << Diagnosis();
}

}  // namespace
