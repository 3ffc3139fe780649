// FMP history downloads against a fake FMP server: chunking, weekly periods from daily rows, the
// day-close rule, the plan of per-symbol fundamentals, insider pages cached today, the limit
// rule of intraday pages and a refused market-capitalisation feed.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/date_helpers.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr const char* kHeader =
    "date,open,high,low,close,adjClose,volume,unadjustedVolume,change,changePercent,vwap,label,"
    "changeOverTime\n";

// A daily row of FMP's CSV answer.
std::string Row(const char* date, double close, double adjusted = 0) {
    char text[200];
    std::snprintf(text, sizeof text, "%s,%g,%g,%g,%g,%g,1000,1000,0,0,%g,x,0\n", date, close - 1, close + 2,
                  close - 2, close, adjusted ? adjusted : close, close);
    return text;
}

std::string Iso(std::int32_t day) { return CString(FormatIsoDay(day)).ToUtf8(); }

class FmpHistoryTest : public ::testing::Test {
  protected:
    FmpHistoryTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        jov::historic::SetHistoricSettings(&historic);
        const std::string url = server.BaseUrl() + "/";
        options.SetStringOption(905, CString(std::wstring(url.begin(), url.end()).c_str()));
        options.SetStringOption(261, L"fmp-key");
        folder = jov::test::TestHome() / "fmp";
        options.SetStringOption(314, CString(folder.wstring().c_str()));
        // Wednesday 2024-04-03, 20:00 UTC.
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 4 / 3) + std::chrono::hours(20));
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
            if (shutdownAtWait && waits.size() == shutdownAtWait) EngineShutdownFlag = true;
        });
        ResetCatalog();
        server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
    }
    ~FmpHistoryTest() override {
        EngineShutdownFlag = false;
        SetShutdownWaitObserver({});
        ResetCatalog();
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    static void ResetCatalog() {
        CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
        for (std::atomic<bool>* flag :
             {&catalog.freePlan, &catalog.historyRefused, &catalog.dividendsRefused, &catalog.splitsRefused,
              &catalog.statementsRefused, &catalog.intradayRefused, &catalog.marketCapRefused})
            *flag = false;
    }
    static std::int32_t Today() { return static_cast<std::int32_t>(std::floor(GetLocalNow())); }
    size_t CountTargets(const std::string& part, size_t skip = 0) const {
        size_t count = 0;
        const auto requests = server.Requests();
        for (size_t i = skip; i < requests.size(); ++i)
            count += requests[i].target.find(part) != std::string::npos;
        return count;
    }

    jov::historic::test::FakeHistoricSettings historic;
    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path folder;
    std::vector<std::chrono::milliseconds> waits;
    size_t shutdownAtWait = 0;
};

TEST_F(FmpHistoryTest, OnlyTheFirstChunkIsLimited) {
    const std::int32_t last = Today();
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(2, L"AAPL", last - 9000, last, nullptr);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].target.find("from=" + Iso(last - 9000) + "&to=" + Iso(last - 5400)),
              std::string::npos)
        << requests[0].target;
    EXPECT_NE(requests[1].target.find("from=" + Iso(last - 5400) + "&to=" + Iso(last)), std::string::npos)
        << requests[1].target;
}

TEST_F(FmpHistoryTest, AnEmptyFirstChunkDoesNotHideTheRest) {
    server.RouteSequence(
        "/api/v3/historical-price-full/YOUNG",
        {HttpAnswer::Text(200, kHeader), HttpAnswer::Text(200, kHeader + Row("2024-03-28", 10))});
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(1, L"YOUNG", Today() - 9000, Today(), nullptr);
    EXPECT_EQ(CountTargets("historical-price-full/YOUNG"), 2u);
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_EQ(client.barSet->BarCount(), 1);
}

// Whatever comes where the CSV bars belong but is none (an error page, garbage, a failed
// transfer) stores nothing: the download fails, to be asked again, and the symbol is not taken
// for one without data.
TEST_F(FmpHistoryTest, AnAnswerThatIsNoCsvFailsTheDownload) {
    HttpAnswer dropped;
    dropped.dropWithoutAnswer = true;
    const HttpAnswer bad[] = {
        HttpAnswer::Text(200, "<!DOCTYPE HTML><html><body>502 Bad Gateway</body></html>"),
        HttpAnswer::Text(200, std::string(600, '\x7f') + "\x01 noise"), dropped};
    for (const HttpAnswer& answer : bad) {
        server.Route("/api/v3/historical-price-full/AAPL", answer);
        CFMPHistoricSimple client;
        client.Open();
        EXPECT_FALSE(client.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr));
        EXPECT_FALSE(client.barSet->InvalidSymbol);
        EXPECT_EQ(client.barSet->BarCount(), 0);
    }
    server.Route("/api/v3/historical-price-full/AAPL",
                 HttpAnswer::Text(200, kHeader + Row("2024-03-28", 10)));
    CFMPHistoricSimple client;
    client.Open();
    EXPECT_TRUE(client.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr));
    EXPECT_EQ(client.barSet->BarCount(), 1);
}

