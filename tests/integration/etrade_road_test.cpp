// The E*Trade road: an engine on a virtual desktop with an E*Trade sign-in stored by an earlier
// run (valid until tonight) and E*Trade's account data switched on, against a fake E*Trade on
// 127.0.0.1 that answers in the models of E*Trade's published API documentation
// (tests/data/etrade). The account hot key (Ctrl+Alt+Shift+Z) has the engine renew the sign-in
// and refresh the accounts; the quote formulas on ETRADE then show the documented quote, the
// position formulas the documented accounts, balances and portfolio, and a quote formula follows
// the fake's last trade.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/integration/conformance_road_test.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FormulaTable;
using jov::test::ReadTestData;
using namespace std::chrono_literals;

std::string ETradeData(const std::string& file) { return ReadTestData("etrade/" + file); }

class ETradeRoadTest : public jov::test::ConformanceRoadTest {
  protected:
    void SetUp() override {
        // The documented answer's QuoteData entry, in whatever batch the poll asks GOOG.
        const std::string answer = ETradeData("quote_goog.json");
        const std::size_t list = answer.find('[', answer.find("\"QuoteData\"")) + 1;
        fake_.SetQuoteEntry("GOOG", answer.substr(list, answer.rfind(']') - list));
        fake_.SetBody("/v1/accounts/list.json", 200, ETradeData("account_list.json"));
        fake_.SetBody("/v1/accounts/JIdOIAcSpwR1Jva7RQBraQ/balance.json", 200,
                      ETradeData("balance_margin.json"));
        fake_.SetBody("/v1/accounts/kFDwOQ9kA7IqzqiOlZyvHg/balance.json", 200,
                      ETradeData("balance_cash.json"));
        fake_.SetBody("/v1/accounts/JIdOIAcSpwR1Jva7RQBraQ/portfolio.json", 200,
                      ETradeData("portfolio.json"));
        fake_.SetBody("/v1/accounts/kFDwOQ9kA7IqzqiOlZyvHg/portfolio.json", 204, "");
        for (const char* key : {"JIdOIAcSpwR1Jva7RQBraQ", "kFDwOQ9kA7IqzqiOlZyvHg"})
            fake_.SetBody(std::string("/v1/accounts/") + key + "/transactions.json", 200,
                          ETradeData("transactions_empty.json"));
        fake_.SetLastTrade("MSFT", 101.25);
        StartEngineAndWatch([&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(jov::options::ids::kCaBundle,
                                    CString(jov::test::TestPki().caFile.string().c_str()));
            jov::test::UseFakeETrade(options, fake_);
            // An earlier run's sign-in, valid until tonight; account data on.
            options.SetStringOption(433, L"A1/x");
            options.SetStringOption(435, L"AS1");
            SetDoubleOption(438, std::floor(jov::Clock::OleNow()) + 1);
            options.SetLongOption(443, 1);
        });
    }
    std::string Diagnosis() const { return ConformanceRoadTest::Diagnosis(fake_.server); }

    jov::test::FakeETradeServer fake_;
};

TEST_F(ETradeRoadTest, QuoteAndAccountFormulasShowTheDocumentedAnswersAndTheQuoteMoves) {
    // The account command, as the user gives it: the hot key, pressed until the engine (whose
    // hot keys come a little after its icon) has asked for the portfolio. Its renewal of the
    // stored sign-in also opens the quote polls.
    ASSERT_TRUE(PressAccountKeyUntil(
        [&] { return fake_.Requests("/v1/accounts/JIdOIAcSpwR1Jva7RQBraQ/portfolio.json") > 0; }, 40s))
        << Diagnosis();
    EXPECT_GE(fake_.Requests("/oauth/renew_access_token"), 1);

    // The quote's times are epoch seconds made exchange time: 1529522220 is 2018-06-20 15:17:00
    // US Eastern, the 52-week high's 1529438400 2018-06-19 16:00:00.
    const FormulaTable quote({
        {R"(=jovPrice("GOOG","ETRADE"))", "1175.74"},
        {R"(=jovName("GOOG","ETRADE"))", "ALPHABET INC CAP STK CL C"},
        {R"(=jovExchange("GOOG","ETRADE"))", "NSDQ"},
        {R"(=jovSecurityType("GOOG","ETRADE"))", "EQ"},
        {R"(=jovChange("GOOG","ETRADE"))", "7.68"},
        {R"(=jovChangePercent("GOOG","ETRADE"))", "0.66"},
        {R"(=jovOpen("GOOG","ETRADE"))", "1179.2"},
        {R"(=jovHigh("GOOG","ETRADE"))", "1186.2856"},
        {R"(=jovLow("GOOG","ETRADE"))", "1171.76"},
        {R"(=jov52WeekHigh("GOOG","ETRADE"))", "1186.89"},
        {R"(=jov52WeekLow("GOOG","ETRADE"))", "894.79"},
        {R"(=jovBid("GOOG","ETRADE"))", "1175.29"},
        {R"(=jovAsk("GOOG","ETRADE"))", "1175.79"},
        {R"(=jovBidSize("GOOG","ETRADE"))", "100"},
        {R"(=jovAskSize("GOOG","ETRADE"))", "100"},
        {R"(=jovVolume("GOOG","ETRADE"))", "1167544"},
        {R"(=jovAverageVolume("GOOG","ETRADE"))", "1582343"},
        {R"(=jovPreviousDaysVolume("GOOG","ETRADE"))", "1620058"},
        {R"(=jovPreviousClose("GOOG","ETRADE"))", "1168.06"},
        {R"(=jovSharesOutstanding("GOOG","ETRADE"))", "348052600"},
        {R"(=jovBeta("GOOG","ETRADE"))", "1.4"},
        {R"(=jovPricePerEarnings("GOOG","ETRADE"))", "49.8958"},
        {R"(=jovEarningsPerShare("GOOG","ETRADE"))", "23.5639"},
        {R"(=jovTradeTime("GOOG","ETRADE"))", "43271.6368055556"},
        {R"(=jovBidTime("GOOG","ETRADE"))", "43271.6368055556"},
        {R"(=jov52WeekHighDate("GOOG","ETRADE"))", "43270.6666666667"},
    });
    EXPECT_EQ(quote.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    const FormulaTable accounts(
        {
            {R"(=jovpNoOfAccounts("ETRADE"))", "2"},
            {R"(=jovpQuantity("84010429","MSFT","ETRADE"))", "10"},
            {R"(=jovpPurchasePrice("84010429","GOOG","ETRADE"))", "1100"},
            {R"(=jovpCost("84010429","MSFT","ETRADE"))", "3004.95"},
            {R"(=jovpAccountCash("84010429","ETRADE"))", "1250.5"},
            {R"(=jovpAccountCash("84010430","ETRADE"))", "310.25"},
            {R"(=jovpTotalPositions())", "2"},
        },
        quote.NextCell());
    EXPECT_EQ(accounts.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // A quote formula on ETRADE follows the last trade of the next poll.
    const FormulaTable moving({{R"(=jovPrice("MSFT","ETRADE"))", "101.25"}}, accounts.NextCell());
    EXPECT_EQ(moving.TypeAndWait(*watch_, 60s), "") << Diagnosis();
    fake_.SetLastTrade("MSFT", 102.5);
    const FormulaTable moved({{R"(=jovPrice("MSFT","ETRADE"))", "102.5"}}, accounts.NextCell());
    EXPECT_EQ(moved.WaitForAll(*watch_, 60s), "") << Diagnosis();
    EXPECT_EQ(fake_.BadSignatures(), 0);
}

}  // namespace
