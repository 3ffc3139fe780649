// The road of the EODHD database as a user walks it in jovsheet, with the engine started by
// COM against a fake EODHD server on 127.0.0.1: the updater's start-up jobs open the way for the
// history request, which fetches the symbol's fundamentals and hands the symbol to the updater;
// once stored, the company name answers the formula.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/garbled_prices.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kKey = "eodhd-updater-road-key-7d21";

std::string ReadData(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr const char* kHistory =
    "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
    "2024-02-29,170,171.94,169.45,171.25,171.25,57388400\n"
    "2024-03-01,170.41,173.6,170.11,173.31,173.31,60273300\n";
// The same days as the split-adjusted series, which the history asks of the technical endpoint.
constexpr const char* kSplitAdjusted =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-29,170,171.94,169.45,171.25,57388400\n"
    "2024-03-01,170.41,173.6,170.11,173.31,60273300\n";

class EODHDUpdaterRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        server_.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        server_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        server_.Route(
            "/api/exchange-symbol-list/US",
            HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                  R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"}])"));
        server_.Route("/api/fundamentals/TEST.US",
                      HttpAnswer::Text(200, ReadData("fundamentals_test_us.json")));
        auto historyAnswers = std::make_shared<std::atomic<int>>(0);
        server_.SetFallback([historyAnswers](const jov::test::HttpRequestSeen& request) {
            if (request.target.rfind("/api/eod/TEST.US", 0) == 0) {
                // The provider's first answer comes after a while, as over the network: the pending
                // answer shows, even when a loaded machine is slow to show the sheet's first values.
                HttpAnswer history = HttpAnswer::Text(200, kHistory);
                history.delay = historyAnswers->fetch_add(1) == 0 ? 8s : 0s;
                return history;
            }
            if (request.target.rfind("/api/technical/TEST.US", 0) == 0)
                return HttpAnswer::Text(200, kSplitAdjusted);
            return HttpAnswer::Text(200, "[]");
        });
        // EODHD's trade stream confirms the token of the URL.
        wss_.SetOnOpen([](jov::test::FakeWebSocketServer::ConnectionId, const std::string& resource) {
            using Reply = jov::test::FakeWebSocketServer::Reply;
            if (resource.rfind("/ws/", 0) == 0)
                return Reply::Messages({R"({"status_code":200,"message":"Authorized"})"});
            return Reply::Messages({});
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(904, Wide(server_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(jov::options::ids::kEodhdStreamHost, Wide(wss_.Url("")));
            options.SetStringOption(260, Wide(kKey));
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(251, 1);    // EODHD history
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(292, 1);    // fundamentals with the history
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }

    size_t HistoryRequests() const {
        size_t count = 0;
        for (const auto& request : server_.Requests())
            count += request.target.rfind("/api/eod/TEST.US", 0) == 0;
        return count;
    }

    jov::test::FakeHttpServer server_;
    jov::test::FakeWebSocketServer wss_;
};

TEST_F(EODHDUpdaterRoadTest, CloseNameAndTotalAssetsFromTheUpdatedDatabaseThenTheNextEngineAnswersFromIt) {
    // The close asks for the history, which fetches the fundamentals and queues the symbol for
    // the updater; the name waits for the stored company row.
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"TEST.US\",45352,\"EODHD\")",
                                            "=jovhName(\"TEST.US\",\"EODHD\")",
                                            "=jovhbsqTotalAssets(\"TEST.US\",-1,\"EODHD\")"});
    ASSERT_TRUE(WaitForShown(watch, "A2\tTest Company Inc", 60s)) << Diagnosis(watch);
    // The close of 2024-03-01 from the stored history, after its pending answer.
    EXPECT_TRUE(WaitForShown(watch, "A1\t173.31", 30s)) << Diagnosis(watch);
    // Before the close the cell shows nothing but the sheet's placeholder or the pending 0 (a
    // loaded machine may show the sheet's first values only once the close is in).
    ExpectOnlyPendingBefore(watch.OutputSoFar(), "A1", "A1\t173.31");
    // The latest quarter's total assets from the stored balance sheet.
    EXPECT_TRUE(WaitForShown(watch, "A3\t337411000000", 30s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_TRUE(server_.SawTargetContaining("/api/fundamentals/TEST.US"));
    // The token travels in the request paths only.
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
    EXPECT_EQ(watch.OutputSoFar().find(kKey), std::string::npos);

    // The next engine answers the close from its database, without a history download.
    // Counted once the first engine is gone: until then it may still ask a further chunk.
    EndStartedEngine();
    const size_t downloads = HistoryRequests();
    ProgramProcess again(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"TEST.US\",45352,\"EODHD\")"});
    EXPECT_TRUE(WaitForShown(again, "A1\t173.31", 60s)) << Diagnosis(again);
    EndWatch(again);
    EXPECT_EQ(HistoryRequests(), downloads);
}

TEST_F(EODHDUpdaterRoadTest, QuoteOnEODHD2MovesWithTheStreamedTrades) {
    // The stream takes symbols the updater's symbol lists know: the first run loads them.
    {
        ProgramProcess name(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"TEST.US\",45352,\"EODHD\")",
                                               "=jovhName(\"TEST.US\",\"EODHD\")"});
        ASSERT_TRUE(WaitForShown(name, "A2\tTest Company Inc", 60s)) << Diagnosis(name);
        EndWatch(name);
    }
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"TEST.US\",\"EODHD2\")"});
    // Trades go on arriving until the sheet shows them, as a live market's do.
    const auto waitForTrade = [&](const std::string& price) {
        return WaitForShownRepeating(watch, "A1\t" + price, 60s, [&] {
            wss_.Broadcast(R"({"s":"TEST","p":)" + price +
                           R"(,"q":100,"dc":1.25,"dd":0.67,"t":1711963800000})");
        });
    };
    ASSERT_TRUE(waitForTrade("101.5")) << Diagnosis(watch);
    // Trades whose price is no number leave the price as it was: the cell shows no other value
    // (0 for a word, 12 for "12abc") until the next trade.
    EXPECT_TRUE(jov::test::CellStaysWhileGarbledPricesCome(watch, "A1", 3s, [&](const char* price) {
        wss_.Broadcast(std::string(R"({"s":"TEST","p":)") + price + R"(,"q":100,"t":1711963800000})");
    })) << Diagnosis(watch);
    EXPECT_TRUE(waitForTrade("102.25")) << Diagnosis(watch);
    EndWatch(watch);
    bool subscribed = false;
    for (const std::string& text : wss_.Received())
        subscribed |= text.find(R"("symbols":"TEST")") != std::string::npos;
    EXPECT_TRUE(subscribed);
    for (const std::string& resource : wss_.Resources())
        EXPECT_EQ(resource.rfind("/ws/us?", 0), 0u) << resource;
}

}  // namespace
