// History answers that carry no data, on the road a user takes: `jovsheet --watch` with the
// engine started by COM against a fake FMP and a fake Yahoo query host on 127.0.0.1. FMP's empty
// object for a symbol it does not know and its 404 say the symbol has no history: the cell shows
// #N/A and the symbol is not asked again. A Yahoo page that is no chart says nothing of the
// symbol: the cell shows #N/A while the symbol waits for a growing pause before it is asked
// again. None of them is asked more than a few times in two minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kKey = "fmp-no-data-road-key-51e0";
constexpr const char* kPlanText = "This endpoint is not available under your current subscription";

class NoDataHistoryRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    NoDataHistoryRoadTest() : yahoo_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        // FMP answers the history of a symbol it does not know with an empty object; a path it
        // has no page for is its 404.
        fmp_.Route("/api/v3/historical-price-full/NOPE", HttpAnswer::Text(200, "{ }"));
        fmp_.Route("/api/v3/historical-price-full/GONE", HttpAnswer::Text(404, "Not Found"));
        fmp_.Route("/stable/profile-bulk", HttpAnswer::Text(200, kPlanText));
        fmp_.Route("/api/v3/financial-statement-symbol-lists", HttpAnswer::Text(200, R"(["AAPL"])"));
        fmp_.SetFallback([](const HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
        // A page of the query host that is no chart, as an outage or a consent wall sends it.
        yahoo_.Route("/v8/finance/chart/IBM",
                     HttpAnswer::Text(200, "<!DOCTYPE html><html><body>Will be right back</body></html>",
                                      {{"Content-Type", "text/html"}}));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(fmp_.BaseUrl() + "/"));
            options.SetStringOption(261, Wide(kKey));
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(401, 1);
            for (int bulk : {318, 319, 347}) options.SetLongOption(bulk, 0);
            options.SetLongOption(277, 1);  // Yahoo history
            options.SetStringOption(jov::options::ids::kYahooQueryHost, Wide(yahoo_.BaseUrl()));
        });
    }

    // The requests that named the symbol.
    static std::size_t RequestsOf(const jov::test::FakeHttpServer& server, const std::string& symbol) {
        std::size_t count = 0;
        for (const HttpRequestSeen& request : server.Requests())
            count += request.target.find("/" + symbol + "?") != std::string::npos ||
                     request.target.find("symbol=" + symbol) != std::string::npos;
        return count;
    }

    jov::test::FakeHttpServer fmp_;
    jov::test::FakeHttpServer yahoo_;
};

TEST_F(NoDataHistoryRoadTest, EachCellShowsNAAndItsSymbolIsAskedAFewTimesInTwoMinutesAtMost) {
    const auto start = std::chrono::steady_clock::now();
    ProgramProcess watch(JOVSHEET_PROGRAM,
                         {"--watch", "=jovhClose(\"NOPE\",45352,\"FMP\")",
                          "=jovhClose(\"GONE\",45352,\"FMP\")", "=jovhClose(\"IBM\",45352,\"YAHOO\")"});
    // Each cell within 35 s of the start.
    for (const char* cell : {"A1", "A2", "A3"}) {
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(start + 35s - std::chrono::steady_clock::now());
        EXPECT_TRUE(WaitForShown(watch, std::string(cell) + "\t#N/A", std::max(left, 0s)))
            << cell << "\n"
            << WatchDiagnosis(watch);
    }
    // Two minutes of a sheet left open.
    while (std::chrono::steady_clock::now() - start < 120s) watch.ReadLine(1s);
    EXPECT_GE(RequestsOf(fmp_, "NOPE"), 1u);
    EXPECT_LE(RequestsOf(fmp_, "NOPE"), 5u) << WatchDiagnosis(watch);
    EXPECT_GE(RequestsOf(fmp_, "GONE"), 1u);
    EXPECT_LE(RequestsOf(fmp_, "GONE"), 5u) << WatchDiagnosis(watch);
    EXPECT_GE(RequestsOf(yahoo_, "IBM"), 2u) << "the page that was no chart is asked again";
    EXPECT_LE(RequestsOf(yahoo_, "IBM"), 5u) << WatchDiagnosis(watch);
    // No cell went back to waiting once it said #N/A.
    const std::string output = "\n" + watch.OutputSoFar();
    for (const char* cell : {"A1", "A2", "A3"}) {
        const std::size_t na = output.find("\n" + std::string(cell) + "\t#N/A\n");
        EXPECT_EQ(output.find("\n" + std::string(cell) + "\t#jov\n", na), std::string::npos) << output;
    }
    EndWatch(watch);
    const std::string log = EngineLog();
    EXPECT_NE(log.find("NOPE: no history of the symbol"), std::string::npos) << log;
    EXPECT_NE(log.find("IBM: answer (HTTP 200) is no chart, asked again later"), std::string::npos) << log;
    EXPECT_NE(log.find("D IBM Update Failed, retry in 10 s"), std::string::npos) << log;
}

}  // namespace
