// Every FMP formula family as a user types it into `jovsheet --watch`, against a fake FMP on
// 127.0.0.1 that answers in FMP's documented shapes (tests/data/fmp/README.md names the pages):
// the quote, daily, weekly and monthly bars, statements, ratios and key metrics, growth, the
// company profile, dividends, splits, earnings, estimates, analyst ratings and insider trades.
// Nothing is switched on in the settings but the key and the two sources: each fundamentals
// formula asks for its own data, which the next history fetch brings.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"
#include "tests/integration/pending_earnings.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const char* kKey = "fmp-conformance-key-4b7d";

class FMPConformanceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    FMPConformanceRoadTest() : DataConformanceRoadTest("fmp") {}
    void SetUp() override {
        // The plan answer of the bulk profile keeps the subscription level at 1, where the history
        // fetches the symbol's own profile.
        server_.Route(
            "/stable/profile-bulk",
            HttpAnswer::Text(200, "This endpoint is not available under your current subscription"));
        server_.Route(
            "/api/v3/stock/list",
            HttpAnswer::Text(200, R"([{"symbol":"AAPL","name":"Apple Inc.","price":179.66,)"
                                  R"("exchange":"NASDAQ Global Select","exchangeShortName":"NASDAQ",)"
                                  R"("type":"stock"}])"));
        server_.Route("/api/v3/financial-statement-symbol-lists", HttpAnswer::Text(200, R"(["AAPL"])"));
        server_.SetFallback([this](const HttpRequestSeen& request) {
            return HttpAnswer::Text(200, PerSymbolAnswer(request));
        });
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(261, Wide(kKey));
            options.SetLongOption(310, 1);  // FMP quotes
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(401, 1);  // the subscription level at start
            // No bulk days or calendars on this road: they would only delay the symbol's own work.
            for (int bulk : {318, 319, 347}) options.SetLongOption(bulk, 0);
        });
    }

    // The daily history with datatype=csv (Daily Chart EOD API), newest first as FMP sends it, from
    // the query's "from" date on.
    std::string HistoryFrom(const std::string& target) const {
        const std::size_t at = target.find("from=");
        const std::string from = at == std::string::npos ? std::string() : target.substr(at + 5, 10);
        std::istringstream lines(ReadData("historical_price_full_aapl_2024q1.csv"));
        std::string answer, line;
        std::getline(lines, answer);  // the header
        answer += "\n";
        while (std::getline(lines, line))
            if (line.substr(0, 10) >= from) answer += line + "\n";
        return answer;
    }

    // The answer of a per-symbol FMP path: the quarterly or the annual file by the query's period.
    std::string PerSymbolAnswer(const HttpRequestSeen& request) const {
        const bool quarter = request.target.find("period=quarter") != std::string::npos;
        struct Route {
            const char* path;
            const char* quarterly;
            const char* annual;
        };
        static const Route kRoutes[] = {
            {"/api/v3/historical-price-full/AAPL", nullptr, nullptr},
            {"/api/v3/historical-price-full/stock_dividend/AAPL", "dividends_aapl.json",
             "dividends_aapl.json"},
            {"/api/v3/historical-price-full/stock_split/AAPL", "stock_split_aapl.json",
             "stock_split_aapl.json"},
            {"/api/v3/profile/AAPL", "profile_aapl.json", "profile_aapl.json"},
            {"/api/v3/quote/AAPL", "quote_aapl.json", "quote_aapl.json"},
            {"/api/v3/balance-sheet-statement/AAPL", "balance_sheet_quarter_aapl.json", nullptr},
            {"/api/v3/income-statement/AAPL", "income_statement_quarter_aapl.json",
             "income_statement_annual_aapl.json"},
            {"/api/v3/cash-flow-statement/AAPL", nullptr, "cash_flow_annual_aapl.json"},
            {"/api/v3/ratios/AAPL", "ratios_quarter_aapl.json", "ratios_annual_aapl.json"},
            {"/api/v3/key-metrics/AAPL", "key_metrics_quarter_aapl.json", nullptr},
            {"/api/v3/income-statement-growth/AAPL", "income_statement_growth_quarter_aapl.json", nullptr},
            {"/api/v3/financial-growth/AAPL", "financial_growth_quarter_aapl.json", nullptr},
            {"/api/v3/analyst-estimates/AAPL", "analyst_estimates_quarter_aapl.json", nullptr},
            {"/api/v3/analyst-stock-recommendations/AAPL", "analyst_recommendations_aapl.json",
             "analyst_recommendations_aapl.json"},
            {"/api/v3/historical/earning_calendar/AAPL", "earnings_aapl.json", "earnings_aapl.json"},
        };
        if (request.Path() == kRoutes[0].path) return HistoryFrom(request.target);
        if (request.Path() == "/api/v4/insider-trading")
            return request.target.find("page=0") != std::string::npos ? ReadData("insider_trading_aapl.json")
                                                                      : "[]";
        for (const Route& route : kRoutes) {
            if (request.Path() != route.path) continue;
            const char* file = quarter ? route.quarterly : route.annual;
            return file ? ReadData(file) : "[]";
        }
        return "[]";
    }
};