// FMP's own answers that a symbol has no history (the empty object it sends for a symbol it does
// not know, a 404): the download ends regularly with the symbol marked as having no data, asked
// once, so that it is not fetched again and again; an object with members is no such answer.
TEST_F(FmpHistoryTest, AnEmptyObjectOrA404SaysTheSymbolHasNoHistory) {
    struct Case {
        HttpAnswer answer;
        bool noHistory;
    };
    const Case cases[] = {{HttpAnswer::Text(200, "{}"), true},
                          {HttpAnswer::Text(200, " {\r\n  }\n"), true},
                          {HttpAnswer::Text(404, "Not Found"), true},
                          {HttpAnswer::Text(404, "{\"Error Message\": \"not found\"}"), true},
                          {HttpAnswer::Text(200, "{\"symbol\": \"NOPE\"}"), false}};
    for (const Case& one : cases) {
        server.Route("/api/v3/historical-price-full/NOPE", one.answer);
        const size_t before = CountTargets("historical-price-full/NOPE");
        CFMPHistoricSimple client;
        client.Open();
        EXPECT_EQ(client.FetchHistory(1, L"NOPE", Today() - 20, Today(), nullptr), one.noHistory)
            << one.answer.body;
        EXPECT_EQ(client.barSet->InvalidSymbol, one.noHistory) << one.answer.body;
        EXPECT_EQ(CountTargets("historical-price-full/NOPE") - before, 1u) << one.answer.body;
    }
}

TEST_F(FmpHistoryTest, WeeklyPeriodsAfterTheFirstWeek) {
    const std::string weeks[] = {Row("2024-03-11", 10) + Row("2024-03-15", 11),
                                 Row("2024-03-18", 20) + Row("2024-03-20", 25) + Row("2024-03-22", 21),
                                 Row("2024-03-25", 30) + Row("2024-03-28", 31)};
    const std::string twoWeeks = kHeader + weeks[0] + weeks[1];
    const std::string threeWeeks = twoWeeks + weeks[2];
    server.Route("/api/v3/historical-price-full/TWO", HttpAnswer::Text(200, twoWeeks));
    server.Route("/api/v3/historical-price-full/THREE", HttpAnswer::Text(200, threeWeeks));
    CFMPHistoricSimple two;
    two.Open();
    two.FetchHistory(2, L"TWO", Today() - 30, Today(), nullptr);
    EXPECT_EQ(two.barSet->BarCount(), 0);
    CFMPHistoricSimple three;
    three.Open();
    three.FetchHistory(2, L"THREE", Today() - 30, Today(), nullptr);
    ASSERT_EQ(three.barSet->BarCount(), 2);
    // The week of 2024-03-18: Monday's day, the Friday close, the highest high (25 + 2) and the
    // volumes of three days.
    const CHistoricBar& second = *three.barSet->Bars().front();
    EXPECT_EQ(Iso(second.day), "2024-03-18");
    EXPECT_DOUBLE_EQ(second.close, 21);
    EXPECT_DOUBLE_EQ(second.high, 27);
    EXPECT_DOUBLE_EQ(second.volume, 3000);
    EXPECT_DOUBLE_EQ(second.vwap, (20.0 + 25 + 21) / 3);
    EXPECT_EQ(Iso(three.barSet->Bars().back()->day), "2024-03-25");
}

// FMP's answer lists the newest day first: the weeks come out the same as from the oldest first.
TEST_F(FmpHistoryTest, NewestFirstAnswerMakesTheSameWeeks) {
    const std::string newestFirst = kHeader + Row("2024-03-28", 31) + Row("2024-03-25", 30) +
                                    Row("2024-03-22", 21) + Row("2024-03-20", 25) + Row("2024-03-18", 20) +
                                    Row("2024-03-15", 11) + Row("2024-03-11", 10);
    server.Route("/api/v3/historical-price-full/NEWEST", HttpAnswer::Text(200, newestFirst));
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(2, L"NEWEST", Today() - 30, Today(), nullptr);
    ASSERT_EQ(client.barSet->BarCount(), 2);
    const CHistoricBar& week = *client.barSet->Bars().front();
    EXPECT_EQ(Iso(week.day), "2024-03-18");
    EXPECT_DOUBLE_EQ(week.close, 21);
    EXPECT_DOUBLE_EQ(week.high, 27);
    EXPECT_DOUBLE_EQ(week.volume, 3000);
    EXPECT_DOUBLE_EQ(client.barSet->Bars().back()->close, 31);
}

