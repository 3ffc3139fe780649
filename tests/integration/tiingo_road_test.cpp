// The roads of Tiingo as a user walks them in jovsheet, with the engine started by COM:
// a daily close on TIINGO fetched by the historical thread from a fake Tiingo REST server
// (HTTPS on 127.0.0.1), and a live price on TIINGO2 from a fake Tiingo websocket server (WSS).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/garbled_prices.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::FakeWebSocketServer;
using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
constexpr const char* kKey = "tiingo-road-key-31c9";
constexpr std::int32_t kOptionTiingoToken = 203;
constexpr std::int32_t kOptionCaBundle = 909;

std::string ReadTiingoFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/tiingo/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The local date `days` from today, "YYYY-MM-DD".
std::string LocalDateText(int days) {
    const std::time_t when = std::time(nullptr) + days * 86400;
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

class TiingoRoadTest : public ::testing::Test {
  protected:
    TiingoRoadTest() : rest_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(jov::options::ids::kTiingoApiHost, Wide(rest_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kTiingoStreamHost, Wide(stream_.Url("")));
            options.SetStringOption(kOptionTiingoToken, Wide(kKey));
            options.SetStringOption(kOptionCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        }
        rest_.Route("/tiingo/crypto", HttpAnswer::Text(200, ReadTiingoFile("crypto_list.json")));
        rest_.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, ReadTiingoFile("spy_meta.json")));
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }

    static bool Shows(const std::string& output, const std::string& line) {
        return ("\n" + output + "\n").find("\n" + line + "\n") != std::string::npos;
    }
    // Reads the watch's lines until the line shows (or the time is up).
    static bool WaitForShown(ProgramProcess& watch, const std::string& line, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Shows(watch.OutputSoFar(), line) && std::chrono::steady_clock::now() < deadline)
            watch.ReadLine(1s);
        return Shows(watch.OutputSoFar(), line);
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               jov::test::ReadTextFile(home_ / "engine.out");
    }
    static void EndWatch(ProgramProcess& watch) {
        watch.Signal(SIGTERM);
        const int status = watch.WaitForExit(10s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    void ExpectKeyNowhereButHeadersAndFrames(ProgramProcess& watch) const {
        EXPECT_EQ(watch.OutputSoFar().find(kKey), std::string::npos);
        EXPECT_EQ(watch.ErrorSoFar().find(kKey), std::string::npos);
        EXPECT_EQ(jov::test::ReadTextFile(home_ / "engine.out").find(kKey), std::string::npos);
        for (const auto& request : rest_.Requests()) {
            EXPECT_EQ(request.Header("Authorization"), std::string("Token ") + kKey) << request.target;
            EXPECT_EQ(request.target.find(kKey), std::string::npos) << request.target;
        }
    }

    jov::test::FakeHttpServer rest_;
    FakeWebSocketServer stream_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(TiingoRoadTest, DailyCloseIsPendingThenTheFetchedClose) {
    // The provider answers after a while, as one over the network does.
    HttpAnswer prices = HttpAnswer::Text(200, ReadTiingoFile("spy_prices_daily.csv"));
    prices.delay = 3s;
    rest_.Route("/tiingo/daily/SPY/prices", prices);
    rest_.Route("/tiingo/corporate-actions/SPY/distributions",
                HttpAnswer::Text(200, ReadTiingoFile("spy_distributions.csv")));
    rest_.Route("/tiingo/corporate-actions/SPY/splits",
                HttpAnswer::Text(200, ReadTiingoFile("spy_splits.csv")));

    const std::string tomorrowBefore = LocalDateText(1);
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"SPY\",45379,\"TIINGO\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t523.07", 60s)) << Diagnosis(watch);
    const std::string output = watch.OutputSoFar();
    // While the prices are fetched the close shows no value, never a 0.
    EXPECT_FALSE(Shows(output, "A1\t0")) << Diagnosis(watch);
    EndWatch(watch);

    std::vector<std::string> targets;
    for (const auto& request : rest_.Requests()) targets.push_back(request.target);
    auto asked = [&](const std::string& start, const std::string& part) {
        for (const std::string& target : targets)
            if (target.rfind(start, 0) == 0 && target.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(asked("/tiingo/daily/SPY", "")) << ::testing::PrintToString(targets);
    EXPECT_TRUE(asked("/tiingo/daily/SPY/prices?", "resampleFreq=daily"))
        << ::testing::PrintToString(targets);
    // The planned range ends today: the end date asked for is the day after.
    EXPECT_TRUE(asked("/tiingo/daily/SPY/prices?", "&endDate=" + tomorrowBefore + "&") ||
                asked("/tiingo/daily/SPY/prices?", "&endDate=" + LocalDateText(1) + "&"))
        << ::testing::PrintToString(targets);
    EXPECT_TRUE(asked("/tiingo/corporate-actions/SPY/distributions?", "startExDate=1990-01-01"));
    EXPECT_TRUE(asked("/tiingo/corporate-actions/SPY/splits?", "startExDate=1990-01-01"));
    ExpectKeyNowhereButHeadersAndFrames(watch);
}

std::string IexTrade(const std::string& price) {
    return R"({"messageType":"A","service":"iex","data":["2024-03-28T15:59:59.123456-04:00","spy",)" + price +
           "]}";
}

TEST_F(TiingoRoadTest, LivePriceIsBusyThenStreamedAndFollowsTheStream) {
    // The first subscription is answered as Tiingo confirms one, followed by a trade, after a
    // while as over the network: the cell shows its pending answer first however fast the engine.
    std::atomic<int> subscriptions{0};
    stream_.SetOnMessage([&](FakeWebSocketServer::ConnectionId, const std::string& text) {
        if (text.find("\"subscribe\"") == std::string::npos || subscriptions++ > 0)
            return FakeWebSocketServer::Reply::Messages({});
        std::this_thread::sleep_for(2s);
        return FakeWebSocketServer::Reply::Messages(
            {R"({"messageType":"I","response":{"code":200,"message":"Success"},"data":{"subscriptionId":61}})",
             IexTrade("475.5")});
    });

    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"SPY\",\"TIINGO2\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t475.5", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(Shows(watch.OutputSoFar(), "A1\tBusy...")) << Diagnosis(watch);
    // Trades whose price is no number leave the price as it was: the cell shows no other value
    // (0 for a word, 12 for "12abc") until the next trade.
    EXPECT_TRUE(jov::test::CellStaysWhileGarbledPricesCome(watch, "A1", 3s, [&](const char* price) {
        stream_.Broadcast(IexTrade(price));
    })) << Diagnosis(watch);
    stream_.Broadcast(IexTrade("476.25"));
    ASSERT_TRUE(WaitForShown(watch, "A1\t476.25", 30s)) << Diagnosis(watch);
    EndWatch(watch);

    ASSERT_TRUE(stream_.WaitForReceived(1, 1s));
    const std::vector<std::string> resources = stream_.Resources();
    ASSERT_FALSE(resources.empty());
    EXPECT_EQ(resources[0], "/iex");
    const std::string first = stream_.Received()[0];
    EXPECT_NE(first.find(R"("eventName":"subscribe")"), std::string::npos) << first;
    EXPECT_NE(first.find(R"("tickers":["spy"])"), std::string::npos) << first;
    EXPECT_NE(first.find(std::string(R"("authorization":")") + kKey + "\""), std::string::npos) << first;
    const std::string log = jov::test::ReadTextFile(home_ / "engine.out");
    const std::string login = "WebSocket (Trades) login OK";
    ASSERT_NE(log.find(login), std::string::npos) << log;
    EXPECT_EQ(log.find(login, log.find(login) + 1), std::string::npos) << log;
    for (const std::string& resource : resources)
        EXPECT_EQ(resource.find(kKey), std::string::npos) << resource;
    ExpectKeyNowhereButHeadersAndFrames(watch);
}

}  // namespace