// Each cell against the fake's answer (day numbers are OLE dates: 45352 is 2024-03-01).
const std::vector<FormulaRow> kRows = {
    // Quote.
    {"=jovPrice(\"AAPL\",\"FMP\")", "179.66"},
    {"=jovOpen(\"AAPL\",\"FMP\")", "179.55"},
    {"=jovHigh(\"AAPL\",\"FMP\")", "180.53"},
    {"=jovLow(\"AAPL\",\"FMP\")", "177.38"},
    {"=jovVolume(\"AAPL\",\"FMP\")", "73488000"},
    {"=jovPreviousClose(\"AAPL\",\"FMP\")", "180.75"},
    {"=jovChange(\"AAPL\",\"FMP\")", "-1.09"},
    // Daily bars, and the weekly and monthly bars FMP's daily bars make.
    {"=jovhClose(\"AAPL\",45352,\"FMP\")", "179.66"},
    {"=jovhOpen(\"AAPL\",45351,\"FMP\")", "181.27"},
    {"=jovhVolume(\"AAPL\",45351,\"FMP\")", "136682600"},
    {"=jovhwClose(\"AAPL\",45348,\"FMP\")", "179.66"},
    {"=jovhwHigh(\"AAPL\",45348,\"FMP\")", "183.92"},
    {"=jovhmClose(\"AAPL\",45323,\"FMP\")", "180.75"},
    // Statements: figures and both dates of the latest quarter and year.
    {"=jovhbsqTotalAssets(\"AAPL\",-1,\"FMP\")", "337411000000"},
    {"=jovhbsqReportDate(\"AAPL\",-1,\"FMP\")", "45415"},
    {"=jovhisqTotalRevenue(\"AAPL\",-1,\"FMP\")", "90753000000"},
    {"=jovhisqReportDate(\"AAPL\",-1,\"FMP\")", "45415"},
    {"=jovhisqFiscalDate(\"AAPL\",-1,\"FMP\")", "45381"},
    {"=jovhisyReportDate(\"AAPL\",-1,\"FMP\")", "45233"},
    {"=jovhisyNetIncome(\"AAPL\",-1,\"FMP\")", "96995000000"},
    {"=jovhcfyReportDate(\"AAPL\",-1,\"FMP\")", "45233"},
    {"=jovhcfyNetIncome(\"AAPL\",-1,\"FMP\")", "96995000000"},
    // Ratios and key metrics.
    {"=jovhRatiosQCurrentRatio(\"AAPL\",-1,\"FMP\")", "1.5"},
    {"=jovhRatiosQQuickRatio(\"AAPL\",-1,\"FMP\")", "1.51"},
    {"=jovhRatiosYCurrentRatio(\"AAPL\",-1,\"FMP\")", "0.988"},
    {"=jovhRatiosYPeriod(\"AAPL\",-1,\"FMP\")", "FY"},
    {"=jovhKeyMetricsQRevenuePerShare(\"AAPL\",-1,\"FMP\")", "5.878"},
    {"=jovhKeyMetricsQPeRatio(\"AAPL\",-1,\"FMP\")", "28.01"},
    // Growth.
    {"=jovhGrowthisQRevenue(\"AAPL\",-1,\"FMP\")", "-0.241"},
    {"=jovhGrowthisQNetIncome(\"AAPL\",-1,\"FMP\")", "-0.3031"},
    {"=jovhGrowthFinQRevenue(\"AAPL\",-1,\"FMP\")", "-0.241"},
    // Company profile.
    {"=jovhName(\"AAPL\",\"FMP\")", "Apple Inc."},
    {"=jovhIndustry(\"AAPL\",\"FMP\")", "Consumer Electronics"},
    {"=jovhSector(\"AAPL\",\"FMP\")", "Technology"},
    {"=jovhCeo(\"AAPL\",\"FMP\")", "Mr. Timothy D. Cook"},
    {"=jovhWebsite(\"AAPL\",\"FMP\")", "https://www.apple.com"},
    // Dividends and splits (a 4:1 split answers 4).
    {"=jovhDividendAmount(\"AAPL\",45331,\"FMP\")", "0.24"},
    {"=jovhDividendPaidDate(\"AAPL\",45331,\"FMP\")", "45337"},
    {"=jovhSplitFactor(\"AAPL\",44074,\"FMP\")", "4"},
    {"=jovhSplitDate(\"AAPL\",-1,\"FMP\")", "44074"},
    // Earnings, estimates and analyst ratings.
    {"=jovhEarningsQEPSActual(\"AAPL\",-1,\"FMP\")", "1.53"},
    {"=jovhEarningsQEPSEstimated(\"AAPL\",-1,\"FMP\")", "1.5"},
    {"=jovhEarningsQRevenue(\"AAPL\",-1,\"FMP\")", "90753000000"},
    {"=jovhEstimatesEpsAvg(\"AAPL\",-1,\"FMP\")", "1.34"},
    {"=jovhEstimatesRevenueAvg(\"AAPL\",-1,\"FMP\")", "84296600000"},
    {"=jovhAnalystRatingsBuy(\"AAPL\",-1,\"FMP\")", "22"},
    {"=jovhAnalystRatingsStrongBuy(\"AAPL\",-1,\"FMP\")", "11"},
    // Insider trades (the first page's newest).
    {"=jovhInsiderTransactionsOwnerName(\"AAPL\",-1,\"FMP\")", "Kondo Chris"},
    {"=jovhInsiderTransactionsTransactionAmount(\"AAPL\",-1,\"FMP\")", "8055"},
    {"=jovhInsiderTransactionsReportDate(\"AAPL\",-1,\"FMP\")", "45385"},
};

