// The Tradier account road: an engine on a virtual desktop with a Tradier sign-in stored by an
// earlier run and Tradier's account data switched on. The account hot key (Ctrl+Alt+Shift+Z)
// has the engine refresh the accounts from a fake Tradier on 127.0.0.1; jovsheet then answers
// the position formulas on TRADIER with the fake's profile, balances and positions.

#include <chrono>
#include <string>

#include "platform/win/clock.h"
#include "engine/options/option_ids.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

// Shapes follow Tradier's published account API examples, trimmed to the members read.
constexpr char kProfile[] =
    R"({"profile":{"account":{"account_number":"VA000001","type":"margin"},"id":"id-1","name":"Jo"}})";
constexpr char kBalances[] = R"({"balances":{"account_number":"VA000001","account_type":"margin","total_cash":1250.5}})";
constexpr char kPositions[] =
    R"({"positions":{"position":{"cost_basis":2070.1,"id":130089,"quantity":10.0,"symbol":"AAPL"}}})";

class TradierAccountsRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    TradierAccountsRoadTest() : fake_(jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        fake_.Route("/v1/user/profile", HttpAnswer::Text(200, kProfile));
        fake_.Route("/v1/accounts/VA000001/balances", HttpAnswer::Text(200, kBalances));
        fake_.Route("/v1/accounts/VA000001/positions", HttpAnswer::Text(200, kPositions));
        fake_.Route("/v1/markets/quotes", HttpAnswer::Text(200, R"({"quotes":{}})"));
        // An earlier run left a Tradier sign-in valid for hours, with account data on.
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
            const std::string base = fake_.BaseUrl();
            options.SetStringOption(jov::options::ids::kTradierApiHost, CString(std::wstring(base.begin(), base.end())));
            options.SetStringOption(405, L"AT1");
            options.SetStringOption(431, L"RT1");
            SetDoubleOption(408, jov::Clock::OleNow() + 0.5);
            options.SetLongOption(414, 1);
        });
    }
    bool Asked(const std::string& path) const {
        for (const auto& request : fake_.Requests())
            if (request.Path() == path) return true;
        return false;
    }

    void TearDown() override {
        watch_.reset();
        DesktopEngineRoadTest::TearDown();
    }
    bool Shown(const std::string& line, std::chrono::seconds limit) {
        return DesktopEngineRoadTest::Shown(*watch_, line, limit);
    }

    jov::test::FakeHttpServer fake_;
    std::unique_ptr<jov::test::ProgramProcess> watch_;
};

TEST_F(TradierAccountsRoadTest, AccountCommandRefreshesAndFormulasShowTheBrokersValues) {
    ASSERT_TRUE(PressAccountKeyUntil([&] { return Asked("/v1/accounts/VA000001/positions"); }, 40s)) << Output();

    watch_ = std::make_unique<jov::test::ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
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
