// The Schwab road: an engine on a virtual desktop with a Schwab sign-in stored by an earlier run
// (refresh token valid until tomorrow) and Schwab's account data switched on. The account hot key
// has the engine refresh its access token at a fake Schwab on 127.0.0.1 and run the account
// requests on the day-quote pass; jovsheet then answers the position and account formulas with
// the fake's values. A later refresh whose accounts request fails leaves the cells as they were.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

// Shapes follow Schwab's published trader API examples, trimmed to the members read.
constexpr char kAccounts[] = R"([{"securitiesAccount":{"type":"MARGIN","accountNumber":"11112222",
  "positions":[{"shortQuantity":0,"averagePrice":300,"longQuantity":10,"marketValue":3100,
                "instrument":{"assetType":"EQUITY","symbol":"MSFT"}}],
  "currentBalances":{"cashBalance":1250.5,"buyingPower":4000.75}}},
 {"securitiesAccount":{"type":"CASH","accountNumber":"33334444","currentBalances":{"cashBalance":10}}}])";
constexpr char kAccountNumbers[] = R"([{"accountNumber":"11112222","hashValue":"H1"},
  {"accountNumber":"33334444","hashValue":"H2"}])";

class SchwabRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        fake_.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC2","refresh_token":"REF2","token_type":"Bearer"})"));
        fake_.Route("/trader/v1/accounts", HttpAnswer::Text(200, kAccounts));
        fake_.Route("/trader/v1/accounts/accountNumbers", HttpAnswer::Text(200, kAccountNumbers));
        fake_.Route("/trader/v1/accounts/H1/transactions", HttpAnswer::Text(200, "[]"));
        fake_.Route("/trader/v1/accounts/H2/transactions", HttpAnswer::Text(200, "[]"));
        fake_.Route("/trader/v1/userPreference", HttpAnswer::Text(200, "{}"));
        StoreSettings();
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << Output();
    }
    void TearDown() override {
        watch_.reset();
        if (engine_) {
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(10s);
        }
    }
    // The settings an earlier run left: a Schwab sign-in valid until tomorrow, account data on.
    void StoreSettings() {
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        CGlobalOptions options;
        options.Initialize();
        SetGlobalOptions(&options);
        options.SetStringOption(jov::options::ids::kCaBundle,
                                CString(jov::test::TestPki().caFile.string().c_str()));
        const std::string base = fake_.BaseUrl();
        options.SetStringOption(jov::options::ids::kSchwabApiHost,
                                CString(base.substr(base.find("://") + 3).c_str()));
        options.SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
        options.SetStringOption(420, L"REF1");
        options.SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 1);
        options.SetLongOption(429, 1);
        SetGlobalOptions(nullptr);
    }
    std::string Output() const { return jov::test::ReadTextFile(home_ / "engine.out"); }
    std::size_t Requests(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : fake_.Requests()) count += request.Path() == path;
        return count;
    }
    // Presses the account hot key until the fake has seen `count` accounts requests.
    bool RefreshAccounts(std::size_t count) {
        return jov::test::WaitFor(
            [&] {
                if (Requests("/trader/v1/accounts") >= count &&
                    Requests("/trader/v1/accounts/H2/transactions") > 0)
                    return true;
                desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "z"});
                return false;
            },
            40s);
    }
    bool Shown(const std::string& line, std::chrono::seconds limit) {
        const auto shows = [&] {
            return ("\n" + watch_->OutputSoFar() + "\n").find("\n" + line + "\n") != std::string::npos;
        };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!shows() && std::chrono::steady_clock::now() < deadline) watch_->ReadLine(1s);
        return shows();
    }

    std::filesystem::path home_;
    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer fake_{jov::test::FakeHttpServer::Scheme::Https};
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(SchwabRoadTest, StoredSignInRefreshesAndFormulasShowTheBrokersValues) {
    ASSERT_TRUE(RefreshAccounts(1)) << Output();
    EXPECT_GE(Requests("/v1/oauth/token"), 1u);
    EXPECT_GE(Requests("/trader/v1/accounts/accountNumbers"), 1u);
    EXPECT_GE(Requests("/trader/v1/accounts/H1/transactions"), 1u);
    for (const auto& request : fake_.Requests()) {
        if (request.Path().rfind("/trader/", 0) == 0) {
            EXPECT_EQ(request.Header("Authorization"), "Bearer ACC2");
        }
    }

    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovpNoOfAccounts(\"SCHWAB\")\n");
    watch_->WriteInput("=jovpQuantity(\"11112222\",\"MSFT\",\"SCHWAB\")\n");
    watch_->WriteInput("=jovpAccountCash(\"11112222\",\"SCHWAB\")\n");
    watch_->WriteInput("=jovpAccountBuyingPower(\"11112222\",\"SCHWAB\")\n");
    EXPECT_TRUE(Shown("A1\t2", 60s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(Shown("A2\t10", 30s)) << watch_->OutputSoFar();
    EXPECT_TRUE(Shown("A3\t1250.5", 30s)) << watch_->OutputSoFar();
    EXPECT_TRUE(Shown("A4\t4000.75", 30s)) << watch_->OutputSoFar();

    // A later refresh whose accounts request fails keeps the current list.
    fake_.Route("/trader/v1/accounts", HttpAnswer::Text(500, R"({"message":"down"})"));
    const std::size_t before = Requests("/trader/v1/accounts");
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            if (Requests("/trader/v1/accounts") > before) return true;
            desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "z"});
            return false;
        },
        40s));
    watch_->WriteInput("=jovpAccountCash(\"11112222\",\"SCHWAB\")\n");
    EXPECT_TRUE(Shown("A5\t1250.5", 30s)) << watch_->OutputSoFar();
}

}  // namespace
