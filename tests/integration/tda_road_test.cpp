// TD Ameritrade history as a user walks it in jovsheet, with the engine started by COM: for a
// user who signed in earlier (a stored refresh token), the daily, weekly and monthly formulas on
// TDA have the engine ask the fake TD Ameritrade (HTTPS on 127.0.0.1) for a new access token and
// then for the price history in the shape of TD Ameritrade's documented answers
// (tests/data/tda), and show the candles' values.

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

constexpr const char* kRefreshToken = "roadRefresh7f3a";
constexpr const char* kAccessToken = "roadAccess91be";
constexpr std::int32_t kOptionRefreshToken = 268;

class TdaRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    TdaRoadTest() : api_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        api_.Route("/v1/oauth2/token", HttpAnswer::Text(200, ReadTestData("tda/oauth_token.json")));
        api_.SetFallback([](const HttpRequestSeen& request) {
            if (request.Path() != "/v1/marketdata/IBM/pricehistory") return HttpAnswer::Text(404, "{}");
            for (const char* frequency : {"weekly", "monthly"})
                if (request.target.find(std::string("frequencyType=") + frequency) != std::string::npos)
                    return HttpAnswer::Text(
                        200, ReadTestData(std::string("tda/pricehistory_") + frequency + ".json"));
            return HttpAnswer::Text(200, ReadTestData("tda/pricehistory_daily.json"));
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kTdaApiHost, Wide(api_.BaseUrl()));
            options.SetLongOption(jov::options::ids::kTdaHistoricOffered, 1);
            options.SetStringOption(kOptionRefreshToken, Wide(kRefreshToken));
        });
    }
    jov::test::FakeHttpServer api_;
};

TEST_F(TdaRoadTest, DailyWeeklyAndMonthlyFormulasShowTheDocumentedCandles) {
    // Day numbers: 45377 is 2024-03-26, 45369 and 45376 the weeks of 2024-03-18 and 2024-03-25,
    // 45323 and 45352 February and March 2024.
    const FormulaTable table({
        {R"(=jovhClose("IBM",45379,"TDA"))", "190.96"},
        {R"(=jovhOpen("IBM",45377,"TDA"))", "190.1"},
        {R"(=jovhHigh("IBM",45378,"TDA"))", "191.9"},
        {R"(=jovhLow("IBM",45379,"TDA"))", "190.4"},
        {R"(=jovhVolume("IBM",45378,"TDA"))", "3300000"},
        {R"(=jovhwClose("IBM",45369,"TDA"))", "191.72"},
        {R"(=jovhwVolume("IBM",45376,"TDA"))", "13800000"},
        {R"(=jovhmHigh("IBM",45323,"TDA"))", "199.18"},
        {R"(=jovhmClose("IBM",45352,"TDA"))", "190.96"},
    });
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    ASSERT_TRUE(watch.Started());
    EXPECT_EQ(table.TypeAndWait(watch, 90s), "") << WatchDiagnosis(watch);
    EndWatch(watch);

    // The stored refresh token bought the access token first; every history request carried it.
    const auto requests = api_.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/oauth2/token");
    EXPECT_NE(requests[0].body.find(std::string("refresh_token=") + kRefreshToken), std::string::npos);
    bool askedDaily = false;
    for (const auto& request : requests) {
        if (request.Path() != "/v1/marketdata/IBM/pricehistory") continue;
        askedDaily |=
            request.target.find("periodType=year&frequencyType=daily&startDate=") != std::string::npos;
        EXPECT_EQ(request.Header("Authorization"), std::string("Bearer ") + kAccessToken);
    }
    EXPECT_TRUE(askedDaily);
    // The tokens never reach the engine's output.
    EXPECT_EQ(EngineLog().find(kAccessToken), std::string::npos);
    EXPECT_EQ(EngineLog().find(kRefreshToken), std::string::npos);
}

}  // namespace
