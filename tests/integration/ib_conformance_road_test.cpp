// Every Interactive Brokers formula family as a user types it into `jovsheet --watch`, against a
// fake trading workstation on 127.0.0.1 that sends the messages of IB's published TWS API
// reference (tests/data/ib): the ticks of a live quote and its contract details, daily, weekly
// and monthly bars, the quote's intraday ring backfilled from one-minute bars, and, after the
// account hot key, the positions and account values of the `jovp` formulas. Each cell is checked
// against the value the workstation sent.

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "engine/providers/ib/ib_settings.h"
#include "tests/integration/conformance_road_test.h"
#include "tests/support/peers/fake_tws_server.h"

namespace {

using jov::test::FakeTwsServer;
using jov::test::FormulaTable;
using jov::test::ReadTestData;
using jov::test::TwsFields;
using namespace std::chrono_literals;

// The messages of a file of tests/data/ib, "{id}" made the request's id.
std::vector<TwsFields> Messages(const std::string& file, const std::string& id) {
    std::vector<TwsFields> messages;
    std::istringstream lines(ReadTestData("ib/" + file));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        TwsFields fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell == "{id}" ? id : cell);
        messages.push_back(fields);
    }
    return messages;
}

// The bars file of a historical request by its bar size.
std::string BarsFile(const std::string& barSize) {
    if (barSize == "1W") return "bars_weekly.tsv";
    if (barSize == "1 month") return "bars_monthly.tsv";
    if (barSize == "1 min") return "bars_one_minute.tsv";
    return "bars_daily.tsv";
}

class IBConformanceRoadTest : public jov::test::ConformanceRoadTest {
  protected:
    void SetUp() override {
        tws_.SetReplier([](const TwsFields& request) {
            FakeTwsServer::Reply reply;
            if (request[0] == "49") reply.messages = {{"49", "1", "1766050000"}};  // the keep-alive probe
            if (request.size() < 5) return reply;
            if (request[0] == "9" && request[4] == "IBM")
                reply.messages = Messages("contract_details.tsv", request[2]);
            if (request[0] == "1" && request[4] == "IBM")
                reply.messages = Messages("market_data.tsv", request[2]);
            if (request[0] == "20" && request.size() > 16 && request[3] == "IBM")
                reply.messages = Messages(BarsFile(request[16]), request[1]);
            return reply;
        });
        tws_.SetAccountData({{"DU1234567", "IBM", "STK", "SMART", "USD", "120", "135.5"},
                             {"DU1234567", "AAPL", "STK", "SMART", "USD", "-10", "190.25"}},
                            {{"DU1234567", "AccountType", "INDIVIDUAL", ""},
                             {"DU1234567", "TotalCashValue", "25000.5", "USD"},
                             {"DU1234567", "NetLiquidation", "41000", "USD"},
                             {"DU1234567", "InitMarginReq", "8125.25", "USD"}});
        StartEngineAndWatch([&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            options.SetLongOption(kOptionIbPort, tws_.Port());
            options.SetLongOption(kOptionIbClientId, 31);
            options.SetLongOption(kOptionIbHistoryClientId, 32);
            options.SetLongOption(kOptionIbAccountData, 1);
            // One-minute intraday bars: a quote's ring is backfilled from one-minute bars.
            options.SetLongOption(29, 1);
        });
    }
    std::string Diagnosis() const {
        std::string seen;
        for (const TwsFields& request : tws_.Requests()) {
            for (const std::string& field : request) seen += field + "|";
            seen += "\n";
        }
        return "workstation requests:\n" + seen + "jovsheet:\n" + watch_->OutputSoFar() + "\nengine:\n" +
               Output();
    }

    FakeTwsServer tws_;
};

