// The Stockwatch connection against a fake Stockwatch server over HTTPS: the market-day load of
// the switched-on exchanges (downloads, files on disk, files recorded as loaded, the daily
// limit), the latest complete market day, and a symbol's history. Day serials: 2024-01-05 is
// 45296, a Friday.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/providers/stockwatch/stockwatch_historic_simple.h"
#include "engine/providers/stockwatch/threads/data_connection_stockwatch.h"
#include "engine/providers/stockwatch/threads/stockwatch_sources.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;

constexpr const char* kPassword = "s3cr&t pw";
constexpr std::int32_t kFriday = 45296;  // 2024-01-05

// The query value of a key ("" when absent).
std::string QueryValue(const std::string& target, const std::string& key) {
    const size_t at = target.find(key + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + key.size() + 1;
    return target.substr(start, target.find('&', start) - start);
}

// A day file as the provider sends it: its header line and one line per symbol.
std::string DayReply(const std::string& exchange, const std::string& date) {
    return "Symbol,Date,Exchange,Open,High,Low,Close,Change,Volume,Trades\r\n"
           "ABC," +
           date + "," + exchange + ",1.5,1.7,1.4,1.6,0.1,12000,37\r\n";
}

class StockwatchConnectionTest : public jov::historic::test::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        RegisterStockwatchSources();
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string()));
        options.SetStringOption(jov::options::ids::kStockwatchHost, CString(server.BaseUrl()));
        options.SetStringOption(89, CString((jov::test::TestHome() / "stockwatch").wstring()) + L"/");
        options.SetStringOption(103, L"user@example");
        options.SetStringOption(104, CString(kPassword));
        options.SetLongOption(105, 1);
        options.SetLongOption(106, 0);
        for (std::int32_t sourceId : {1007, 1008}) GetStatusLog(sourceId)->Clear();
        server.SetFallback([this](const HttpRequestSeen& request) {
            const std::string date = QueryValue(request.target, "date");
            const std::string exchange = QueryValue(request.target, "ex");
            seen.push_back(exchange + date);
            const auto limit = limitDays.find(date);
            if (limit != limitDays.end())
                return HttpAnswer::Text(200, "Your daily usage limit has been exceeded");
            return HttpAnswer::Text(200, DayReply(exchange, date.substr(0, 4) + "-" + date.substr(4, 2) +
                                                                "-" + date.substr(6, 2)));
        });
        // Saturday 6 January 2024 at noon UTC, exchange time as local time.
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 1 / 6) + std::chrono::hours(12));
    }
    void TearDown() override {
        SetGlobalOptions(nullptr);
        ManagerTest::TearDown();
    }

    // One market-day retrieval of the source into its database; the connection's result.
    bool LoadMarketDays(std::int32_t sourceId) {
        if (!manager) {
            manager = std::make_unique<CHistDBManager>(settings_);
            manager->SetFixedListMode(true);
            manager->Init(sourceId);
        }
        thread.SetMarketDayContext(manager.get());
        thread.StartRetrieval(sourceId, nullptr);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(sourceId, &thread);
        EXPECT_NE(dynamic_cast<CDataConnectionStockWatchHistoric*>(connection.get()), nullptr);
        return connection && connection->RetrieveHistory();
    }
    CString Log(std::int32_t sourceId) const { return LogOf(sourceId); }

    jov::test::FakeHttpServer server{jov::test::FakeHttpServer::Scheme::Https};
    CGlobalOptions options;
    jov::historic::test::FakeHistoricSettings clockSettings;
    std::unique_ptr<CHistDBManager> manager;
    CMsgThreadBase thread;  // never started: the retrieval runs on the test's thread
    std::vector<std::string> seen;
    std::map<std::string, bool> limitDays;
};

TEST_F(StockwatchConnectionTest, TheLatestCompleteMarketDaySkipsTheWeekend) {
    struct Case {
        int day;  // of January 2024
        int hour;
        std::int32_t expected;
    };
    // Saturday and Sunday give Friday; Monday before 16:30 exchange time Friday, after it Monday;
    // a Tuesday morning gives Monday.
    for (const Case& c : {Case{6, 12, kFriday}, Case{7, 12, kFriday}, Case{8, 10, kFriday},
                          Case{8, 17, kFriday + 3}, Case{9, 9, kFriday + 3}}) {
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 1 / c.day) +
                             std::chrono::hours(c.hour));
        clockSettings.SetExchangeTimeOfDay(c.hour, 0);
        EXPECT_EQ(CDataConnectionStockWatchHistoric::LatestCompleteMarketDay(), c.expected)
            << c.day << " " << c.hour;
    }
}

