// The alternative day source as a user sets it on the EODHD Preferences page ("Alternative Day
// Source", ALT0DATE_DATASOURCE_EODHD): TIINGO. A live simple moving average of an EODHD symbol
// typed into `jovsheet --watch` is computed over the closes stored from a fake EODHD (its
// documented shapes, tests/data/eodhd/README.md) and today's price from a fake Tiingo IEX
// endpoint, asked for the symbol without EODHD's exchange suffix; EODHD's own live quote is not
// asked.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const char* kEodhdKey = "alt-day-eodhd-key-5e19";
constexpr std::int32_t kAlternativeDaySourceEodhd = 329;
constexpr std::int32_t kTiingoToken = 203;
constexpr const char* kIexPath = "/iex/";

// The split-adjusted end-of-day answer (Technical Indicator API, function=splitadjusted, fmt=csv).
constexpr const char* kDaily =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-28,182.51,183.12,180.13,181.42,48953900\n"
    "2024-02-29,181.27,182.57,179.53,180.75,136682600\n"
    "2024-03-01,179.55,180.53,177.38,179.66,73488000\n";

// Tiingo's top-of-book answer (IEX API) for AAPL with the last price 170.
constexpr const char* kIexQuote =
    R"([{"ticker":"aapl","timestamp":"2024-03-04T20:00:00+00:00","open":176.15,"high":176.9,)"
    R"("low":169.5,"tngoLast":170,"last":170,"prevClose":179.66,"volume":81510100}])";

class AlternativeDaySourceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    AlternativeDaySourceRoadTest()
        : DataConformanceRoadTest("eodhd"), tiingo_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        server_.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        server_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        server_.Route("/api/exchange-symbol-list/US",
                      HttpAnswer::Text(200, ReadData("exchange_symbols_us.json")));
        server_.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, kDaily));
        // The fetch's side requests (dividends, splits, fundamentals, options) as EODHD answers a
        // symbol it has none of.
        server_.SetFallback(
            [](const HttpRequestSeen&) { return HttpAnswer::Text(404, "Ticker Not Found."); });
        tiingo_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
        tiingo_.Route(kIexPath, HttpAnswer::Text(200, kIexQuote));
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(904, Wide(server_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide(kEodhdKey));
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(251, 1);    // EODHD history
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetStringOption(jov::options::ids::kTiingoApiHost, Wide(tiingo_.BaseUrl() + "/"));
            options.SetStringOption(kTiingoToken, L"alt-day-tiingo-key");
            options.SetStringOption(kAlternativeDaySourceEodhd, L"TIINGO");
        });
    }

    std::vector<std::string> Targets(const jov::test::FakeHttpServer& server, const std::string& path) const {
        std::vector<std::string> targets;
        for (const HttpRequestSeen& request : server.Requests())
            if (request.Path().rfind(path, 0) == 0) targets.push_back(request.target);
        return targets;
    }
    std::string TiingoAsked() const {
        std::string asked;
        for (const HttpRequestSeen& request : tiingo_.Requests()) asked += request.target + "\n";
        return "\nTiingo:\n" + asked;
    }

    jov::test::FakeHttpServer tiingo_;
};

TEST_F(AlternativeDaySourceRoadTest, ALiveAverageOfAnEODHDSymbolTakesTodaysPriceFromTheNamedSource) {
    // The closes are fetched and stored first.
    const FormulaTable stored(std::vector<FormulaRow>{{"=jovhClose(\"AAPL.US\",45352,\"EODHD\")", "179.66"}});
    ASSERT_EQ(TypeAndWait(stored, 120s), "") << Diagnosis() << TiingoAsked();
    // The undated 3-bar average takes Tiingo's 170 as today's bar beside the newest two closes:
    // (170 + 180.75 + 179.66) / 3.
    const FormulaTable live({{"=jovxhSMA(\"AAPL.US\",0,3,\"EODHD\")", "176.803333333333"}},
                            stored.NextCell());
    EXPECT_EQ(TypeAndWait(live, 90s), "") << Diagnosis() << TiingoAsked();
    const std::vector<std::string> quotes = Targets(tiingo_, kIexPath);
    ASSERT_FALSE(quotes.empty()) << TiingoAsked();
    for (const std::string& target : quotes) EXPECT_EQ(target, "/iex/?tickers=AAPL") << TiingoAsked();
    EXPECT_TRUE(Targets(server_, "/api/real-time/").empty()) << Diagnosis();
}

}  // namespace
