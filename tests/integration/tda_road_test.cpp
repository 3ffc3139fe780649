// The road of TD Ameritrade history as a user walks it in jovsheet, with the engine started by
// COM: a daily close on TDA, for a user who signed in earlier (a stored refresh token), asks the
// fake TD Ameritrade server (HTTPS on 127.0.0.1) for a new access token and then for the price
// history, and shows the close it answered.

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
constexpr const char* kRefreshToken = "roadRefresh7f3a";
constexpr const char* kAccessToken = "roadAccess91be";
constexpr std::int32_t kOptionRefreshToken = 268;
constexpr std::int32_t kOptionCaBundle = 909;

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

bool Shows(const std::string& output, const std::string& line) {
    return ("\n" + output + "\n").find("\n" + line + "\n") != std::string::npos;
}

class TdaRoadTest : public ::testing::Test {
  protected:
    TdaRoadTest() : api_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(jov::options::ids::kTdaApiHost, Wide(api_.BaseUrl()));
            options.SetLongOption(jov::options::ids::kTdaHistoricOffered, 1);
            options.SetStringOption(kOptionRefreshToken, Wide(kRefreshToken));
            options.SetStringOption(kOptionCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        }
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               jov::test::ReadTextFile(home_ / "engine.out");
    }

    jov::test::FakeHttpServer api_;
    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(TdaRoadTest, DailyCloseRefreshesTheTokenAndShowsTheFetchedClose) {
    api_.Route("/v1/oauth2/token",
               HttpAnswer::Text(200, std::string(R"({"access_token":")") + kAccessToken +
                                         R"(","token_type":"Bearer","expires_in":1800})"));
    // Daily candles as TD Ameritrade dates them (the session's day, early morning UTC).
    api_.Route("/v1/marketdata/IBM/pricehistory",
               HttpAnswer::Text(200, R"({"candles":[)"
                                     R"({"open":190.1,"high":191,"low":189.5,"close":190.5,"volume":3000000,"datetime":1711515600000},)"
                                     R"({"open":190.5,"high":191.9,"low":190.2,"close":190.96,"volume":3300000,"datetime":1711602000000}],)"
                                     R"("symbol":"IBM","empty":false})"));

    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"IBM\",45379,\"TDA\")"});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Shows(watch.OutputSoFar(), "A1\t190.96") && std::chrono::steady_clock::now() < deadline)
        watch.ReadLine(1s);
    ASSERT_TRUE(Shows(watch.OutputSoFar(), "A1\t190.96")) << Diagnosis(watch);
    watch.Signal(SIGTERM);
    const int status = watch.WaitForExit(10s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const auto requests = api_.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/oauth2/token");
    EXPECT_NE(requests[0].body.find(std::string("refresh_token=") + kRefreshToken), std::string::npos);
    bool askedHistory = false;
    for (const auto& request : requests) {
        if (request.Path() != "/v1/marketdata/IBM/pricehistory") continue;
        askedHistory = true;
        EXPECT_NE(request.target.find("periodType=year&frequencyType=daily&startDate="), std::string::npos);
        EXPECT_EQ(request.Header("Authorization"), std::string("Bearer ") + kAccessToken);
    }
    EXPECT_TRUE(askedHistory);
    // The tokens never reach the engine's output.
    const std::string engineOut = jov::test::ReadTextFile(home_ / "engine.out");
    EXPECT_EQ(engineOut.find(kAccessToken), std::string::npos);
    EXPECT_EQ(engineOut.find(kRefreshToken), std::string::npos);
}

}  // namespace
