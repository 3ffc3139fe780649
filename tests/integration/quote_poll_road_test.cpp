// The polled quote sources as a user meets them in jovsheet, with the engine started by COM:
// a price on TIINGO from a fake Tiingo IEX endpoint and a price on COINMARKETCAP from a fake
// listings endpoint (HTTPS on 127.0.0.1), and what each says without its key.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
constexpr const char* kTiingoKey = "tiingo-poll-key-77a1";
constexpr const char* kCmcKey = "cmc-poll-key-5e02";
constexpr std::int32_t kOptionTiingoToken = 203;
constexpr std::int32_t kOptionCmcToken = 249;
constexpr std::int32_t kOptionCaBundle = 909;

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class QuotePollRoadTest : public ::testing::Test {
  protected:
    QuotePollRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    // Stores the hosts and the keys given (an empty key: none stored), then registers the engine.
    void Start(const std::string& tiingoKey, const std::string& cmcKey) {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(jov::options::ids::kTiingoApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kCoinMarketCapApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(kOptionTiingoToken, Wide(tiingoKey));
            options.SetStringOption(kOptionCmcToken, Wide(cmcKey));
            options.SetStringOption(kOptionCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        }
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
        started_ = true;
    }
    void TearDown() override {
        if (!started_) return;
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }

    static bool Shows(const std::string& output, const std::string& line) {
        return ("\n" + output + "\n").find("\n" + line + "\n") != std::string::npos;
    }
    static bool WaitForShown(ProgramProcess& watch, const std::string& line, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Shows(watch.OutputSoFar(), line) && std::chrono::steady_clock::now() < deadline)
            watch.ReadLine(1s);
        return Shows(watch.OutputSoFar(), line);
    }
    std::string EngineLog() const { return jov::test::ReadTextFile(home_ / "engine.out"); }
    // Waits until the engine's log holds the text (or the time is up).
    bool WaitForLogged(const std::string& text, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (EngineLog().find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        return EngineLog().find(text) != std::string::npos;
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" + EngineLog();
    }
    static void EndWatch(ProgramProcess& watch) {
        watch.Signal(SIGTERM);
        const int status = watch.WaitForExit(10s);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // No key in any output, log or request target.
    void ExpectKeyOnlyInHeaders(ProgramProcess& watch, const std::string& key) const {
        EXPECT_EQ(watch.OutputSoFar().find(key), std::string::npos);
        EXPECT_EQ(watch.ErrorSoFar().find(key), std::string::npos);
        EXPECT_EQ(EngineLog().find(key), std::string::npos);
        for (const auto& request : server_.Requests()) EXPECT_EQ(request.target.find(key), std::string::npos);
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
    bool started_ = false;
};

TEST_F(QuotePollRoadTest, TiingoPriceIsTheIexPrice) {
    Start(kTiingoKey, "");
    server_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
    server_.Route("/iex/", HttpAnswer::Text(200, R"([{"ticker":"spy","timestamp":"2024-03-28T20:00:00+00:00",)"
                                                 R"("open":523.21,"high":524.61,"low":522.78,"tngoLast":523.07,)"
                                                 R"("prevClose":523.17,"volume":96294910}])"));
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"SPY\",\"TIINGO\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t523.07", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_NE(EngineLog().find("Tiingo Initialized"), std::string::npos);
    bool askedIex = false;
    for (const auto& request : server_.Requests()) {
        if (request.target == "/iex/?tickers=SPY") askedIex = true;
        EXPECT_EQ(request.Header("Authorization"), std::string("Token ") + kTiingoKey) << request.target;
    }
    EXPECT_TRUE(askedIex);
    ExpectKeyOnlyInHeaders(watch, kTiingoKey);
}

TEST_F(QuotePollRoadTest, TiingoWithoutATokenSaysSoOnceAndAsksNothing) {
    Start("", "");
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"SPY\",\"TIINGO\")"});
    ASSERT_TRUE(WaitForLogged("TIINGO: No Tiingo Token", 60s)) << Diagnosis(watch);
    std::this_thread::sleep_for(3s);  // further timer passes say nothing more
    EndWatch(watch);
    // The quote source's own log line (the historical source 1025 keeps its own notice).
    EXPECT_EQ(1u, Occurrences(EngineLog(), "TIINGO: No Tiingo Token")) << EngineLog();
    EXPECT_EQ(0u, server_.RequestCount());
}

TEST_F(QuotePollRoadTest, CoinMarketCapPriceIsTheListingPrice) {
    Start("", kCmcKey);
    server_.Route("/v1/cryptocurrency/listings/latest",
                  HttpAnswer::Text(200, R"({"status":{"error_code":0,"notice":null},"data":[{"id":1,)"
                                        R"("name":"Bitcoin","symbol":"BTC","slug":"bitcoin","cmc_rank":1,)"
                                        R"("circulating_supply":5,"quote":{"USD":{"price":43210.5}}}]})"));
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"BTC\",\"COINMARKETCAP\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t43210.5", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    ASSERT_GE(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].Header("X-CMC_PRO_API_KEY"), kCmcKey);
    ExpectKeyOnlyInHeaders(watch, kCmcKey);
}

TEST_F(QuotePollRoadTest, CoinMarketCapWithoutAKeySaysSoOnce) {
    Start("", "");
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"BTC\",\"COINMARKETCAP\")"});
    ASSERT_TRUE(WaitForLogged("No CoinMarketCap Token", 60s)) << Diagnosis(watch);
    std::this_thread::sleep_for(2s);
    EndWatch(watch);
    EXPECT_EQ(1u, Occurrences(EngineLog(), "COINMARKETCAP: No CoinMarketCap Token")) << EngineLog();
    EXPECT_EQ(0u, server_.RequestCount());
}

}  // namespace
