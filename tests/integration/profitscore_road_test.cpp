// The PROFITSCORE history road in jovsheet, with the engine started by COM: a daily close
// answered "pending" first and then with the value the fake ProfitScore stream (HTTPS on
// 127.0.0.1) gave for that day.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "engine/options/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kKey = "PsRoadKey0123456789abcdefghijklm";

class ProfitScoreRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    ProfitScoreRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        // The stream answers after a while, as over the network: the cell shows pending first.
        HttpAnswer stream = HttpAnswer::Text(
            200, R"({"metadata":{"tab_to_streams":[]},"data":[{"id":77,"metadata":{"name":"IBM"},"data":[)"
                 R"({"date":"2024-02-29","value":100.5},{"date":"2024-03-01","value":101.25}]}]})",
            {{"Content-Type", "application/json"}});
        stream.delay = 2s;
        server_.Route("/api/v1/streams/", stream);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kProfitScoreApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kProfitScoreApiKey, Wide(kKey));
        });
    }

    jov::test::FakeHttpServer server_;
};

TEST_F(ProfitScoreRoadTest, DailyCloseIsPendingThenTheStreamsValueForThatDay) {
    // 45352 is 1 March 2024.
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"IBM\",45352,\"PROFITSCORE\")"});
    const bool shown = WaitForShown(watch, "A1\t101.25", 60s);
    const std::string output = watch.OutputSoFar();
    const std::string engineLog = EngineLog();
    ASSERT_TRUE(shown) << output << "\n" << watch.ErrorSoFar() << "\n" << engineLog;
    // While the stream's values are fetched the close shows no value, never a 0.
    EXPECT_FALSE(Shows(output, "A1\t0")) << output;
    EndWatch(watch);

    const auto requests = server_.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(0u, requests[0].target.rfind("/api/v1/streams/?name=IBM%40HAVER_INTDAILY&since=", 0))
        << requests[0].target;
    EXPECT_NE(std::string::npos, requests[0].target.find("&autolag=true"));
    for (const auto& request : requests) {
        EXPECT_EQ(std::string("PSKey: ") + kKey, request.Header("Authorization"));
        EXPECT_EQ(std::string::npos, request.target.find(kKey));
    }
    EXPECT_EQ(std::string::npos, engineLog.find(kKey)) << "the key never reaches a log";
}

}  // namespace