TEST_F(StockwatchConnectionTest, TwoMarketDaysOfEachSwitchedOnExchangeInLetterOrder) {
    options.SetLongOption(99, 1);  // T
    options.SetLongOption(90, 1);  // C
    EXPECT_TRUE(LoadMarketDays(1008));
    // C first, then T; Friday, then Thursday.
    EXPECT_EQ(seen, (std::vector<std::string>{"C20240105", "C20240104", "T20240105", "T20240104"}));
    EXPECT_TRUE(manager->HasStatusRow(L"SWC2024-01-05.csv"));
    EXPECT_TRUE(manager->HasStatusRow(L"SWT2024-01-04.csv"));
    EXPECT_EQ(manager->GetMarketDayCount(), 2);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"ABC", 10000, kFriday), 1.6);
    EXPECT_TRUE(std::filesystem::exists(jov::test::TestHome() / "stockwatch" / "T" / "SWT2024-01-05.csv"));
    const CString log = Log(1008);
    EXPECT_NE(log.Find(L"Handle MultiDay Data for Exchange CSE (Ca) (C)"), -1) << log.ToUtf8();
    EXPECT_NE(log.Find(L"Retrieve: SWT2024-01-04.csv"), -1);
    EXPECT_LT(log.Find(L"End processing for Exchange CSE (Ca) (C)"),
              log.Find(L"Handle MultiDay Data for Exchange TSX (Ca) (T)"));
    // The password travels in the query, encoded, and never into the log.
    EXPECT_EQ(QueryValue(server.Requests().front().target, "pw"), "s3cr%26t%20pw");
    EXPECT_EQ(log.Find(CString(kPassword)), -1);
    EXPECT_EQ(log.Find(L"s3cr"), -1);

    // A second run: recorded days are not fetched again; a file on disk but not recorded is
    // loaded without a download.
    seen.clear();
    options.SetLongOption(90, 0);
    options.SetLongOption(105, 2);
    const auto wednesday = jov::test::TestHome() / "stockwatch" / "T" / "SWT2024-01-03.csv";
    std::ofstream(wednesday) << "JOV    2024-01-06\r\n" << DayReply("T", "2024-01-03");
    GetStatusLog(1008)->Clear();
    EXPECT_TRUE(LoadMarketDays(1008));
    EXPECT_TRUE(seen.empty());
    const CString again = Log(1008);
    EXPECT_NE(again.Find(L"Already Loaded:SWT2024-01-05.csv"), -1) << again.ToUtf8();
    EXPECT_NE(again.Find(L"Loaded:SWT2024-01-03.csv"), -1);
    EXPECT_TRUE(manager->HasStatusRow(L"SWT2024-01-03.csv"));
}

TEST_F(StockwatchConnectionTest, TheDailyLimitEndsTheLoadAndStopsTheNextRetrieval) {
    options.SetLongOption(102, 1);  // Z
    limitDays["20240104"] = true;
    EXPECT_FALSE(LoadMarketDays(1007));
    EXPECT_EQ(seen, (std::vector<std::string>{"Z20240105", "Z20240104"}));
    EXPECT_EQ(options.GetLongOption(106), 1);
    EXPECT_NE(Log(1007).Find(L"Stockwatch: Your daily usage limit has been exceeded..."), -1);
    EXPECT_NE(Log(1007).Find(L"Connection Failed, Try Again:SWZ2024-01-04.csv"), -1);

    seen.clear();
    EXPECT_FALSE(LoadMarketDays(1007));
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(Log(1007).Find(L"Stockwatch Daily Limit Exceeded - not processed."), -1);
    EXPECT_EQ(thread.GetRetrieval()->statusText, CString(L"NO CONNECT"));
}

TEST_F(StockwatchConnectionTest, AReplyThatNeverSavesIsTriedThreeTimes) {
    options.SetLongOption(97, 1);  // Q
    server.SetFallback([this](const HttpRequestSeen& request) {
        seen.push_back(QueryValue(request.target, "date"));
        return HttpAnswer::Text(200, "");  // nothing to save, no limit
    });
    EXPECT_TRUE(LoadMarketDays(1007));
    EXPECT_EQ(seen.size(), 6u);  // two days, three tries each
    EXPECT_EQ(options.GetLongOption(106), 0);
}