TEST_F(FMPConformanceRoadTest, EveryFamilyAnswersWhatTheProviderSent) {
    EXPECT_EQ(TypeAndWait(FormulaTable(kRows), 180s), "") << Diagnosis();
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
}

// One formula of each family as a one-shot `jovsheet` in a fresh home: the call waits while the
// symbol's data are being fetched and stored, and prints the provider's value, never "#RANGE"
// before the fetch that brings the value has ended.
class FMPOneShotRoadTest : public FMPConformanceRoadTest,
                           public ::testing::WithParamInterface<jov::test::FamilyFormula> {};

TEST_P(FMPOneShotRoadTest, PrintsTheProvidersValue) { EXPECT_EQ(OneShot(GetParam().row), "") << Diagnosis(); }

const jov::test::FamilyFormula kOneShotFamilies[] = {
    {"Statements", {"=jovhbsqTotalAssets(\"AAPL\",-1,\"FMP\")", "337411000000"}},
    {"Ratios", {"=jovhRatiosQCurrentRatio(\"AAPL\",-1,\"FMP\")", "1.5"}},
    {"KeyMetrics", {"=jovhKeyMetricsQPeRatio(\"AAPL\",-1,\"FMP\")", "28.01"}},
    {"Growth", {"=jovhGrowthisQRevenue(\"AAPL\",-1,\"FMP\")", "-0.241"}},
    {"Estimates", {"=jovhEstimatesEpsAvg(\"AAPL\",-1,\"FMP\")", "1.34"}},
    {"AnalystRatings", {"=jovhAnalystRatingsBuy(\"AAPL\",-1,\"FMP\")", "22"}},
    {"Dividends", {"=jovhDividendAmount(\"AAPL\",45331,\"FMP\")", "0.24"}},
    {"Splits", {"=jovhSplitFactor(\"AAPL\",44074,\"FMP\")", "4"}},
    {"Earnings", {"=jovhEarningsQEPSActual(\"AAPL\",-1,\"FMP\")", "1.53"}},
    {"Insider", {"=jovhInsiderTransactionsOwnerName(\"AAPL\",-1,\"FMP\")", "Kondo Chris"}},
    {"Profile", {"=jovhName(\"AAPL\",\"FMP\")", "Apple Inc."}},
};
INSTANTIATE_TEST_SUITE_P(Families, FMPOneShotRoadTest, ::testing::ValuesIn(kOneShotFamilies),
                         jov::test::FamilyName);

}  // namespace

namespace {

// The recorded earnings with the two pending reports first, as FMP lists reports still to come
// (newest first, no EPS or revenue yet).
std::string WithPendingEarnings(const std::string& earnings, const jov::test::PendingEarnings& pending) {
    using jov::test::PendingEarnings;
    auto entry = [](std::int32_t fiscalEnd, std::int32_t report) {
        return R"({"date": ")" + PendingEarnings::IsoDate(report) +
               R"(", "symbol": "AAPL", "eps": null, "epsEstimated": 1.6, "time": "amc", "revenue": null, )"
               R"("revenueEstimated": 94000000000, "fiscalDateEnding": ")" +
               PendingEarnings::IsoDate(fiscalEnd) + R"(", "updatedFromDate": ")" +
               PendingEarnings::IsoDate(PendingEarnings::Today()) + R"("},)";
    };
    const std::size_t at = earnings.find('[');
    if (at == std::string::npos) return earnings;
    return earnings.substr(0, at + 1) + entry(pending.laterFiscalEnd, pending.laterReport) +
           entry(pending.soonerFiscalEnd, pending.soonerReport) + earnings.substr(at + 1);
}

// Without a date the earnings date index and valid date answer from the next report FMP lists as
// pending, as they do on EODHD; the formulas alone ask for the symbol's earnings.
TEST_F(FMPConformanceRoadTest, UndatedEarningsDateIndexAnswersTheNextReport) {
    const auto pending = jov::test::PendingEarnings::AroundToday();
    server_.Route("/api/v3/historical/earning_calendar/AAPL",
                  HttpAnswer::Text(200, WithPendingEarnings(ReadData("earnings_aapl.json"), pending)));
    const FormulaTable table(pending.UndatedNextReportRows("FMP"));
    EXPECT_EQ(TypeAndWait(table, 120s), "") << Diagnosis();
}

}  // namespace
