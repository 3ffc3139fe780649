// The road of the FMP database as a user walks it in jovsheet, with the engine started by COM
// against a fake FMP server on 127.0.0.1: a history request fetches the symbol's profile and
// ratios into the cache and hands the symbol to the FMP updater, whose stores then answer the
// name and the latest quarter's ratio; the close comes from the stored history, also for the next
// engine; and an FMP2 quote of a symbol the updater's lists know moves with streamed trades.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kKey = "fmp-updater-road-key-3c88";

constexpr const char* kHistory =
    "date,open,high,low,close,adjClose,volume,unadjustedVolume,change,changePercent,vwap,label,"
    "changeOverTime\n"
    "2024-03-01,170.41,173.6,170.11,173.31,173.31,60273300,60273300,0,0,172,x,0\n"
    "2024-02-29,170,171.94,169.45,171.25,171.25,57388400,57388400,0,0,171,x,0\n";

constexpr const char* kProfile =
    R"([{"symbol":"TEST","companyName":"Test Road Corp","currency":"USD","exchangeShortName":"NASDAQ",)"
    R"("industry":"Software","price":173.31}])";

// FMP's quarters, newest first.
constexpr const char* kRatiosQuarterly =
    R"([{"symbol":"TEST","date":"2024-06-30","period":"Q2","currentRatio":1.87},)"
    R"({"symbol":"TEST","date":"2024-03-31","period":"Q1","currentRatio":1.52}])";

constexpr const char* kPlanText = "This endpoint is not available under your current subscription";

constexpr const char* kProfileBulk =
    "symbol,price,marketCap,beta,lastDividend,range,change,changePercentage,volume,averageVolume,companyName,"
    "currency,cik,isin,cusip,exchangeFullName,exchange,industry,website,description,ceo,sector,country,"
    "fullTimeEmployees,phone,address,city,state,zip,image,ipoDate,defaultImage,isEtf,isActivelyTrading,isAdr,"
    "isFund\n"
    "AAPL,190,1,1,0,1-2,0,0,1,1,Apple "
    "Inc.,USD,1,US1,C1,NASDAQ,NASDAQ,Hardware,https://example.com,x,y,Tech,US,"
    "1,1,1,1,CA,1,https://example.com/i.png,1980-12-12,false,false,true,false,false\n";

class FMPUpdaterRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    // profileBulk: what FMP's bulk profile endpoint answers (its plan text keeps the level at 1,
    // where the history fetches each symbol's profile); level: the subscription level at start.
    void Start(const std::string& profileBulk, int level) {
        server_.Route("/api/v3/profile/TEST", HttpAnswer::Text(200, kProfile));
        server_.Route("/api/v3/ratios/TEST", HttpAnswer::Text(200, kRatiosQuarterly));
        server_.Route("/stable/profile-bulk", HttpAnswer::Text(200, profileBulk));
        server_.Route("/api/v3/financial-statement-symbol-lists", HttpAnswer::Text(200, R"(["TEST"])"));
        server_.Route("/api/v3/stock/list",
                      HttpAnswer::Text(200, R"([{"symbol":"AAPL","name":"Apple Inc.","type":"stock"}])"));
        server_.Route("/api/v3/symbol/available-cryptocurrencies",
                      HttpAnswer::Text(200, R"([{"symbol":"BTCUSD","name":"Bitcoin USD","type":"crypto",)"
                                            R"("exchangeShortName":"CRYPTO"}])"));
        auto historyAnswers = std::make_shared<std::atomic<int>>(0);
        server_.SetFallback([historyAnswers](const jov::test::HttpRequestSeen& request) {
            if (request.target.rfind("/api/v3/historical-price-full/TEST", 0) == 0) {
                // The first answer comes after a while, as over the network: the pending answer shows.
                HttpAnswer history = HttpAnswer::Text(200, kHistory);
                history.delay = historyAnswers->fetch_add(1) == 0 ? 8s : 0s;
                return history;
            }
            return HttpAnswer::Text(200, "[]");
        });
        // FMP's stream answers the login with its "Authenticated".
        wss_.SetOnMessage([](jov::test::FakeWebSocketServer::ConnectionId, const std::string& text) {
            using Reply = jov::test::FakeWebSocketServer::Reply;
            if (text.find(R"("event":"login")") != std::string::npos)
                return Reply::Messages({R"({"event":"login","status":200,"message":"Authenticated"})"});
            return Reply::Messages({});
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kFmpStockStreamHost, Wide(wss_.Url("/stocks")));
            options.SetStringOption(jov::options::ids::kFmpCryptoStreamHost, Wide(wss_.Url("/crypto")));
            options.SetStringOption(261, Wide(kKey));
            options.SetLongOption(310, 1);  // FMP quotes
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(362, 1);  // quarterly ratios with the history
            options.SetLongOption(401, level);
            // No bulk days or calendars on this road: they would only delay the queued symbol.
            for (int bulk : {318, 319, 347}) options.SetLongOption(bulk, 0);
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        std::string targets;
        for (const auto& request : server_.Requests()) targets += request.target + "\n";
        for (const std::string& resource : wss_.Resources()) targets += "stream " + resource + "\n";
        for (const std::string& text : wss_.Received()) targets += "stream got " + text + "\n";
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog() + "\nrequests:\n" + targets;
    }
    size_t HistoryRequests() const {
        size_t count = 0;
        for (const auto& request : server_.Requests())
            count += request.target.rfind("/api/v3/historical-price-full/TEST", 0) == 0;
        return count;
    }

    jov::test::FakeHttpServer server_;
    jov::test::FakeWebSocketServer wss_;
};

