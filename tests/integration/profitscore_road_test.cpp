// The PROFITSCORE history road in jovsheet, with the engine started by COM: the daily and weekly
// formulas are answered "pending" first and then with the values of the fake ProfitScore streams
// (HTTPS on 127.0.0.1, tests/data/profitscore): the daily stream for the daily formulas, the
// weekly stream for the weekly ones, each point a bar of open, high, low and close alike.

#include <chrono>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/formula_table.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using jov::test::ReadTestData;
using namespace std::chrono_literals;

constexpr const char* kKey = "PsRoadKey0123456789abcdefghijklm";
constexpr const char* kStreamsPath = "/api/v1/streams/";

class ProfitScoreRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    ProfitScoreRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        server_.SetFallback([](const HttpRequestSeen& request) {
            if (request.Path() != kStreamsPath) return HttpAnswer::Text(404, "");
            const bool weekly = request.target.find("%40HAVER_INTWKLY&") != std::string::npos;
            // The stream answers after a while, as over the network: the cells show pending first.
            HttpAnswer stream = HttpAnswer::Text(200,
                                                 ReadTestData(weekly ? "profitscore/streams_ibm_weekly.json"
                                                                     : "profitscore/streams_ibm_daily.json"),
                                                 {{"Content-Type", "application/json"}});
            stream.delay = 2s;
            return stream;
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kProfitScoreApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kProfitScoreApiKey, Wide(kKey));
        });
    }
    jov::test::FakeHttpServer server_;
};

TEST_F(ProfitScoreRoadTest, DailyAndWeeklyFormulasArePendingThenTheStreamsValues) {
    // Day numbers: 45350 to 45352 are 28 February to 1 March 2024; 45341, 45348 and 45355 the
    // Mondays of the weeks that end on 23 February, 1 March and 8 March.
    const FormulaTable table({
        {R"(=jovhClose("IBM",45352,"PROFITSCORE"))", "101.25"},
        {R"(=jovhClose("IBM",45351,"PROFITSCORE"))", "100.5"},
        {R"(=jovhOpen("IBM",45350,"PROFITSCORE"))", "185.3"},
        {R"(=jovhHigh("IBM",45350,"PROFITSCORE"))", "185.3"},
        {R"(=jovhLow("IBM",45351,"PROFITSCORE"))", "100.5"},
        {R"(=jovhwClose("IBM",45341,"PROFITSCORE"))", "185.72"},
        {R"(=jovhwClose("IBM",45348,"PROFITSCORE"))", "101.4"},
        {R"(=jovhwHigh("IBM",45355,"PROFITSCORE"))", "196.95"},
    });
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    ASSERT_TRUE(watch.Started());
    EXPECT_EQ(table.TypeAndWait(watch, 90s), "") << WatchDiagnosis(watch);
    const std::string output = watch.OutputSoFar();
    EndWatch(watch);
    // While the stream's values are fetched the close shows no value, never a 0.
    EXPECT_EQ(output.find("A1\t0\n"), std::string::npos) << output;

    const auto requests = server_.Requests();
    bool askedDaily = false, askedWeekly = false;
    for (const auto& request : requests) {
        askedDaily |= request.target.rfind("/api/v1/streams/?name=IBM%40HAVER_INTDAILY&since=", 0) == 0;
        askedWeekly |= request.target.rfind("/api/v1/streams/?name=IBM%40HAVER_INTWKLY&since=", 0) == 0;
        EXPECT_NE(std::string::npos, request.target.find("&autolag=true")) << request.target;
        EXPECT_EQ(std::string("PSKey: ") + kKey, request.Header("Authorization"));
        EXPECT_EQ(std::string::npos, request.target.find(kKey));
    }
    EXPECT_TRUE(askedDaily);
    EXPECT_TRUE(askedWeekly);
    EXPECT_EQ(std::string::npos, EngineLog().find(kKey)) << "the key never reaches a log";
}

}  // namespace
