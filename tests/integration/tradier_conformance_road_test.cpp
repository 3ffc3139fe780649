// Every Tradier formula family as a user types it into `jovsheet --watch`, against a fake Tradier
// on 127.0.0.1 that answers with the examples of Tradier's published API documentation
// (tests/data/tradier): the polled and the streamed quote, daily, weekly and monthly bars, the
// cash dividends and splits, the intraday bars of a streamed quote, the option chain the updater
// stores, and, after the account hot key, the profile, balances and positions of the `jovp`
// formulas. Each cell is checked against the value in the documented answer. A symbol whose
// dividends and corporate actions Tradier refuses still shows its bars, and each refusal is one
// line of the source's log.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/broker_sign_ins.h"
#include "tests/integration/conformance_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ReadTestData;
using namespace std::chrono_literals;

HttpAnswer Documented(const std::string& file) { return jov::test::DocumentedAnswer("tradier/" + file); }

// The requests a daily history fetch makes besides the bars, with their documented answers.
const std::vector<std::pair<std::string, std::string>> kSideRequests = {
    {"/beta/markets/fundamentals/dividends", "dividends.json"},
    {"/beta/markets/fundamentals/corporate_actions", "corporate_actions.json"},
};

class TradierConformanceRoadTest : public jov::test::ConformanceRoadTest {
  protected:
    TradierConformanceRoadTest() : api_(jov::test::FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        api_.Route("/v1/markets/events/session", Documented("events_session.json"));
        api_.Route("/v1/markets/timesales", Documented("timesales.json"));
        api_.Route("/v1/markets/options/lookup", Documented("options_lookup.json"));
        api_.Route("/v1/markets/options/expirations", Documented("options_expirations.json"));
        api_.Route("/v1/markets/options/chains", Documented("options_chain.json"));
        api_.Route("/v1/user/profile", Documented("user_profile.json"));
        for (const char* account : {"VA000001", "VA000002", "VA000003"}) {
            api_.Route(std::string("/v1/accounts/") + account + "/balances",
                       Documented("balances_margin.json"));
            api_.Route(std::string("/v1/accounts/") + account + "/positions", Documented("positions.json"));
            api_.Route(std::string("/v1/accounts/") + account + "/history",
                       HttpAnswer::Text(200, R"({"history":"null"})"));
        }
        api_.SetFallback([](const HttpRequestSeen& request) {
            if (request.Path() == "/v1/markets/quotes") return Documented("quote_aapl.json");
            // IBM's dividends and corporate actions fail: its bars answer all the same.
            for (const auto& [path, file] : kSideRequests)
                if (request.Path() == path)
                    return request.target.find("symbols=IBM") != std::string::npos
                               ? HttpAnswer::Text(500, "Internal Server Error")
                               : Documented(file);
            if (request.Path() != "/v1/markets/history") return HttpAnswer::Text(404, "Resource not found");
            // The bars of the interval asked for, in the documented "history" shape.
            if (request.target.find("interval=weekly") != std::string::npos)
                return Documented("history_weekly.json");
            if (request.target.find("interval=monthly") != std::string::npos)
                return Documented("history_monthly.json");
            return Documented("history_daily.json");
        });
        StartEngineAndWatch([&](CGlobalOptions& options) {
            // No Schwab sign-in window takes a port of the listener meanwhile.
            EXPECT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(jov::options::ids::kCaBundle,
                                    CString(jov::test::TestPki().caFile.string().c_str()));
            jov::test::StoreTradierSignIn(options, api_.BaseUrl(), stream_.Url(""));
            // One-minute intraday bars: a streamed quote's ring is then backfilled from time and sales.
            options.SetLongOption(29, 1);
        });
    }
    bool Subscribed() const {
        for (const std::string& text : stream_.Received())
            if (text.find(R"("symbols":["AAPL"])") != std::string::npos) return true;
        return false;
    }
    std::string Diagnosis() const { return ConformanceRoadTest::Diagnosis(api_); }

    jov::test::FakeHttpServer api_;
    jov::test::FakeWebSocketServer stream_;
};

