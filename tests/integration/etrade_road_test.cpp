// The E*Trade road: an engine on a virtual desktop with an E*Trade sign-in stored by an earlier
// run (valid until tonight) and E*Trade's account data switched on. The account hot key
// (Ctrl+Alt+Shift+Z) has the engine renew the sign-in and refresh the accounts from a fake
// E*Trade on 127.0.0.1; jovsheet then answers the position formulas with the fake's values, and a
// quote formula on ETRADE follows the fake's last trade.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "platform/win/clock.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::ProgramProcess;
using namespace std::chrono_literals;

// Shapes follow E*Trade's published account API examples, trimmed to the members read.
constexpr char kAccountList[] = R"({"AccountListResponse":{"Accounts":{"Account":[
  {"accountId":"84010429","accountIdKey":"KEY1","accountMode":"MARGIN","accountType":"INDIVIDUAL"}]}}})";
constexpr char kBalance[] = R"({"BalanceResponse":{"accountId":"84010429","Computed":{"netCash":1250.5}}})";
constexpr char kPortfolio[] = R"({"PortfolioResponse":{"AccountPortfolio":[{"accountId":"84010429",
  "Position":[{"positionId":1,"symbolDescription":"MSFT","quantity":10,"pricePaid":300,"totalCost":3000}]}]}})";

class ETradeRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.SetBody("/v1/accounts/list.json", 200, kAccountList);
        fake_.SetBody("/v1/accounts/KEY1/balance.json", 200, kBalance);
        fake_.SetBody("/v1/accounts/KEY1/portfolio.json", 200, kPortfolio);
        fake_.SetBody("/v1/accounts/KEY1/transactions.json", 200, R"({"TransactionListResponse":{}})");
        fake_.SetLastTrade("MSFT", 101.25);
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            StoreSettings(options);
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        watch_.reset();
        DesktopEngineRoadTest::TearDown();
    }
    // The settings an earlier run left: the E*Trade application and a sign-in valid until
    // tonight, E*Trade's account data on.
    void StoreSettings(CGlobalOptions& options) {
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
        jov::test::UseFakeETrade(options, fake_);
        options.SetStringOption(433, L"A1/x");
        options.SetStringOption(435, L"AS1");
        SetDoubleOption(438, std::floor(jov::Clock::OleNow()) + 1);
        options.SetLongOption(443, 1);
    }
    bool Shown(const std::string& line, std::chrono::seconds limit) {
        return DesktopEngineRoadTest::Shown(*watch_, line, limit);
    }

    jov::test::FakeETradeServer fake_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(ETradeRoadTest, AccountCommandRenewsAndRefreshesAndFormulasShowTheBrokersValues) {
    // The account command, as the user gives it: the hot key, pressed until the engine (whose
    // hot keys come a little after its icon) has asked for the accounts.
    ASSERT_TRUE(PressAccountKeyUntil([&] { return fake_.Requests("/v1/accounts/KEY1/portfolio.json") > 0; }, 40s))
        << Output();
    EXPECT_GE(fake_.Requests("/oauth/renew_access_token"), 1);
    EXPECT_EQ(fake_.BadSignatures(), 0);

    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovpQuantity(\"84010429\",\"MSFT\",\"ETRADE\")\n");
    watch_->WriteInput("=jovpAccountCash(\"84010429\",\"ETRADE\")\n");
    watch_->WriteInput("=jovpTotalPositions()\n");
    watch_->WriteInput("=jovPrice(\"MSFT\",\"ETRADE\")\n");
    EXPECT_TRUE(Shown("A1\t10", 60s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(Shown("A2\t1250.5", 30s)) << watch_->OutputSoFar();
    EXPECT_TRUE(Shown("A3\t1", 30s)) << watch_->OutputSoFar();
    EXPECT_TRUE(Shown("A4\t101.25", 60s)) << watch_->OutputSoFar() << "\n" << Output();
    fake_.SetLastTrade("MSFT", 102.5);
    EXPECT_TRUE(Shown("A4\t102.5", 60s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_EQ(fake_.BadSignatures(), 0);
}

}  // namespace
