// The Schwab streamer road as a user meets it in `jovsheet --watch`, with the engine started by
// COM: a Schwab sign-in stored by an earlier run, the user preference (with the streamer's
// address) from a fake Schwab API, and a fake Schwab streamer on 127.0.0.1. The streamer sees
// the LOGIN and the subscriptions, its level-one data moves the cells, an empty-subscription
// notice drops the connection, and an account-activity notice starts an account refresh.

#include <chrono>
#include <cmath>
#include <string>

#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"

namespace {

using jov::test::FakeWebSocketServer;
using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using Reply = FakeWebSocketServer::Reply;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Shapes follow Schwab's published streamer examples, trimmed to the members read.
std::string Data(const std::string& service, const std::string& content) {
    return R"({"data":[{"service":")" + service + R"(","timestamp":1,"command":"SUBS","content":[)" +
           content + "]}]}";
}

class SchwabStreamRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    SchwabStreamRoadTest() : api_(jov::test::FakeHttpServer::Scheme::Https) {
        api_.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC2","refresh_token":"REF2","token_type":"Bearer"})"));
        api_.Route("/trader/v1/userPreference",
                   HttpAnswer::Text(
                       200, R"([{"accounts":[],"streamerInfo":[{"streamerSocketUrl":")" + wss_.Url("/ws") +
                                R"(","schwabClientCustomerId":"CUST","schwabClientCorrelId":"CORR",)"
                                R"("schwabClientChannel":"N9","schwabClientFunctionId":"APIAPP"}],)"
                                R"("offers":[]}])"));
        api_.Route("/trader/v1/accounts", HttpAnswer::Text(200, "[]"));
        api_.Route("/trader/v1/accounts/accountNumbers", HttpAnswer::Text(200, "[]"));
        wss_.SetOnMessage([](FakeWebSocketServer::ConnectionId, const std::string& text) {
            if (text.find(R"("command":"LOGIN")") == std::string::npos) return Reply::Messages({});
            return Reply::Messages({R"({"response":[{"service":"ADMIN","command":"LOGIN","requestid":"0",)"
                                    R"("content":{"code":0,"msg":"server=s;status=PN"}}]})"});
        });
    }
    void Start() {
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            const std::string base = api_.BaseUrl();
            options.SetStringOption(jov::options::ids::kSchwabApiHost,
                                    Wide(base.substr(base.find("://") + 3)));
            options.SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
            options.SetStringOption(419, L"ACC1");
            options.SetStringOption(420, L"REF1");
            options.SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 1);
            options.SetLongOption(429, 1);  // Schwab account data on
        });
    }
    std::size_t Frames(std::initializer_list<const char*> texts) const {
        std::size_t count = 0;
        for (const std::string& frame : wss_.Received()) {
            bool all = true;
            for (const char* text : texts) all = all && frame.find(text) != std::string::npos;
            count += all;
        }
        return count;
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        std::string frames;
        for (const std::string& frame : wss_.Received()) frames += frame.substr(0, 160) + "\n";
        return "frames:\n" + frames + "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" +
               watch.ErrorSoFar() + "\nengine:\n" + EngineLog();
    }

    FakeWebSocketServer wss_;
    jov::test::FakeHttpServer api_;
};

TEST_F(SchwabStreamRoadTest, TheStreamerFeedsTheWatchedCells) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    ASSERT_TRUE(watch.Started());
    watch.WriteInput("=jovPrice(\"AAPL\",\"SCHWAB2\")\n");
    ASSERT_TRUE(WaitFor(
        [&] {
            return Frames({R"("command":"SUBS")", R"("keys":"AAPL")"}) >= 1;
        },
        60s))
        << Diagnosis(watch);
    const std::string login = wss_.Received().front();
    EXPECT_NE(login.find(R"({"requestid":"0","service":"ADMIN","command":"LOGIN")"), std::string::npos)
        << login;
    EXPECT_NE(login.find(R"("Authorization":"ACC2")"), std::string::npos);
    EXPECT_EQ(wss_.Resources().front(), "/ws");

    wss_.Broadcast(Data("LEVELONE_EQUITIES", R"({"key":"AAPL","3":187.5})"));
    ASSERT_TRUE(WaitForShown(watch, "A1\t187.5", 30s)) << Diagnosis(watch);
    wss_.Broadcast(Data("LEVELONE_EQUITIES", R"({"key":"AAPL","3":188.25})"));
    EXPECT_TRUE(WaitForShown(watch, "A1\t188.25", 30s)) << Diagnosis(watch);

    watch.WriteInput("=jovPrice(\"MSFT\",\"SCHWAB2\")\n");
    EXPECT_TRUE(WaitFor(
        [&] {
            return Frames({R"("command":"ADD")", R"("keys":"MSFT")"}) >= 1;
        },
        30s))
        << Diagnosis(watch);

    // After a reconnect both symbols go out in one SUBS.
    wss_.CloseAll();
    EXPECT_TRUE(WaitFor(
        [&] {
            return Frames({R"("command":"SUBS")", R"("keys":"AAPL,MSFT")"}) >= 1;
        },
        60s))
        << Diagnosis(watch);

    // The streamer's empty-subscription notice drops the connection.
    const std::size_t closesBefore = wss_.CloseCodesFromClients().size();
    wss_.Broadcast(R"({"notify":[{"service":"ADMIN","timestamp":2,"content":{"code":30,)"
                   R"("msg":"Stop streaming due to empty subscription"}}]})");
    EXPECT_TRUE(WaitFor([&] { return wss_.CloseCodesFromClients().size() > closesBefore; }, 30s))
        << Diagnosis(watch);

    // A worksheet that asks for account data has the session subscribe to account activity;
    // an accepted order starts an account refresh.
    watch.WriteInput("=jovpAccount(\"11112222\",\"SCHWAB2\")\n");
    ASSERT_TRUE(WaitFor(
        [&] {
            return Frames({R"("service":"ACCT_ACTIVITY")", R"("command":"SUBS")"}) >= 1;
        },
        60s))
        << Diagnosis(watch);
    const std::size_t accountsBefore = [&] {
        std::size_t count = 0;
        for (const auto& request : api_.Requests()) count += request.Path() == "/trader/v1/accounts";
        return count;
    }();
    wss_.Broadcast(Data("ACCT_ACTIVITY",
                        R"({"seq":1,"key":"AccountActivity","1":"11112222","2":"OrderAccepted",)"
                        R"("3":"{\"SchwabOrderID\":\"77\",\"AccountNumber\":\"11112222\"}"})"));
    EXPECT_TRUE(WaitFor(
        [&] {
            return EngineLog().find("Account update notification received from Schwab") != std::string::npos;
        },
        30s))
        << Diagnosis(watch);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::size_t count = 0;
            for (const auto& request : api_.Requests()) count += request.Path() == "/trader/v1/accounts";
            return count > accountsBefore;
        },
        60s))
        << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_EQ(EngineLog().find("ACC2"), std::string::npos) << "no token reaches the log";
}

}  // namespace