TEST_F(TradierConformanceRoadTest, EveryFormulaFamilyShowsTheDocumentedAnswer) {
    // Day numbers: 43467 is 2019-01-02, 43472 the week of 2019-01-07, 43466 the month of January
    // 2019; 42325 the ex-date 2015-11-17; 37670 the split of 2003-02-18; 45240 the expiry
    // 2023-11-10. The trade time 1557168406000 is 2019-05-06 14:46:46 US Eastern.
    const FormulaTable market({
        // Get Quotes: the AAPL entry.
        {R"(=jovPrice("AAPL","TRADIER"))", "208.21"},
        {R"(=jovName("AAPL","TRADIER"))", "Apple Inc"},
        {R"(=jovExchange("AAPL","TRADIER"))", "Q"},
        {R"(=jovSecurityType("AAPL","TRADIER"))", "stock"},
        {R"(=jovChange("AAPL","TRADIER"))", "-3.54"},
        {R"(=jovChangePercent("AAPL","TRADIER"))", "-1.68"},
        {R"(=jovVolume("AAPL","TRADIER"))", "25288395"},
        {R"(=jovOpen("AAPL","TRADIER"))", "204.29"},
        {R"(=jovHigh("AAPL","TRADIER"))", "208.71"},
        {R"(=jovLow("AAPL","TRADIER"))", "203.5"},
        {R"(=jovBid("AAPL","TRADIER"))", "208.19"},
        {R"(=jovAsk("AAPL","TRADIER"))", "208.21"},
        {R"(=jovBidSize("AAPL","TRADIER"))", "12"},
        {R"(=jovAskSize("AAPL","TRADIER"))", "1"},
        {R"(=jovBidExchange("AAPL","TRADIER"))", "Q"},
        {R"(=jovAskExchange("AAPL","TRADIER"))", "Y"},
        {R"(=jovAverageVolume("AAPL","TRADIER"))", "27215269"},
        {R"(=jovLastSize("AAPL","TRADIER"))", "100"},
        {R"(=jovPreviousClose("AAPL","TRADIER"))", "211.75"},
        {R"(=jov52WeekHigh("AAPL","TRADIER"))", "233.47"},
        {R"(=jov52WeekLow("AAPL","TRADIER"))", "142"},
        {R"(=jovTradeTime("AAPL","TRADIER"))", "43591.6158101852"},
        {R"(=jovRootOptionSymbols("AAPL","TRADIER"))", "AAPL"},
        // Get Historical Pricing: daily, weekly and monthly bars.
        {R"(=jovhClose("AAPL",43467,"TRADIER"))", "157.92"},
        {R"(=jovhOpen("AAPL",43468,"TRADIER"))", "143.98"},
        {R"(=jovhHigh("AAPL",43469,"TRADIER"))", "148.5499"},
        {R"(=jovhLow("AAPL",43468,"TRADIER"))", "142"},
        {R"(=jovhVolume("AAPL",43469,"TRADIER"))", "58607070"},
        {R"(=jovhClose("IBM",43467,"TRADIER"))", "157.92"},
        {R"(=jovhwClose("AAPL",43472,"TRADIER"))", "152.29"},
        {R"(=jovhwVolume("AAPL",43465,"TRADIER"))", "186959002"},
        {R"(=jovhmClose("AAPL",43466,"TRADIER"))", "166.44"},
        {R"(=jovhmHigh("AAPL",43435,"TRADIER"))", "184.94"},
        // Get Dividends: the newest of the three cash dividends, then the oldest.
        {R"(=jovhDividendDate("AAPL",-1,"TRADIER"))", "42325"},
        {R"(=jovhDividendAmount("AAPL",-1,"TRADIER"))", "0.36"},
        {R"(=jovhDividendPaidDate("AAPL",-1,"TRADIER"))", "42348"},
        {R"(=jovhDividendRecordDate("AAPL",-1,"TRADIER"))", "42327"},
        {R"(=jovhDividendDeclaredDate("AAPL",-1,"TRADIER"))", "42262"},
        {R"(=jovhDividendType("AAPL",-1,"TRADIER"))", "CD"},
        {R"(=jovhDividendAmount("AAPL",-3,"TRADIER"))", "0.13"},
        // Get Corporate Action Information: the splits keyed by their ex-dates.
        {R"(=jovhSplitDate("AAPL",-1,"TRADIER"))", "37670"},
        {R"(=jovhSplitFactor("AAPL",-1,"TRADIER"))", "2"},
        {R"(=jovhSplitFactor("AAPL",-7,"TRADIER"))", "1.5"},
        {R"(=jovhSplitReason("AAPL",-1,"TRADIER"))", "SS"},
        // Get an option's expiration dates and Get an option chain.
        {R"(=jovhOptionDateDate("AAPL",45250,"TRADIER"))", "45247"},
        {R"(=jovhOptionDateCount("AAPL",45240,"TRADIER"))", "3"},
        {R"(=jovhOptionDatePutOpenInterest("AAPL",45240,"TRADIER"))", "10"},
        // A contract by its strike in hundredths, 0 for the call and 1 for the put.
        {R"(=jovhOptionBid("AAPL",45240,1600,0,"TRADIER"))", "10.85"},
        {R"(=jovhOptionAsk("AAPL",45240,1600,0,"TRADIER"))", "11"},
        {R"(=jovhOptionContractName("AAPL",45240,1600,0,"TRADIER"))", "VXX190517C00016000"},
        {R"(=jovhOptionContractName("AAPL",45240,1700,1,"TRADIER"))", "VXX190517P00017000"},
        {R"(=jovhOptionAsk("AAPL",45240,1700,1,"TRADIER"))", "0.01"},
        {R"(=jovhOptionOpenInterest("AAPL",45240,1600,1,"TRADIER"))", "10"},
    });
    EXPECT_EQ(market.TypeAndWait(*watch_, 120s), "") << Diagnosis();

    // The streamed quote: the documented summary, quote and trade payloads, once subscribed.
    const FormulaTable stream(
        {
            {R"(=jovPrice("AAPL","TRADIER2"))", "281.85"},
            {R"(=jovLastSize("AAPL","TRADIER2"))", "100"},
            {R"(=jovVolume("AAPL","TRADIER2"))", "27978993"},
            {R"(=jovBid("AAPL","TRADIER2"))", "281.84"},
            {R"(=jovBidSize("AAPL","TRADIER2"))", "60"},
            {R"(=jovBidExchange("AAPL","TRADIER2"))", "M"},
            {R"(=jovAsk("AAPL","TRADIER2"))", "281.85"},
            {R"(=jovAskSize("AAPL","TRADIER2"))", "6"},
            {R"(=jovAskExchange("AAPL","TRADIER2"))", "Z"},
            {R"(=jovOpen("AAPL","TRADIER2"))", "282.42"},
            {R"(=jovHigh("AAPL","TRADIER2"))", "283.49"},
            {R"(=jovLow("AAPL","TRADIER2"))", "281.07"},
            {R"(=jovPreviousClose("AAPL","TRADIER2"))", "288.1"},
            {R"(=jovChange("AAPL","TRADIER2"))", "-6.25"},
        },
        market.NextCell());
    stream.TypeInto(*watch_);
    ASSERT_TRUE(jov::test::WaitFor([&] { return Subscribed(); }, 60s)) << Diagnosis();
    const std::string events = ReadTestData("tradier/stream_events.jsonl");
    for (std::size_t at = 0; at < events.size();) {
        const std::size_t end = events.find('\n', at);
        stream_.Broadcast(events.substr(at, end - at));
        at = end == std::string::npos ? events.size() : end + 1;
    }
    EXPECT_EQ(stream.WaitForAll(*watch_, 60s), "") << Diagnosis();

    // The streamed quote's intraday ring, backfilled from Get Time and Sales: the newest bar last.
    const FormulaTable intraday(
        {
            {R"(=jovIntraPrice("AAPL",0,"TRADIER2"))", "200.2"},
            {R"(=jovIntraOpen("AAPL",0,"TRADIER2"))", "200.51"},
            {R"(=jovIntraHigh("AAPL",0,"TRADIER2"))", "200.75"},
            {R"(=jovIntraLow("AAPL",0,"TRADIER2"))", "200.14"},
            {R"(=jovIntraPrice("AAPL",-1,"TRADIER2"))", "200.49"},
            {R"(=jovIntraPrice("AAPL",-2,"TRADIER2"))", "200.1154"},
        },
        stream.NextCell());
    EXPECT_EQ(intraday.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // Account data: the hot key refreshes it, then the documented profile, balances and positions.
    ASSERT_TRUE(PressAccountKeyUntil([&] { return Asked(api_, "/v1/accounts/VA000003/positions"); }, 40s))
        << Diagnosis();
    const FormulaTable accounts(
        {
            {R"(=jovpNoOfAccounts("TRADIER"))", "3"},
            {R"(=jovpNoOfPositions("VA000001","TRADIER"))", "7"},
            {R"(=jovpQuantity("VA000001","IBM","TRADIER"))", "13"},
            {R"(=jovpCost("VA000001","IBM","TRADIER"))", "1772.54"},
            {R"(=jovpPurchasePrice("VA000001","MSFT","TRADIER"))", "112.88"},
            {R"(=jovpAccountCash("VA000002","TRADIER"))", "6363.86"},
            {R"(=jovpAccountType("VA000001","TRADIER"))", "margin"},
        },
        intraday.NextCell());
    EXPECT_EQ(accounts.TypeAndWait(*watch_, 60s), "") << Diagnosis();

    // What was asked: the daily, weekly and monthly bars from the first of a month, the
    // dividends and corporate actions of the daily request, every expiry's chain with greeks, and
    // the streamed quote's one-minute time and sales. Every request carried the stored token, and
    // no token reached the engine's output.
    for (const char* interval : {"daily", "weekly", "monthly"})
        EXPECT_TRUE(
            Asked(api_, std::string("/v1/markets/history?symbol=AAPL&interval=") + interval + "&start="))
            << interval;
    EXPECT_TRUE(Asked(api_, "/beta/markets/fundamentals/dividends?symbols=AAPL"));
    EXPECT_TRUE(Asked(api_, "/beta/markets/fundamentals/corporate_actions?symbols=AAPL"));
    for (const char* expiry : {"2023-11-10", "2023-11-17", "2023-12-29"})
        EXPECT_TRUE(Asked(api_, std::string("/v1/markets/options/chains?symbol=AAPL&expiration=") + expiry +
                                    "&greeks=true"));
    EXPECT_TRUE(Asked(api_, "/v1/markets/timesales?symbol=AAPL&interval=1min&session_filter=all&start="));
    for (const auto& request : api_.Requests())
        EXPECT_EQ(request.Header("Authorization"), "Bearer AT1") << request.target;
    EXPECT_EQ(Output().find("AT1"), std::string::npos);
    EXPECT_EQ(Output().find("VA000001"), std::string::npos);
    // IBM's failed side requests are each one line of the source's log.
    for (const auto& [path, file] : kSideRequests)
        ExpectEachRefusalLogged(api_, "TRADIER history", path + "?symbols=IBM");
}

}  // namespace
