// The road of the EODHD database as a user walks it in jovsheet, with the engine started by
// COM against a fake EODHD server on 127.0.0.1: the updater's start-up jobs open the way for the
// history request, which fetches the symbol's fundamentals and hands the symbol to the updater;
// once stored, the company name answers the formula.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/options/global_options.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const char* kKey = "eodhd-updater-road-key-7d21";

std::string ReadData(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Days before the engine's market date (the fake time server's 2024-03-06).
constexpr const char* kHistory =
    "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
    "2024-02-29,170,171.94,169.45,171.25,171.25,57388400\n"
    "2024-03-01,170.41,173.6,170.11,173.31,173.31,60273300\n";

class EODHDUpdaterRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_TRUE(jov::test::UseFakeEodhd(server_.BaseUrl(), L"eodhd-updater-road-key-7d21"));
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetLongOption(251, 1);    // EODHD history
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(292, 1);    // fundamentals with the history
            options.SetLongOption(290, 1);    // option chains with the history
        }
        server_.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        server_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        server_.Route("/api/exchange-symbol-list/US",
                      HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                            R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"}])"));
        server_.Route("/api/fundamentals/TEST.US", HttpAnswer::Text(200, ReadData("fundamentals_test_us.json")));
        server_.SetFallback([](const jov::test::HttpRequestSeen& request) {
            if (request.target.rfind("/api/eod/TEST.US", 0) == 0)
                return HttpAnswer::Text(200, kHistory);
            return HttpAnswer::Text(200, "[]");
        });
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
    static bool WaitForShown(ProgramProcess& watch, const std::string& line, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Shows(watch.OutputSoFar(), line) && std::chrono::steady_clock::now() < deadline)
            watch.ReadLine(1s);
        return Shows(watch.OutputSoFar(), line);
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        std::string targets;
        for (const auto& request : server_.Requests()) targets += request.target.substr(0, request.target.find('?')) + "\n";
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               jov::test::ReadTextFile(home_ / "engine.out") + "\nrequests:\n" + targets;
    }

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(EODHDUpdaterRoadTest, CompanyNameComesFromTheUpdatedDatabase) {
    // The close asks for the history, which fetches the fundamentals and queues the symbol for
    // the updater; the name waits for the stored company row.
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"TEST.US\",45352,\"EODHD\")",
                                            "=jovhName(\"TEST.US\",\"EODHD\")"});
    ASSERT_TRUE(WaitForShown(watch, "A2\tTest Company Inc", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(server_.SawTargetContaining("/api/fundamentals/TEST.US"));
    watch.Signal(SIGTERM);
    watch.WaitForExit(10s);
    // The token travels in the request paths only.
    EXPECT_EQ(jov::test::ReadTextFile(home_ / "engine.out").find(kKey), std::string::npos);
    EXPECT_EQ(watch.OutputSoFar().find(kKey), std::string::npos);
}

}  // namespace