// A server's error page for a day (a busy Stockwatch's 503) is told and kept nowhere: neither the
// file nor its record, so that the next run asks for the day again; it is no sign of a bad login.
TEST_F(StockwatchConnectionTest, ARefusedDayIsToldKeptNowhereAndAskedAgainAtTheNextRun) {
    options.SetLongOption(102, 1);  // Z
    const std::string errorPage =
        "<!DOCTYPE HTML>\r\n<html><head><title>503 Service Unavailable</title></head>\r\n"
        "<body><h1>Service Unavailable</h1><p>The server is busy; try again later.</p></body></html>\r\n";
    server.SetFallback([&](const HttpRequestSeen& request) {
        const std::string date = QueryValue(request.target, "date");
        seen.push_back(date);
        if (date == "20240104") return HttpAnswer::Text(503, errorPage, {{"Content-Type", "text/html"}});
        return HttpAnswer::Text(
            200, DayReply("Z", date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2)));
    });
    EXPECT_TRUE(LoadMarketDays(1007));
    const CString log = Log(1007);
    EXPECT_NE(log.Find(L"Request failed (HTTP 503)"), -1) << log.ToUtf8();
    EXPECT_EQ(log.Find(L"Problem with ID"), -1) << log.ToUtf8();
    EXPECT_EQ(options.GetLongOption(106), 0);
    const auto folder = jov::test::TestHome() / "stockwatch" / "Z";
    EXPECT_FALSE(std::filesystem::exists(folder / "SWZ2024-01-04.csv"));
    EXPECT_FALSE(manager->HasStatusRow(L"SWZ2024-01-04.csv"));
    EXPECT_TRUE(manager->HasStatusRow(L"SWZ2024-01-05.csv"));

    seen.clear();
    server.SetFallback([&](const HttpRequestSeen& request) {
        seen.push_back(QueryValue(request.target, "date"));
        return HttpAnswer::Text(200, DayReply("Z", "2024-01-04"));
    });
    EXPECT_TRUE(LoadMarketDays(1007));
    EXPECT_EQ(seen, std::vector<std::string>{"20240104"});
    EXPECT_TRUE(manager->HasStatusRow(L"SWZ2024-01-04.csv"));
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"ABC", 10000, kFriday - 1), 1.6);
}

TEST_F(StockwatchConnectionTest, WithoutSettingsNothingIsAsked) {
    options.SetLongOption(105, 0);
    options.SetLongOption(99, 1);
    EXPECT_FALSE(LoadMarketDays(1008));
    EXPECT_NE(Log(1008).Find(L"Not flagged for market day data"), -1);
    options.SetLongOption(105, 1);
    options.SetLongOption(99, 0);
    EXPECT_FALSE(LoadMarketDays(1008));
    EXPECT_NE(Log(1008).Find(L"No Exchanges flagged for market day data"), -1);
    options.SetStringOption(104, L"");
    EXPECT_FALSE(LoadMarketDays(1008));
    EXPECT_NE(Log(1008).Find(L"No Stockwatch password"), -1);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(StockwatchConnectionTest, ShortRepliesAreStatusTextsAndLongerOnesData) {
    const std::string limit = "Sorry: usage limit has been exceeded";
    struct Case {
        std::string body;
        bool saved;
        std::int32_t retrieveStatus;
    };
    for (const Case& c : {Case{limit + std::string(69 - limit.size(), '.'), false, 1},
                          Case{limit + std::string(70 - limit.size(), '.'), true, 0},
                          Case{"<!DOCTYPE HTML><html>" + std::string(60, ' ') + "</html>", false, 1}}) {
        options.SetLongOption(106, 0);
        server.SetFallback([&](const HttpRequestSeen&) { return HttpAnswer::Text(200, c.body); });
        CStockwatchHistoricSimple client;
        client.loginId = L"user";
        client.password = L"pw";
        client.exchangeCode = L"T";
        client.sourceId = 1008;
        ASSERT_TRUE(client.Open());
        ASSERT_TRUE(client.RequestMarketDay(kFriday));
        EXPECT_EQ(client.SaveReply(L"SWT2024-01-05.csv"), c.saved) << c.body.size();
        EXPECT_EQ(client.savedPath.IsEmpty(), !c.saved);
        EXPECT_EQ(options.GetLongOption(106), c.retrieveStatus) << c.body.size();
    }
}

TEST_F(StockwatchConnectionTest, ASymbolKeepsItsFinalBars) {
    clockSettings.SetExchangeTimeOfDay(12, 0);
    server.SetFallback([this](const HttpRequestSeen& request) {
        seen.push_back(request.target);
        return HttpAnswer::Text(200,
                                "Symbol,Date,Exchange,Open,High,Low,Close,Change,Volume,Trades\r\n"
                                "ABC,2024-01-04,T,1.5,1.7,1.4,1.6,0.1,12000,37\r\n"
                                "ABC,2024-01-05,T,1.6,1.8,1.5,1.7,0.1,13000,38\r\n"
                                "ABC,2024-01-06,T,1.7,1.9,1.6,1.8,0.1,14000,39\r\n");
    });
    const HistoricSymbolState state(L'D', L"ABC", 1008);
    thread.StartRetrieval(1008, &state);
    std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(1008, &thread);
    EXPECT_TRUE(connection->RetrieveHistory());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(QueryValue(seen[0], "region"), "C");
    EXPECT_EQ(QueryValue(seen[0], "symbol"), "ABC");
    CHistoricBarSet* bars = thread.GetRetrieval()->barSet.get();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->BarCount(), 2);  // Saturday's line is not final
    EXPECT_DOUBLE_EQ(bars->Bars().back()->close, 1.7);
    EXPECT_EQ(Log(1008).Find(CString(kPassword)), -1);
}

}  // namespace