// A side list (dividends, splits, a statement) that FMP answers as not found leaves the daily
// bars of the request; the source's log names the request once.
TEST_F(FmpHistoryTest, SideRequestOfAnUncoveredSymbolKeepsTheBars) {
    options.SetLongOption(349, 1);  // quarterly balance sheets
    server.Route("/api/v3/historical-price-full/AAPL",
                 HttpAnswer::Text(200, kHeader + Row("2024-03-28", 171.5)));
    for (const char* path :
         {"/api/v3/historical-price-full/stock_dividend/AAPL",
          "/api/v3/historical-price-full/stock_split/AAPL", "/api/v3/balance-sheet-statement/AAPL"})
        server.Route(path, HttpAnswer::Text(200, "{\"Error Message\": \"Symbol not found\"}"));
    GetStatusLog(1037)->Clear();
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(1, L"AAPL", Today() - 30, Today(), nullptr);
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_EQ(client.barSet->BarCount(), 1);
    CString log;
    GetStatusLog(1037)->GetText(log);
    for (const wchar_t* line : {L"AAPL Dividends: Symbol Not Found", L"AAPL Splits: Symbol Not Found",
                                L"AAPL BalanceSheetQ: Symbol Not Found"})
        EXPECT_NE(log.Find(line), -1) << CString(line).ToUtf8() << "\n" << log.ToUtf8();
}

TEST_F(FmpHistoryTest, DailyBarsOfTodayFromHalfPastFourAndAdjustment) {
    options.SetLongOption(315, 1);
    server.Route(
        "/api/v3/historical-price-full/AAPL",
        HttpAnswer::Text(200, kHeader + Row("2024-04-02", 200, 100) + Row(Iso(Today()).c_str(), 50)));
    for (const auto& [hour, minute, bars] : {std::tuple{16, 29, 1}, std::tuple{16, 30, 2}}) {
        historic.SetExchangeTimeOfDay(hour, minute);
        CFMPHistoricSimple client;
        client.Open();
        client.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr);
        ASSERT_EQ(client.barSet->BarCount(), bars) << hour << ":" << minute;
        // Raw close 200, adjusted 100: open, high and low halved (hand computation).
        const CHistoricBar& adjusted = *client.barSet->Bars().front();
        EXPECT_DOUBLE_EQ(adjusted.close, 100);
        EXPECT_DOUBLE_EQ(adjusted.open, 199.0 / 2);
        EXPECT_DOUBLE_EQ(adjusted.high, 202.0 / 2);
        EXPECT_DOUBLE_EQ(adjusted.low, 198.0 / 2);
    }
}

TEST_F(FmpHistoryTest, FreePlanSkipsQuarterlyStatementsButGrowthFinancials) {
    options.SetLongOption(401, 0);
    for (std::int32_t id = 349; id <= 372; ++id)
        if (id != 355) options.SetLongOption(id, 1);
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr);
    EXPECT_EQ(CountTargets("/api/v3/profile/AAPL"), 1u);
    EXPECT_EQ(CountTargets("/api/v3/balance-sheet-statement/AAPL?limit"), 1u);
    EXPECT_EQ(CountTargets("/api/v3/financial-growth/AAPL?limit=1000&period=quarter"), 1u);
    size_t quarterly = 0;
    for (const auto& request : server.Requests())
        quarterly += request.target.find("period=quarter") != std::string::npos;
    EXPECT_EQ(quarterly, 1u) << "only growth financials Q";

    // The bundle tells the symbol's statuses which kinds were fetched, by status column.
    EXPECT_EQ(CountTargets("historical-market-capitalization"), 0u);
    ASSERT_TRUE(client.barSet && client.barSet->fmpLists);
    const FundamentalsDoneFlags& done = client.barSet->fmpLists->dataKindsDone;
    const struct {
        size_t column;
        bool fetched;
    } kinds[] = {{1, false} /* market cap: not asked */,
                 {3, false} /* balance sheet Q: free plan */,
                 {4, true} /* balance sheet Y */,
                 {24, true} /* growth financials Q */,
                 {26, true} /* profile */,
                 {27, false} /* insider: not asked */};
    for (const auto& kind : kinds)
        EXPECT_EQ(done[kind.column], kind.fetched) << "status column " << kind.column;
}

