// Every Schwab formula family as a user types it into `jovsheet --watch`, against a fake Schwab
// on 127.0.0.1 that answers in the shapes of Schwab's published Trader API and Market Data
// API documentation and its Streamer Guide (tests/data/schwab): the polled quote with its
// fundamentals, daily, weekly and monthly candles, the option chain the updater stores, the
// streamed level-one quote and its intraday ring backfilled from minute candles, and, after the
// account hot key, the accounts, balances and positions of the `jovp` formulas. Each cell is
// checked against the value in the answer. A symbol whose quote and option chain Schwab refuses
// still shows its candles, and each refusal is one line of the source's log.

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/broker_sign_ins.h"
#include "tests/integration/conformance_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FakeWebSocketServer;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ReadTestData;
using namespace std::chrono_literals;

std::string SchwabData(const std::string& file) { return ReadTestData("schwab/" + file); }
HttpAnswer Documented(const std::string& file) { return jov::test::DocumentedAnswer("schwab/" + file); }
// The requests a daily price history of IBM makes besides the candles, which the fake refuses.
const std::vector<std::string> kRefusedSideRequests = {
    "/marketdata/v1/quotes?symbols=IBM",
    "/marketdata/v1/expirationchain?symbol=IBM",
    "/marketdata/v1/chains?symbol=IBM&contractType=CALL",
    "/marketdata/v1/chains?symbol=IBM&contractType=PUT",
};
// One line of a file of one message a line.
std::string LineOf(const std::string& text, int index) {
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

class SchwabConformanceRoadTest : public jov::test::ConformanceRoadTest {
  protected:
    SchwabConformanceRoadTest() : api_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        std::string preference = SchwabData("user_preference_documented.json");
        preference.replace(preference.find("STREAMER_URL"), 12, streamer_.Url("/ws"));
        api_.Route("/v1/oauth/token", Documented("oauth_token.json"));
        api_.Route("/trader/v1/userPreference", HttpAnswer::Text(200, preference));
        api_.Route("/trader/v1/accounts", Documented("accounts_documented.json"));
        api_.Route("/trader/v1/accounts/accountNumbers", Documented("account_numbers_documented.json"));
        api_.SetFallback([](const HttpRequestSeen& request) {
            const std::string& target = request.target;
            // IBM's quote and option chain fail: its candles answer all the same.
            for (const std::string& refusedTarget : kRefusedSideRequests)
                if (target.rfind(refusedTarget, 0) == 0) {
                    HttpAnswer refused = Documented("error_500.json");
                    refused.status = 500;
                    return refused;
                }
            if (request.Path() == "/marketdata/v1/quotes") return Documented("quotes.json");
            if (request.Path() == "/marketdata/v1/expirationchain") return Documented("expirationchain.json");
            if (request.Path() == "/marketdata/v1/chains")
                return Documented(target.find("contractType=PUT") != std::string::npos ? "chains_puts.json"
                                                                                       : "chains_calls.json");
            if (request.Path().rfind("/trader/v1/accounts/", 0) == 0) return HttpAnswer::Text(200, "[]");
            if (request.Path() != "/marketdata/v1/pricehistory")
                return HttpAnswer::Text(404, R"({"errors":[]})");
            for (const char* frequency : {"minute", "weekly", "monthly"})
                if (target.find(std::string("frequencyType=") + frequency) != std::string::npos)
                    return Documented(std::string("pricehistory_") + frequency + ".json");
            return Documented("pricehistory_daily.json");
        });
        const std::string messages = SchwabData("streamer_messages.jsonl");
        streamer_.SetOnMessage([messages](FakeWebSocketServer::ConnectionId, const std::string& text) {
            if (text.find(R"("command":"LOGIN")") == std::string::npos)
                return FakeWebSocketServer::Reply::Messages({});
            return FakeWebSocketServer::Reply::Messages({LineOf(messages, 0)});
        });
        StartEngineAndWatch([&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kCaBundle,
                                    CString(jov::test::TestPki().caFile.string().c_str()));
            jov::test::StoreSchwabSignIn(options, api_.BaseUrl());
            options.SetLongOption(429, 1);  // account data
            options.SetLongOption(228, 1);  // the Schwab updater stores the option chains
            // One-minute intraday bars: a streamed quote's ring is backfilled from minute candles.
            options.SetLongOption(29, 1);
        });
    }
    bool Subscribed() const {
        for (const std::string& frame : streamer_.Received())
            if (frame.find(R"("command":"SUBS")") != std::string::npos &&
                frame.find(R"("keys":"AAPL")") != std::string::npos)
                return true;
        return false;
    }
    std::string Diagnosis() const { return ConformanceRoadTest::Diagnosis(api_); }

    jov::test::FakeHttpServer api_;
    FakeWebSocketServer streamer_;
};

