// The PROFITSCORE history road in jovsheet, with the engine started by COM: a daily close
// answered "pending" first and then with the value the fake ProfitScore stream (HTTPS on
// 127.0.0.1) gave for that day.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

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
constexpr const char* kKey = "PsRoadKey0123456789abcdefghijklm";
constexpr std::int32_t kOptionCaBundle = 909;

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

class ProfitScoreRoadTest : public ::testing::Test {
  protected:
    ProfitScoreRoadTest() : server_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(jov::options::ids::kProfitScoreApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(jov::options::ids::kProfitScoreApiKey, Wide(kKey));
            options.SetStringOption(kOptionCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        }
        // The stream answers after a while, as over the network: the cell shows pending first.
        HttpAnswer stream = HttpAnswer::Text(
            200, R"({"metadata":{"tab_to_streams":[]},"data":[{"id":77,"metadata":{"name":"IBM"},"data":[)"
                 R"({"date":"2024-02-29","value":100.5},{"date":"2024-03-01","value":101.25}]}]})",
            {{"Content-Type", "application/json"}});
        stream.delay = 2s;
        server_.Route("/api/v1/streams/", stream);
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

    jov::test::FakeHttpServer server_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(ProfitScoreRoadTest, DailyCloseIsPendingThenTheStreamsValueForThatDay) {
    // 45352 is 1 March 2024.
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"IBM\",45352,\"PROFITSCORE\")"});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Shows(watch.OutputSoFar(), "A1\t101.25") && std::chrono::steady_clock::now() < deadline)
        watch.ReadLine(1s);
    const std::string output = watch.OutputSoFar();
    const std::string engineLog = jov::test::ReadTextFile(home_ / "engine.out");
    ASSERT_TRUE(Shows(output, "A1\t101.25")) << output << "\n" << watch.ErrorSoFar() << "\n" << engineLog;
    EXPECT_TRUE(Shows(output, "A1\t0")) << output;
    EXPECT_LT(output.find("A1\t0"), output.find("A1\t101.25"));
    watch.Signal(SIGTERM);
    const int status = watch.WaitForExit(10s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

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
