// Interactive Brokers account data as a user meets them: an engine on a virtual desktop with IB
// account data on, a sheet that holds an IB quote (so the workstation connection runs), and a
// fake trading workstation on 127.0.0.1 that holds positions and account values. The account
// hot key (Ctrl+Alt+Shift+Z) begins the refresh; jovsheet then answers the position formulas of
// IB with the workstation's values.

#include <chrono>
#include <memory>
#include <string>

#include "engine/providers/ib/ib_settings.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/fake_tws_server.h"

namespace {

using jov::test::FakeTwsServer;
using jov::test::ProgramProcess;
using jov::test::TwsFields;
using namespace std::chrono_literals;

class IBAccountRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        tws_.SetReplier([](const TwsFields& request) {
            FakeTwsServer::Reply reply;
            if (request[0] == "49") reply.messages = {{"49", "1", "1766050000"}};  // the keep-alive probe
            if (request[0] == "1" && request.size() > 4 && request[4] == "IBM")
                reply.messages = {{"1", "6", request[2], "4", "141.25", "100", "0"}};
            return reply;
        });
        tws_.SetAccountData({{"DU1234567", "IBM", "STK", "SMART", "USD", "120", "135.5"},
                             {"DU1234567", "AAPL", "STK", "SMART", "USD", "-10", "190.25"}},
                            {{"DU1234567", "TotalCashValue", "25000.5", "USD"},
                             {"DU1234567", "NetLiquidation", "41000", "USD"}});
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            options.SetLongOption(kOptionIbPort, tws_.Port());
            options.SetLongOption(kOptionIbClientId, 31);
            options.SetLongOption(kOptionIbHistoryClientId, 32);
            options.SetLongOption(kOptionIbAccountData, 1);
        });
    }
    void TearDown() override {
        prices_.reset();
        accounts_.reset();
        DesktopEngineRoadTest::TearDown();
    }

    FakeTwsServer tws_;
    std::unique_ptr<ProgramProcess> prices_;
    std::unique_ptr<ProgramProcess> accounts_;
};

TEST_F(IBAccountRoadTest, AccountCommandFillsTheIBPositionFormulasFromTheWorkstation) {
    // The sheet's IB quote brings the workstation connection up.
    prices_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(prices_->Started());
    prices_->WriteInput("=jovPrice(\"IBM\",\"IB\")\n");
    ASSERT_TRUE(Shown(*prices_, "A1\t141.25", 60s)) << prices_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(tws_.RequestsOf("61").empty());  // no account data before the user asks

    // The account command, as the user gives it, until the workstation has been asked.
    ASSERT_TRUE(PressAccountKeyUntil([&] { return !tws_.RequestsOf("62").empty(); }, 40s)) << Output();
    // Both answers ended: the streams are cancelled as the refresh finishes.
    ASSERT_TRUE(tws_.WaitForRequest("63", 1, 20s)) << Output();

    accounts_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(accounts_->Started());
    accounts_->WriteInput("=jovpQuantity(\"DU1234567\",\"IBM[SMART,STK,USD]\",\"IB\")\n");
    accounts_->WriteInput("=jovpPurchasePrice(\"DU1234567\",\"IBM[SMART,STK,USD]\",\"IB\")\n");
    accounts_->WriteInput("=jovpQuantity(\"DU1234567\",\"AAPL[SMART,STK,USD]\",\"IB\")\n");
    accounts_->WriteInput("=jovpAccountCash(\"DU1234567\",\"IB\")\n");
    EXPECT_TRUE(Shown(*accounts_, "A1\t120", 60s)) << accounts_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(Shown(*accounts_, "A2\t135.5", 30s)) << accounts_->OutputSoFar();
    EXPECT_TRUE(Shown(*accounts_, "A3\t-10", 30s)) << accounts_->OutputSoFar();
    EXPECT_TRUE(Shown(*accounts_, "A4\t25000.5", 30s)) << accounts_->OutputSoFar();
    // The engine asked for nothing but data: no order or account-update message went out.
    for (const TwsFields& request : tws_.Requests())
        EXPECT_TRUE(request[0] != "3" && request[0] != "4" && request[0] != "6") << request[0];
}

}  // namespace