TEST_F(SchwabConformanceRoadTest, EveryFormulaFamilyShowsTheDocumentedAnswer) {
    // Prices, changes and ratios keep four decimals, as the quote record stores Schwab's. The trade
    // time 1644854683408 is 2022-02-14 11:04:43.408 US Eastern; BAC's dividend dates are the
    // days of its fundamental's date texts. Day numbers: 45377 is 2024-03-26, 45376 the week of
    // 2024-03-25, 45352 March 2024; 44582 the expiry 2022-01-21.
    const FormulaTable market({
        // Get Quotes: the AAPL and BAC entries.
        {R"(=jovPrice("AAPL","SCHWAB"))", "168.405"},
        {R"(=jovName("AAPL","SCHWAB"))", "Apple Inc"},
        {R"(=jovExchange("AAPL","SCHWAB"))", "NASDAQ"},
        {R"(=jovCusip("AAPL","SCHWAB"))", "037833100"},
        {R"(=jovSecurityType("AAPL","SCHWAB"))", "EQUITY"},
        {R"(=jovBid("AAPL","SCHWAB"))", "168.4"},
        {R"(=jovAsk("AAPL","SCHWAB"))", "168.41"},
        {R"(=jovBidSize("AAPL","SCHWAB"))", "400"},
        {R"(=jovAskSize("AAPL","SCHWAB"))", "400"},
        {R"(=jovLastSize("AAPL","SCHWAB"))", "200"},
        {R"(=jovVolume("AAPL","SCHWAB"))", "22361159"},
        {R"(=jovOpen("AAPL","SCHWAB"))", "167.37"},
        {R"(=jovHigh("AAPL","SCHWAB"))", "169"},
        {R"(=jovLow("AAPL","SCHWAB"))", "167.09"},
        {R"(=jovPreviousClose("AAPL","SCHWAB"))", "177.57"},
        {R"(=jovChange("AAPL","SCHWAB"))", "-9.165"},
        {R"(=jovChangePercent("AAPL","SCHWAB"))", "-5.1613"},
        {R"(=jov52WeekHigh("AAPL","SCHWAB"))", "169"},
        {R"(=jov52WeekLow("AAPL","SCHWAB"))", "1.1"},
        {R"(=jovMark("AAPL","SCHWAB"))", "168.405"},
        {R"(=jovTradeTime("AAPL","SCHWAB"))", "44606.4616135185"},
        {R"(=jovMarketHoursLast("AAPL","SCHWAB"))", "168.405"},
        {R"(=jovMarketHoursLastSize("AAPL","SCHWAB"))", "2"},
        {R"(=jovPricePerEarnings("AAPL","SCHWAB"))", "1.1"},
        {R"(=jovAverageVolume10("AAPL","SCHWAB"))", "1"},
        {R"(=jovName("BAC","SCHWAB"))", "Bank Of America Corp"},
        {R"(=jovPricePerEarnings("BAC","SCHWAB"))", "13.5013"},
        {R"(=jovEarningsPerShare("BAC","SCHWAB"))", "2.996"},
        {R"(=jovDividendRate("BAC","SCHWAB"))", "0.75"},
        {R"(=jovDividendAmount("BAC","SCHWAB"))", "0.75"},
        {R"(=jovYield("BAC","SCHWAB"))", "1.77"},
        {R"(=jovExDividendDate("BAC","SCHWAB"))", "44441"},
        {R"(=jovDividendPayDate("BAC","SCHWAB"))", "44463"},
        {R"(=jovDividendDeclaredDate("BAC","SCHWAB"))", "44398"},
        {R"(=jovDividendNextExDate("BAC","SCHWAB"))", "44557"},
        // Get PriceHistory: daily, weekly and monthly candles.
        {R"(=jovhClose("AAPL",45377,"SCHWAB"))", "169.71"},
        {R"(=jovhOpen("AAPL",45378,"SCHWAB"))", "170.41"},
        {R"(=jovhClose("IBM",45377,"SCHWAB"))", "169.71"},
        {R"(=jovhHigh("AAPL",45378,"SCHWAB"))", "173.6"},
        {R"(=jovhLow("AAPL",45379,"SCHWAB"))", "170.51"},
        {R"(=jovhVolume("AAPL",45379,"SCHWAB"))", "65672690"},
        {R"(=jovhName("AAPL","SCHWAB"))", "Apple Inc"},
        {R"(=jovhwClose("AAPL",45376,"SCHWAB"))", "171.48"},
        {R"(=jovhwHigh("AAPL",45369,"SCHWAB"))", "178.67"},
        {R"(=jovhmClose("AAPL",45352,"SCHWAB"))", "171.48"},
        {R"(=jovhmLow("AAPL",45323,"SCHWAB"))", "179.25"},
        // Get Option Expiration Chain and Get Option Chain (a contract by its strike in
        // hundredths, 0 for the call and 1 for the put).
        {R"(=jovhOptionDateDate("AAPL",44585,"SCHWAB"))", "44582"},
        {R"(=jovhOptionDateCallVolume("AAPL",44582,"SCHWAB"))", "42450"},
        {R"(=jovhOptionDatePutVolume("AAPL",44582,"SCHWAB"))", "13900"},
        {R"(=jovhOptionDateCallOpenInterest("AAPL",44582,"SCHWAB"))", "76200"},
        {R"(=jovhOptionBid("AAPL",44582,17000,0,"SCHWAB"))", "4.25"},
        {R"(=jovhOptionDelta("AAPL",44582,17000,0,"SCHWAB"))", "0.61"},
        {R"(=jovhOptionOpenInterest("AAPL",44582,17500,0,"SCHWAB"))", "45000"},
        {R"(=jovhOptionAsk("AAPL",44582,17500,1,"SCHWAB"))", "4.85"},
    });
    EXPECT_EQ(market.TypeAndWait(*watch_, 120s), "") << Diagnosis();

    // The streamed quote: the Streamer Guide's LEVELONE_EQUITIES data, once subscribed.
    const FormulaTable stream(
        {
            {R"(=jovPrice("AAPL","SCHWAB2"))", "189.72"},
            {R"(=jovBid("AAPL","SCHWAB2"))", "189.7"},
            {R"(=jovAsk("AAPL","SCHWAB2"))", "189.74"},
            {R"(=jovBidSize("AAPL","SCHWAB2"))", "3"},
            {R"(=jovAskSize("AAPL","SCHWAB2"))", "6"},
            {R"(=jovVolume("AAPL","SCHWAB2"))", "41282294"},
            {R"(=jovLastSize("AAPL","SCHWAB2"))", "100"},
            {R"(=jovHigh("AAPL","SCHWAB2"))", "190.81"},
            {R"(=jovLow("AAPL","SCHWAB2"))", "189.18"},
            {R"(=jovPreviousClose("AAPL","SCHWAB2"))", "189.84"},
            {R"(=jovOpen("AAPL","SCHWAB2"))", "189.51"},
            {R"(=jovChange("AAPL","SCHWAB2"))", "-0.12"},
            {R"(=jov52WeekHigh("AAPL","SCHWAB2"))", "199.62"},
            {R"(=jov52WeekLow("AAPL","SCHWAB2"))", "164.08"},
        },
        market.NextCell());
    stream.TypeInto(*watch_);
    ASSERT_TRUE(jov::test::WaitFor([&] { return Subscribed(); }, 60s)) << Diagnosis();
    streamer_.Broadcast(LineOf(SchwabData("streamer_messages.jsonl"), 1));
    EXPECT_EQ(stream.WaitForAll(*watch_, 60s), "") << Diagnosis();

    // The streamed quote's intraday ring, backfilled from the documented minute candles: the
    // newest day's candles (the oldest day of a backfill is left out), the newest last.
    const FormulaTable intraday(
        {
            {R"(=jovIntraPrice("AAPL",0,"SCHWAB2"))", "176.32"},
            {R"(=jovIntraOpen("AAPL",0,"SCHWAB2"))", "176.3"},
            {R"(=jovIntraHigh("AAPL",0,"SCHWAB2"))", "176.5"},
            {R"(=jovIntraLow("AAPL",0,"SCHWAB2"))", "176.3"},
            {R"(=jovIntraPrice("AAPL",-4,"SCHWAB2"))", "176.25"},
        },
        stream.NextCell());
    EXPECT_EQ(intraday.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // Account data: the hot key refreshes it, then the accounts and their balances and positions.
    ASSERT_TRUE(PressAccountKeyUntil([&] { return Asked(api_, "/trader/v1/accounts?"); }, 40s))
        << Diagnosis();
    const FormulaTable accounts(
        {
            {R"(=jovpNoOfAccounts("SCHWAB"))", "2"},
            {R"(=jovpAccountType("11112222","SCHWAB"))", "MARGIN"},
            {R"(=jovpQuantity("11112222","MSFT","SCHWAB"))", "10"},
            {R"(=jovpPurchasePrice("11112222","AAPL","SCHWAB"))", "152.4"},
            {R"(=jovpQuantity("11112222","AAPL","SCHWAB"))", "12.5"},
            {R"(=jovpCost("11112222","MSFT","SCHWAB"))", "3000"},
            {R"(=jovpAccountBuyingPower("11112222","SCHWAB"))", "4000.75"},
            {R"(=jovpAccountDayTradingBuyingPower("11112222","SCHWAB"))", "8001.5"},
            {R"(=jovpAccountMaintenanceRequirement("11112222","SCHWAB"))", "1250"},
            {R"(=jovpAccountCash("11112222","SCHWAB"))", "1250.5"},
            {R"(=jovpAccountCash("33334444","SCHWAB"))", "10"},
        },
        intraday.NextCell());
    EXPECT_EQ(accounts.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // The candles were asked by frequency type from local midnight of the first of a month, without
    // extended hours; every request but the token's carried the refreshed access token.
    bool askedDaily = false;
    for (const auto& request : api_.Requests()) {
        const std::string& target = request.target;
        if (request.Path() == "/marketdata/v1/pricehistory" &&
            target.find("frequencyType=daily") != std::string::npos) {
            askedDaily = true;
            EXPECT_NE(target.find("&periodType=year&frequencyType=daily&startDate="), std::string::npos)
                << target;
            EXPECT_NE(target.find("&needExtendedHoursData=false"), std::string::npos) << target;
            EXPECT_EQ(target.find("&frequency="), std::string::npos) << target;
            const std::time_t start =
                static_cast<std::time_t>(std::stoll(target.substr(target.find("startDate=") + 10)) / 1000);
            std::tm local{};
            localtime_r(&start, &local);
            EXPECT_EQ(local.tm_mday, 1) << target;
            EXPECT_EQ(local.tm_hour, 0) << target;
        }
        if (request.Path() != "/v1/oauth/token") {
            EXPECT_EQ(request.Header("Authorization"), "Bearer ACC2") << target;
        }
    }
    EXPECT_TRUE(askedDaily);
    EXPECT_EQ(Output().find("ACC2"), std::string::npos) << "no token reaches the log";
    // IBM's failed side requests are each one line of the source's log.
    for (const std::string& refusedTarget : kRefusedSideRequests)
        ExpectEachRefusalLogged(api_, "SCHWAB history", refusedTarget);
}

}  // namespace