TEST_F(IBConformanceRoadTest, EveryFormulaFamilyShowsTheWorkstationsMessages) {
    // Day numbers: 45377 is 2024-03-26, 45369 and 45376 the weeks of 2024-03-18 and 2024-03-25,
    // 45323 and 45352 February and March 2024.
    const FormulaTable market({
        // Top market data: the ticks, and what the quote works out of them.
        {R"(=jovPrice("IBM","IB"))", "141.25"},
        {R"(=jovBid("IBM","IB"))", "141.24"},
        {R"(=jovAsk("IBM","IB"))", "141.27"},
        {R"(=jovBidSize("IBM","IB"))", "300"},
        {R"(=jovAskSize("IBM","IB"))", "500"},
        {R"(=jovLastSize("IBM","IB"))", "100"},
        {R"(=jovHigh("IBM","IB"))", "142.1"},
        {R"(=jovLow("IBM","IB"))", "140.8"},
        {R"(=jovVolume("IBM","IB"))", "23500"},
        {R"(=jovPreviousClose("IBM","IB"))", "140.5"},
        {R"(=jovOpen("IBM","IB"))", "141"},
        {R"(=jov52WeekLow("IBM","IB"))", "120.55"},
        {R"(=jov52WeekHigh("IBM","IB"))", "153.3"},
        {R"(=jovAverageVolume("IBM","IB"))", "41000"},
        {R"(=jovChange("IBM","IB"))", "0.75"},
        {R"(=jovSpread("IBM","IB"))", "0.03"},
        // Contract details.
        {R"(=jovName("IBM","IB"))", "INTL BUSINESS MACHINES CORP"},
        // Historical bars of the workstation's history session.
        {R"(=jovhClose("IBM",45379,"IB"))", "190.96"},
        {R"(=jovhOpen("IBM",45377,"IB"))", "190.1"},
        {R"(=jovhHigh("IBM",45378,"IB"))", "191.9"},
        {R"(=jovhLow("IBM",45379,"IB"))", "190.4"},
        {R"(=jovhVolume("IBM",45378,"IB"))", "33000"},
        {R"(=jovhwClose("IBM",45369,"IB"))", "191.72"},
        {R"(=jovhwHigh("IBM",45376,"IB"))", "192.3"},
        {R"(=jovhmLow("IBM",45323,"IB"))", "182.6"},
        {R"(=jovhmClose("IBM",45352,"IB"))", "190.96"},
    });
    EXPECT_EQ(market.TypeAndWait(*watch_, 90s), "") << Diagnosis();
    // The history session not connected yet when the first bars are asked is no answer without
    // data: no cell says #N/A meanwhile.
    EXPECT_EQ(watch_->OutputSoFar().find("#N/A"), std::string::npos) << Diagnosis();

    // The quote's intraday ring, backfilled from the one-minute bars: the newest bar last.
    const FormulaTable intraday(
        {
            {R"(=jovIntraPrice("IBM",0,"IB"))", "191.35"},
            {R"(=jovIntraOpen("IBM",0,"IB"))", "191.25"},
            {R"(=jovIntraHigh("IBM",0,"IB"))", "191.4"},
            {R"(=jovIntraLow("IBM",0,"IB"))", "191.2"},
            {R"(=jovIntraPrice("IBM",-2,"IB"))", "191"},
        },
        market.NextCell());
    EXPECT_EQ(intraday.TypeAndWait(*watch_, 60s), "") << Diagnosis();
    EXPECT_TRUE(tws_.RequestsOf("61").empty());  // no account data before the user asks

    // The account command, as the user gives it, until the workstation has been asked; both
    // answers end, and the streams are cancelled as the refresh finishes.
    ASSERT_TRUE(PressAccountKeyUntil([&] { return !tws_.RequestsOf("62").empty(); }, 40s)) << Diagnosis();
    ASSERT_TRUE(tws_.WaitForRequest("63", 1, 20s)) << Diagnosis();
    const FormulaTable accounts(
        {
            {R"(=jovpQuantity("DU1234567","IBM[SMART,STK,USD]","IB"))", "120"},
            {R"(=jovpPurchasePrice("DU1234567","IBM[SMART,STK,USD]","IB"))", "135.5"},
            {R"(=jovpQuantity("DU1234567","AAPL[SMART,STK,USD]","IB"))", "-10"},
            {R"(=jovpAccountCash("DU1234567","IB"))", "25000.5"},
            {R"(=jovpAccountMargin("DU1234567","IB"))", "8125.25"},
            {R"(=jovpAccountType("DU1234567","IB"))", "INDIVIDUAL"},
        },
        intraday.NextCell());
    EXPECT_EQ(accounts.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // The quote session with the stored client id on the pinned version, and the history pool's
    // own session; the daily bars over the default five years of trades. The engine asked for
    // nothing but data: no order or account-update message went out.
    EXPECT_EQ(tws_.Offers().at(0), "v176..176 +PACEAPI");
    bool quoteSession = false, historySession = false, dailyBars = false;
    for (const TwsFields& start : tws_.RequestsOf("71")) {
        quoteSession |= start == TwsFields{"71", "2", "31", ""};
        historySession |= start.at(2) == "32";
    }
    for (const TwsFields& request : tws_.RequestsOf("20"))
        dailyBars |= request.at(16) == "1 day" && request.at(17) == "5 Y" && request.at(19) == "TRADES";
    EXPECT_TRUE(quoteSession);
    EXPECT_TRUE(historySession);
    EXPECT_TRUE(dailyBars);
    for (const TwsFields& request : tws_.Requests())
        EXPECT_TRUE(request[0] != "3" && request[0] != "4" && request[0] != "6") << request[0];
}

}  // namespace