TEST_F(FmpHistoryTest, InsiderPagesCachedTodayAreNotAskedAgain) {
    const std::string page(600, ' ');
    server.Route("/api/v4/insider-trading", HttpAnswer::Text(200, "[{\"symbol\":\"AAPL\"}" + page + "]"));
    auto fetch = [] {
        CFMPHistoricSimple client;
        client.Open();
        client.FetchInsiderPages(L"AAPL");
    };
    // Cache files carry the file system's times: the engine's clock stands at the real now.
    jov::Clock::SetFixed(std::chrono::system_clock::now());
    fetch();
    EXPECT_EQ(CountTargets("insider-trading"), 2u);
    fetch();
    EXPECT_EQ(CountTargets("insider-trading"), 2u) << "both pages were written today";
    jov::Clock::Advance(24h);
    fetch();
    EXPECT_EQ(CountTargets("insider-trading"), 4u) << "a page of yesterday is asked again";
}

TEST_F(FmpHistoryTest, IntradayLimitRepliesFollowTheLimitRule) {
    const HttpAnswer limit =
        HttpAnswer::Text(200, "{\"Error Message\": \"Limit Reach . Please upgrade your plan\"}");
    server.Route("/api/v4/historical-price/AAPL/1/minute/2024-01-01/2024-01-03", limit);
    CFMPHistoricSimple client;
    client.Open();
    client.FetchHistory(7, L"AAPL", Today() - 2, Today(), nullptr);
    // The quarter from four days before the start (2024 Q1), first page: eleven sends, a 40 s
    // wait after each of the first ten and after the last; then the next pages.
    EXPECT_EQ(CountTargets("/2024-01-01/2024-01-03"), 11u);
    EXPECT_GT(CountTargets("/2024-01-04/2024-01-06"), 0u);
    ASSERT_EQ(waits.size(), 11u);
    for (auto wait : waits) EXPECT_EQ(wait, 40s);

    // The engine's shutdown ends the waits and the download at once (2024 Q1 is on disk now;
    // the running quarter is asked for).
    server.Route("/api/v4/historical-price/AAPL/1/minute/2024-04-01/2024-04-03", limit);
    waits.clear();
    shutdownAtWait = 3;
    const size_t before = server.RequestCount();
    CFMPHistoricSimple stopping;
    stopping.Open();
    stopping.FetchHistory(7, L"AAPL", Today() - 2, Today(), nullptr);
    EXPECT_EQ(server.RequestCount(), before + 3) << server.Requests().back().target;
    EXPECT_EQ(waits.size(), 3u);
}

TEST_F(FmpHistoryTest, RefusedMarketCapitalisationIsNotAskedAgain) {
    options.SetLongOption(459, 1);
    server.Route("/stable/historical-market-capitalization",
                 HttpAnswer::Text(502, "<html><head><title>502 Bad Gateway</title></head></html>"));
    for (int run = 0; run < 2; ++run) {
        CFMPHistoricSimple client;
        client.Open();
        client.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr);
    }
    EXPECT_EQ(CountTargets("historical-market-capitalization"), 1u);
    EXPECT_TRUE(GetFMPRequestCatalog().marketCapRefused.load());
}

}  // namespace

// A key FMP does not take (401 with its JSON "Error Message") is no history and no page of
// minutes: the download fails with the refusal told, no bar and no quarter file is kept, and
// the next download asks again.
TEST_F(FmpHistoryTest, ARefusedKeyFailsTheDownloadAndIsTold) {
    const HttpAnswer refused = HttpAnswer::Text(401,
                                                "{\n  \"Error Message\": \"Invalid API KEY. Please retry or "
                                                "visit our documentation to create one FREE "
                                                "https://site.financialmodelingprep.com/developer/docs\"\n}");
    server.Route("/api/v3/historical-price-full/AAPL", refused);
    const std::string firstMinutes = "/api/v4/historical-price/AAPL/1/minute/2024-01-01/2024-01-03";
    server.Route(firstMinutes, refused);
    GetStatusLog(1037)->Clear();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        CFMPHistoricSimple daily;
        daily.Open();
        EXPECT_FALSE(daily.FetchHistory(1, L"AAPL", Today() - 20, Today(), nullptr));
        EXPECT_FALSE(daily.barSet->InvalidSymbol);
        EXPECT_EQ(daily.barSet->BarCount(), 0);
        CFMPHistoricSimple minutes;
        minutes.Open();
        EXPECT_FALSE(minutes.FetchHistory(7, L"AAPL", Today() - 2, Today(), nullptr));
        EXPECT_EQ(CountTargets(firstMinutes), static_cast<size_t>(round));
    }
    EXPECT_EQ(CountTargets("historical-price-full/AAPL"), 2u);
    EXPECT_TRUE(waits.empty());
    CString log;
    GetStatusLog(1037)->GetText(log);
    EXPECT_GE(log.Find(L"Request failed (HTTP 401): the API key (setting 261) was not accepted"), 0)
        << log.ToUtf8();
    EXPECT_LT(log.Find(L"unreadable"), 0) << log.ToUtf8();
}