TEST_F(FMPUpdaterRoadTest, CloseNameAndRatioFromTheUpdatedDatabaseThenTheNextEngineAnswersFromIt) {
    Start(kPlanText, 1);
    ProgramProcess watch(JOVSHEET_PROGRAM,
                         {"--watch", "=jovhClose(\"TEST\",45352,\"FMP\")", "=jovhName(\"TEST\",\"FMP\")",
                          "=jovhRatiosQCurrentRatio(\"TEST\",-1,\"FMP\")"});
    ASSERT_TRUE(WaitForShown(watch, "A2\tTest Road Corp", 60s)) << Diagnosis(watch);
    // The close of 2024-03-01 from the stored history, after its pending answer.
    EXPECT_TRUE(WaitForShown(watch, "A1\t173.31", 30s)) << Diagnosis(watch);
    ExpectOnlyPendingBefore(watch.OutputSoFar(), "A1", "A1\t173.31");
    // The latest quarter's ratio from the stored quarterly ratios.
    EXPECT_TRUE(WaitForShown(watch, "A3\t1.87", 30s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_TRUE(server_.SawTargetContaining("/api/v3/profile/TEST"));
    // The key travels in the request paths only.
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
    EXPECT_EQ(watch.OutputSoFar().find(kKey), std::string::npos);

    // The next engine answers the close from its database, without a history download.
    EndStartedEngine();
    const size_t downloads = HistoryRequests();
    ProgramProcess again(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"TEST\",45352,\"FMP\")"});
    EXPECT_TRUE(WaitForShown(again, "A1\t173.31", 60s)) << Diagnosis(again);
    EndWatch(again);
    EXPECT_EQ(HistoryRequests(), downloads);
}

// The FMP database damaged while the engine was down: the next engine keeps it aside and makes
// a new one, and the symbols the history database knows as fetched are fetched again, so the
// ratio answers again from the new database within the updater's pass of the symbol.
TEST_F(FMPUpdaterRoadTest, AFundamentalsDatabaseMadeNewAfterDamageIsFilledAgain) {
    Start(kPlanText, 1);
    const std::string ratio = "=jovhRatiosQCurrentRatio(\"TEST\",-1,\"FMP\")";
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", ratio});
    ASSERT_TRUE(WaitForShown(watch, "A1\t1.87", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    EndStartedEngine();

    const std::filesystem::path database = home_ / "data" / "h2_fmp2.jov2db1";
    ASSERT_TRUE(std::filesystem::exists(database)) << database;
    std::filesystem::resize_file(database, std::filesystem::file_size(database) / 2);
    ProgramProcess again(JOVSHEET_PROGRAM, {"--watch", ratio});
    EXPECT_TRUE(WaitForShown(again, "A1\t1.87", 60s)) << Diagnosis(again);
    EndWatch(again);
    const std::string log = EngineLog();
    const std::size_t damage = log.find("h2_fmp2.jov2db1 could not be opened");
    ASSERT_NE(damage, std::string::npos) << log;
    // The ratios were fetched again, and one pass of the updater over the symbol stored them.
    std::size_t ratioRequests = 0;
    for (const auto& request : server_.Requests())
        ratioRequests += request.target.rfind("/api/v3/ratios/TEST", 0) == 0;
    EXPECT_EQ(ratioRequests, 2u) << Diagnosis(again);
    const std::string after = log.substr(damage);
    EXPECT_NE(after.find("Updating TEST"), std::string::npos) << after;
    EXPECT_EQ(after.find("Updating TEST", after.find("Updating TEST") + 1), std::string::npos) << after;
}

TEST_F(FMPUpdaterRoadTest, QuoteOnFMP2MovesWithTheStreamedTrades) {
    Start(kProfileBulk, 3);
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"BTCUSD\",\"FMP2\")"});
    // Trades go on arriving until the sheet shows them, as a live market's do.
    const auto waitForTrade = [&](const std::string& price) {
        return WaitForShownRepeating(watch, "A1\t" + price, 60s, [&] {
            wss_.Broadcast(R"({"s":"btcusd","type":"T","lp":)" + price + R"(,"ls":0.5,"t":1711963800000})");
        });
    };
    ASSERT_TRUE(waitForTrade("64012.5")) << Diagnosis(watch);
    EXPECT_TRUE(waitForTrade("64020.25")) << Diagnosis(watch);
    EndWatch(watch);
    bool subscribed = false;
    for (const std::string& text : wss_.Received())
        subscribed |= text.find(R"("ticker":"btcusd")") != std::string::npos;
    EXPECT_TRUE(subscribed);
    for (const std::string& resource : wss_.Resources()) EXPECT_EQ(resource, "/crypto");
}

}  // namespace
