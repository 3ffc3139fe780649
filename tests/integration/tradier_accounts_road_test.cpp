// The Tradier account road: an engine on a virtual desktop with a Tradier sign-in stored by an
// earlier run and Tradier's account data switched on. The account hot key (Ctrl+Alt+Shift+Z)
// has the engine refresh the accounts from a fake Tradier on 127.0.0.1; jovsheet then answers
// the position formulas on TRADIER with the fake's profile, balances and positions.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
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

// Shapes follow Tradier's published account API examples, trimmed to the members read.
constexpr char kProfile[] =
    R"({"profile":{"account":{"account_number":"VA000001","type":"margin"},"id":"id-1","name":"Jo"}})";
constexpr char kBalances[] = R"({"balances":{"account_number":"VA000001","account_type":"margin","total_cash":1250.5}})";
constexpr char kPositions[] =
    R"({"positions":{"position":{"cost_basis":2070.1,"id":130089,"quantity":10.0,"symbol":"AAPL"}}})";

class TradierAccountsRoadTest : public ::testing::Test {
  protected:
    TradierAccountsRoadTest() : fake_(jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        fake_.Route("/v1/user/profile", HttpAnswer::Text(200, kProfile));
        fake_.Route("/v1/accounts/VA000001/balances", HttpAnswer::Text(200, kBalances));
        fake_.Route("/v1/accounts/VA000001/positions", HttpAnswer::Text(200, kPositions));
        fake_.Route("/v1/markets/quotes", HttpAnswer::Text(200, R"({"quotes":{}})"));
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
    // The settings an earlier run left: a Tradier sign-in valid for hours, account data on.
    void StoreSettings() {
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        CGlobalOptions options;
        options.Initialize();
        SetGlobalOptions(&options);
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        const std::string base = fake_.BaseUrl();
        options.SetStringOption(jov::options::ids::kTradierApiHost, CString(std::wstring(base.begin(), base.end())));
        options.SetStringOption(405, L"AT1");
        options.SetStringOption(431, L"RT1");
        SetDoubleOption(408, jov::Clock::OleNow() + 0.5);
        options.SetLongOption(414, 1);
        SetGlobalOptions(nullptr);
    }
    std::string Output() const { return jov::test::ReadTextFile(home_ / "engine.out"); }
    bool Shown(const std::string& line, std::chrono::seconds limit) {
        const auto shows = [&] { return ("\n" + watch_->OutputSoFar() + "\n").find("\n" + line + "\n") != std::string::npos; };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!shows() && std::chrono::steady_clock::now() < deadline) watch_->ReadLine(1s);
        return shows();
    }
    bool Asked(const std::string& path) const {
        for (const auto& request : fake_.Requests())
            if (request.Path() == path) return true;
        return false;
    }

    std::filesystem::path home_;
    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(TradierAccountsRoadTest, AccountCommandRefreshesAndFormulasShowTheBrokersValues) {
    // The account command, as the user gives it: the hot key, pressed until the engine (whose
    // hot keys come a little after its icon) has asked for the positions.
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            if (Asked("/v1/accounts/VA000001/positions")) return true;
            desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "z"});
            return false;
        },
        40s))
        << Output();

    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovpQuantity(\"VA000001\",\"AAPL\",\"TRADIER\")\n");
    watch_->WriteInput("=jovpAccountCash(\"VA000001\",\"TRADIER\")\n");
    EXPECT_TRUE(Shown("A1\t10", 60s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(Shown("A2\t1250.5", 30s)) << watch_->OutputSoFar() << "\n" << Output();
    for (const auto& request : fake_.Requests()) EXPECT_EQ(request.Header("Authorization"), "Bearer AT1");
    EXPECT_EQ(Output().find("AT1"), std::string::npos);
    EXPECT_EQ(Output().find("VA000001"), std::string::npos);
}

}  // namespace
