// The road of an undated indicator typed into jovsheet: the closes 1 to 30 of TEST are fetched
// from a fake Tiingo REST server (HTTPS on 127.0.0.1) and stored by the engine started through COM.
// An undated indicator without the live mark, asked directly, answers its newest stored bar; an
// undated live-marked one goes through RTD to TIINGO, the real-time source that belongs to the
// historical TIINGO, and is computed over the stored bars and the live price that the fake IEX
// endpoint answers.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr std::int32_t kOptionTiingoToken = 203;
constexpr const char* kQuotePath = "/iex/";

std::string ReadTiingoFile(const std::string& name) {
    return jov::test::ReadTextFile(std::filesystem::path(JOV_TEST_DATA_DIR) / "tiingo" / name);
}

// Tiingo's top-of-book answer for TEST with the given last price.
std::string IexQuote(const std::string& last) {
    return R"([{"ticker":"test","timestamp":"2024-02-13T20:00:00+00:00","open":29.5,"high":30.5,"low":4.5,)"
           R"("tngoLast":)" +
           last + R"(,"last":)" + last + R"(,"prevClose":30,"volume":1000000}])";
}

class UndatedIndicatorRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    UndatedIndicatorRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        server_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
        server_.Route("/tiingo/daily/TEST", HttpAnswer::Text(200, ReadTiingoFile("test_meta.json")));
        server_.Route("/tiingo/daily/TEST/prices",
                      HttpAnswer::Text(200, ReadTiingoFile("test_prices_daily.csv")));
        server_.Route("/tiingo/corporate-actions/TEST/distributions",
                      HttpAnswer::Text(200,
                                       "permaTicker,ticker,exDate,paymentDate,recordDate,declarationDate,"
                                       "distribution,distributionFrequency\n"));
        server_.Route("/tiingo/corporate-actions/TEST/splits",
                      HttpAnswer::Text(200, "permaTicker,ticker,exDate,splitFrom,splitTo,splitFactor\n"));
        server_.Route(kQuotePath, HttpAnswer::Text(200, IexQuote("5")));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kTiingoApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(kOptionTiingoToken, L"undated-road-key");
        });
    }

    // Watches the formulas until every line is shown (or the time is up); the output so far.
    std::string WatchUntil(const std::vector<std::string>& formulas, const std::vector<std::string>& lines,
                           std::chrono::seconds limit) {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        ProgramProcess watch(JOVSHEET_PROGRAM, arguments);
        auto allShown = [&] {
            for (const std::string& line : lines)
                if (!Shows(watch.OutputSoFar(), line)) return false;
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!allShown() && std::chrono::steady_clock::now() < deadline) watch.ReadLine(1s);
        const std::string output = watch.OutputSoFar();
        EndWatch(watch);
        return output;
    }
    // Types the formula into a watched sheet again and again, as a user recalculates a cell,
    // until a cell shows the answer (or the time is up); the output so far.
    std::string RetypeUntil(const std::string& formula, const std::string& answer,
                            std::chrono::seconds limit) {
        ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
        const auto deadline = std::chrono::steady_clock::now() + limit;
        auto shown = [&] { return watch.OutputSoFar().find("\t" + answer + "\n") != std::string::npos; };
        for (int typed = 0; typed < 60 && !shown() && std::chrono::steady_clock::now() < deadline; ++typed) {
            watch.WriteInput(formula + "\n");
            for (int line = 0; line < 4 && !shown(); ++line) watch.ReadLine(250ms);
        }
        const std::string output = watch.OutputSoFar();
        EndWatch(watch);
        return output;
    }
    std::string Diagnosis(const std::string& output) const {
        std::string targets;
        for (const auto& request : server_.Requests()) targets += request.target + "\n";
        return "jovsheet:\n" + output + "\nrequests:\n" + targets + "engine:\n" + EngineLog() +
               jov::test::ReadTextFile(home_ / "data" / "jovEng1.log");
    }
    // The quote requests the fake IEX endpoint received so far.
    std::vector<std::string> QuoteTargets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.Requests())
            if (request.Path() == kQuotePath) targets.push_back(request.target);
        return targets;
    }

    jov::test::FakeHttpServer server_;
};

TEST_F(UndatedIndicatorRoadTest, WithoutTheLiveMarkTheNewestBarWithItTheLivePrice) {
    // The closes are fetched and stored first (an engine built with sanitizers starts slowly).
    const std::string stored = WatchUntil({"=jovhClose(\"TEST\", -1, \"TIINGO\")"}, {"A1\t30"}, 120s);
    ASSERT_TRUE(Shows(stored, "A1\t30")) << Diagnosis(stored);

    // The largest least-squares average of 3 to 5 bars over the line of closes 1 to 30 is the
    // newest close, 30, asked without a quote (that indicator has no live value). The sheet asks
    // it directly ("#"): through RTD a field without the live mark has no undated topic.
    const std::string rtd =
        WatchUntil({"=jovxhMaxLSMA(\"TEST\", 0, 3, 5, 0, \"TIINGO\")"}, {"A1\t#INVALID_DATASOURCE"}, 60s);
    EXPECT_TRUE(Shows(rtd, "A1\t#INVALID_DATASOURCE")) << Diagnosis(rtd);
    const std::string newest = RetypeUntil("=jovxhMaxLSMA(\"TEST\", 0, 3, 5, 0, \"#TIINGO\")", "30", 60s);
    EXPECT_NE(newest.find("\t30\n"), std::string::npos) << Diagnosis(newest);
    EXPECT_TRUE(QuoteTargets().empty()) << ::testing::PrintToString(QuoteTargets());

    // The live-marked undated 3-bar average takes the live price 5 as today's bar beside the
    // newest two closes: (5 + 29 + 30) / 3. The RSI family carries the live mark as well: the
    // 14-bar RSI of the rising closes (average gain 1, no loss) with a live drop of 25 is
    // 100 - 100 / (1 + (13 / 14) / (25 / 14)). The provider is asked for the quote once.
    const std::vector<std::string> liveAnswers = {"A1\t21.3333333333333", "A2\t34.2105263157895"};
    const std::string live =
        WatchUntil({"=jovxhSMA(\"TEST\", 0, 3, \"TIINGO\")", "=jovxhRSI(\"TEST\", 0, 14, \"TIINGO\")"},
                   liveAnswers, 60s);
    for (const std::string& answer : liveAnswers)
        EXPECT_TRUE(Shows(live, answer)) << answer << Diagnosis(live);
    EXPECT_EQ(QuoteTargets(), std::vector<std::string>{"/iex/?tickers=TEST"}) << Diagnosis(live);
    // Before the quote arrives the cell waits for it; it never shows an average of a price of 0.
    EXPECT_FALSE(Shows(live, "A1\t19.6666666666667")) << live;
}

}  // namespace
