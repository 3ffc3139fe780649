// The EODHD updater against a fake EODHD server on 127.0.0.1: its database, the token state,
// the start-up jobs with their once-a-day rules, the queued-symbol stores and the stop rules
// of its thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/table_base.h"
#include "engine/historic/bars/updater_symbol_queue.h"
#include "engine/options/global_options.h"
#include "engine/options/network_options_bridge.h"
#include "engine/providers/eodhd/data/tests/eodhd_test_support.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/updaters/eodhd_cache_json.h"
#include "engine/updaters/eodhd_thread.h"
#include "platform/win/clock.h"
#include "platform/win/handle.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;

std::string ReadData(const char* name) { return jov::eodhd::test::ReadFixture(name); }

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

int Occurrences(const CString& text, const wchar_t* what) {
    int count = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++count;
    return count;
}

// The 23 tables of the EODHD database, in creation order.
const wchar_t* const kTables[] = {L"EODHDMaster",
                                  L"EODHDSymbols",
                                  L"EODHDEarnings",
                                  L"EODHDEarnings_Y",
                                  L"EODHDEarnings_Trend",
                                  L"BalanceSheet_Q",
                                  L"BalanceSheet_Y",
                                  L"IncomeStatement_Q",
                                  L"IncomeStatement_Y",
                                  L"CashFlow_Q",
                                  L"CashFlow_Y",
                                  L"Summary",
                                  L"HistStats",
                                  L"EODHDOther",
                                  L"ShortInterest",
                                  L"OptionDate",
                                  L"OptionSymbols",
                                  L"Constituents",
                                  L"Constituents_Historic",
                                  L"Bulk_Historic",
                                  L"Dividends",
                                  L"InsiderTransactions",
                                  L"MarketCap"};

class EODHDUpdaterTest : public ::testing::Test {
  protected:
    EODHDUpdaterTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(904, Wide(server.BaseUrl() + "/"));
        options.SetStringOption(260, L"secret-token");
        options.SetLongOption(262, 1);
        const auto data = jov::test::TestHome() / "data";
        std::filesystem::create_directories(data);
        options.SetStringOption(22, CString((data.wstring() + L"/").c_str()));
        eodhdFolder = jov::test::TestHome() / "eodhd";
        options.SetStringOption(289, CString(eodhdFolder.wstring().c_str()));
        // The cache files' ages count from their real write times: the clock starts at now.
        jov::Clock::ResetToReal();
        start = jov::Clock::UtcNow();
        jov::Clock::SetFixed(start);
        CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
        catalog.StartupJobsDone = false;
        catalog.HistoricalsClosed = false;
        catalog.BulkHistoricDone = false;
        catalog.HistoricRefused = false;
        for (CEODHDDataExchange* exchange : catalog.GetExchangeList())
            exchange->m_nEnabled = exchange->m_strCode == L"US" ? 1 : 0;
        for (int log : {16, 1031}) GetStatusLog(log)->Clear();
        server.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        server.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        server.Route("/api/exchange-symbol-list/US",
                     HttpAnswer::Text(200, ReadData("exchange_symbols_us.json")));
    }
    ~EODHDUpdaterTest() override {
        updater.reset();
        GetEODHDRequestCatalog().StartupJobsDone = false;
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    static CString Log(int id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }
    size_t Requests(const std::string& path) const {
        size_t count = 0;
        for (const auto& request : server.Requests())
            if (request.target.substr(0, request.target.find('?')) == path) ++count;
        return count;
    }
    // A pass that opens the database, then one that runs the jobs.
    void OpenAndPass() {
        updater->RunPass();
        updater->RunPass();
    }
    void AdvanceDays(int days) {
        jov::Clock::SetFixed(start + std::chrono::days(days));
        GetEODHDRequestCatalog().StartupJobsDone = false;  // as after a restart of the engine
    }
    std::int64_t Count(const std::string& sql) {
        auto cursor = updater->Table(L"EODHDMaster")->GetOwner()->RunSql(Wide(sql));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    // A cache file as the request class writes it.
    void WriteCache(const std::string& relative, const std::string& answer) {
        const auto path = eodhdFolder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "JOV    2024-04-03\n" << answer;
    }

    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path eodhdFolder;
    jov::Clock::time_point start;
    std::unique_ptr<CEODHDThread> updater = std::make_unique<CEODHDThread>();
};

TEST_F(EODHDUpdaterTest, OpeningPassCreatesTheTwentyThreeTables) {
    updater->RunPass();
    for (const wchar_t* table : kTables) EXPECT_NE(updater->Table(table), nullptr) << CString(table).ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(jov::test::TestHome() / "data" / "h2_eodhd2.jov2db1"));
    EXPECT_EQ(Occurrences(Log(1031), L"Initialize EODHD"), 1);
    EXPECT_EQ(server.RequestCount(), 0u);  // the opening pass runs no job
}

TEST_F(EODHDUpdaterTest, WithoutTokenOneNoTokenLineAndNoRequest) {
    options.SetLongOption(262, 0);
    OpenAndPass();
    updater->RunPass();
    EXPECT_EQ(Occurrences(Log(16), L"No Token"), 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(GetEODHDRequestCatalog().StartupJobsDone.load());
}

TEST_F(EODHDUpdaterTest, StartupJobsLoadAccountExchangesAndSymbols) {
    OpenAndPass();
    const CString log = Log(16);
    EXPECT_EQ(Occurrences(log, L"EODHD Message Count: 1234 of 100000 (commercial)"), 1) << log.ToUtf8();
    EXPECT_EQ(Occurrences(log, L"Retrieve Symbols: US"), 1);
    EXPECT_EQ(Occurrences(log, L"Symbols Loaded (Add "), 1) << log.ToUtf8();
    EXPECT_TRUE(GetEODHDRequestCatalog().StartupJobsDone.load());
    EXPECT_EQ(Requests("/api/user/"), 1u);
    EXPECT_EQ(Requests("/api/exchanges-list/"), 1u);
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 1u);
    // The token travels in the request only: no log line and no file name carries it.
    EXPECT_LT(log.Find(L"secret-token"), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(eodhdFolder))
        EXPECT_EQ(entry.path().string().find("secret-token"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDSymbols WHERE fldSymbolKey = 'JNJ.US' AND "
                    "fldName = 'Johnson & Johnson' AND fldExchange = 'NYSE'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDSymbols WHERE fldSymbolKey = 'AAPL.US'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDMaster WHERE KeyCode = 'EXCH_US'"), 1);
}

TEST_F(EODHDUpdaterTest, SymbolListsOncePerDayAndExchangeListEveryFiveDays) {
    OpenAndPass();
    // Same day, engine restarted: the symbol list is up to date and the exchange list fresh.
    AdvanceDays(0);
    updater->RunPass();
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 1u);
    EXPECT_EQ(Requests("/api/exchanges-list/"), 1u);
    EXPECT_GE(Occurrences(Log(16), L"Symbols Up To Date"), 1);
    // Next day: one symbol-list request; the exchange list is 1 day old.
    AdvanceDays(1);
    updater->RunPass();
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 2u);
    EXPECT_EQ(Requests("/api/exchanges-list/"), 1u);
    // Five days after it was written the exchange list is asked for again.
    AdvanceDays(5);
    updater->RunPass();
    EXPECT_EQ(Requests("/api/exchanges-list/"), 2u);
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 3u);
}

TEST_F(EODHDUpdaterTest, SymbolListWrittenTodayIsLoadedWithoutRequest) {
    WriteCache("Symbols/EODHD__Exchange_US.json",
               R"([{"Code":"ZZZ","Name":"Zed Corp"},{"Code":"NON","Name":""}])");
    OpenAndPass();
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDSymbols WHERE fldSymbolKey = 'ZZZ.US'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDSymbols WHERE fldSymbolKey = 'NON.US'"), 0);  // no name
    EXPECT_EQ(Occurrences(Log(16), L"Symbols Loaded (Add 1, Update 0, Processed 2 Records)"), 1)
        << Log(16).ToUtf8();
}

TEST_F(EODHDUpdaterTest, StopDuringStartupLeavesStartupNotDone) {
    updater->RunPass();
    std::thread stopper([&] { updater->RequestStop(); });  // sleeps one period; it may not quit yet
    stopper.join();
    updater->RunPass();
    EXPECT_FALSE(GetEODHDRequestCatalog().StartupJobsDone.load());
    EXPECT_EQ(Requests("/api/exchange-symbol-list/US"), 0u);
}

// An option chain of one expiry with `calls` calls and `puts` puts, strikes 100, 105, ...
std::string OptionChain(int calls, int puts) {
    auto contracts = [](int count, const char* type) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const int strike = 100 + 5 * i;
            list += std::string(i ? "," : "") + R"({"contractName":"TEST250117)" + type[0] +
                    std::to_string(strike) + R"(","type":")" + type +
                    R"(","expirationDate":"2025-01-17","strike":)" + std::to_string(strike) +
                    R"(,"volume":)" + std::to_string(10 + i) + R"(,"openInterest":)" +
                    std::to_string(100 + i) + "}";
        }
        return list;
    };
    return R"({"code":"TEST","exchange":"US","lastTradeDate":"2024-03-15","lastTradePrice":120,"data":[)"
           R"({"expirationDate":"2025-01-17","options":{"CALL":[)" +
           contracts(calls, "CALL") + R"(],"PUT":[)" + contracts(puts, "PUT") + "]}}]}";
}

TEST_F(EODHDUpdaterTest, QueuedSymbolStoresFundamentalsAndEveryOptionContract) {
    options.SetLongOption(262, 0);  // no network work: only the queue
    options.SetLongOption(292, 1);
    options.SetLongOption(290, 1);
    WriteCache("US/Fundamentals/EODHD_Fundamentals_TEST.US.json", ReadData("fundamentals_test_us.json"));
    WriteCache("US/Options/EODHD_Options_TEST.US.json", OptionChain(10, 8));
    updater->RunPass();
    ASSERT_TRUE(QueueSymbolForUpdater(1031, L"TEST.US"));  // the history download's hand-over
    updater->RunPass();
    EXPECT_EQ(updater->QueuedSymbolCount(), 0u);
    EXPECT_EQ(Occurrences(Log(16), L"Updating TEST.US"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Summary WHERE sSymbol = 'TEST.US'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats WHERE fld_String_Symbol = 'TEST.US'"), 1);
    EXPECT_GT(Count("SELECT COUNT(*) FROM BalanceSheet_Q WHERE fldSymbolKey = 'TEST.US'"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM BalanceSheet_Y WHERE fldSymbolKey = 'TEST.US'"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM EODHDEarnings WHERE fldSymbolKey = 'TEST.US'"), 0);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM EODHDSymbols WHERE fldSymbolKey = 'TEST.US' AND fldStatus = 'Retrieved'"),
        1);
    // Every contract on its strike's row: 10 call sides and 8 put sides, none dropped.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OptionSymbols WHERE fldSymbolKey = 'TEST.US'"), 10);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OptionSymbols WHERE Call_ContractName <> ''"), 10);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OptionSymbols WHERE Put_ContractName <> ''"), 8);
}

TEST_F(EODHDUpdaterTest, PutsWithoutCallsAreStoredToo) {
    options.SetLongOption(262, 0);
    options.SetLongOption(290, 1);
    WriteCache("US/Options/EODHD_Options_TEST.US.json", OptionChain(0, 3));
    updater->RunPass();
    updater->QueueSymbol(L"TEST.US");
    updater->RunPass();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OptionSymbols WHERE Put_ContractName <> ''"), 3);
}

TEST_F(EODHDUpdaterTest, QueuedSymbolsWithoutLoadsOrFilesAreTakenOffTheQueue) {
    options.SetLongOption(262, 0);
    options.SetLongOption(292, 0);
    options.SetLongOption(290, 0);
    WriteCache("US/Fundamentals/EODHD_Fundamentals_TEST.US.json", ReadData("fundamentals_test_us.json"));
    updater->RunPass();
    // A symbol that is no file name at all, and one without an exchange: nothing is read.
    for (const wchar_t* symbol : {L"TEST.US", L"../../etc", L"NOEXCHANGE"}) updater->QueueSymbol(symbol);
    options.SetLongOption(292, 1);
    updater->RunPass();
    EXPECT_EQ(updater->QueuedSymbolCount(), 0u);
    EXPECT_EQ(Occurrences(Log(16), L"Updating "), 3);
    EXPECT_EQ(Occurrences(Log(16), L"Load: "), 1);  // TEST.US only
}

TEST_F(EODHDUpdaterTest, CacheFilesAreFoundByTheSymbolsExchangeFolder) {
    const struct {
        const wchar_t* symbol;
        const char* file;  // where the request class writes it; null: never read
    } cases[] = {
        {L"TEST.US", "US/Fundamentals/EODHD_Fundamentals_TEST.US.json"},
        {L"NOPOINT", "Fundamentals/EODHD_Fundamentals_NOPOINT.json"},       // no exchange folder
        {L".LEADING", "Fundamentals/EODHD_Fundamentals_.LEADING.json"},     // a first '.' is no exchange
        {L"BRK/B.US", "US/Fundamentals/EODHD_Fundamentals_BRK~B.US.json"},  // '/' written as '~'
        {L"X.U/S", nullptr},                                                // the exchange would be a path
    };
    for (const auto& c : cases) {
        if (c.file) WriteCache(c.file, R"({"General":{"Code":"X"}})");
        CJsonDocument document;
        EXPECT_EQ(LoadEODHDCacheJson(c.symbol, c.symbol, GetEODHDRequestCatalog().Fundamentals, document),
                  c.file != nullptr)
            << CString(c.symbol).ToUtf8();
    }
    // A file without its header line, or with text that is no JSON, loads nothing.
    std::ofstream(eodhdFolder / "US/Fundamentals/EODHD_Fundamentals_BAD.US.json") << "not json";
    CJsonDocument document;
    EXPECT_FALSE(LoadEODHDCacheJson(L"BAD.US", L"BAD.US", GetEODHDRequestCatalog().Fundamentals, document));
}

// The bulk answer of an exchange's day: one element of that day's date.
HttpAnswer BulkDay(const jov::test::HttpRequestSeen& request) {
    const size_t at = request.target.find("date=");
    const std::string date = at == std::string::npos ? "" : request.target.substr(at + 5, 10);
    return HttpAnswer::Text(200, R"([{"code":"AAA","exchange_short_name":"US","date":")" + date +
                                     R"(","open":1,"high":2,"low":0.5,"close":1.5,"adjusted_close":1.5,)"
                                     R"("volume":1000000,"name":"Aaa Corp","type":"Common Stock"}])");
}

// A fixture whose server answers the bulk requests with `bulk` (the rest as before).
class EODHDBulkTest : public EODHDUpdaterTest {
  protected:
    void AnswerBulk(std::function<HttpAnswer(const jov::test::HttpRequestSeen&)> bulk) {
        options.SetLongOption(296, 1);
        server.SetFallback([bulk](const jov::test::HttpRequestSeen& request) {
            if (request.target.rfind("/api/eod-bulk-last-day/US?", 0) == 0) return bulk(request);
            return HttpAnswer::Text(200, "[]");
        });
    }
    // A new engine run: a new updater and the job not yet run.
    void Restart() {
        updater = std::make_unique<CEODHDThread>();
        GetEODHDRequestCatalog().BulkHistoricDone = false;
        OpenAndPass();
    }
    static std::int32_t Today() { return static_cast<std::int32_t>(std::floor(GetLocalNow())); }
    size_t BulkRequests() const { return Requests("/api/eod-bulk-last-day/US"); }
};

TEST_F(EODHDBulkTest, FiveDaysBeforeTodayOnceEachAndNeverAgain) {
    AnswerBulk(BulkDay);
    OpenAndPass();
    EXPECT_EQ(BulkRequests(), 5u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Bulk_Historic WHERE fld_Symbol = 'AAA.US'"), 5);
    for (int back = 1; back <= 5; ++back)
        EXPECT_TRUE(server.SawTargetContaining("date=" + CString(FormatIsoDay(Today() - back)).ToUtf8()));
    // Asked twice by the period window, and a day to come: nothing more is fetched.
    updater->RequestBulkDate(Today() - 1);
    updater->RequestBulkDate(Today() - 1);
    updater->RequestBulkDate(Today() + 3);
    updater->RunPass();
    EXPECT_EQ(BulkRequests(), 5u);
    EXPECT_EQ(updater->TakeBulkHistoricDate(), 0);  // the future day was never queued
    // The next engine run finds every pair recorded.
    Restart();
    EXPECT_EQ(BulkRequests(), 5u);
}

TEST_F(EODHDBulkTest, ForbiddenStopsTheDownloads) {
    AnswerBulk([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "Forbidden"); });
    OpenAndPass();
    EXPECT_EQ(BulkRequests(), 1u);
    EXPECT_TRUE(GetEODHDRequestCatalog().HistoricRefused.load());
}

TEST_F(EODHDBulkTest, FailedDownloadWithoutFileIsAskedAgainAtTheNextStart) {
    AnswerBulk([](const jov::test::HttpRequestSeen&) {
        return HttpAnswer::Text(
            502, "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body></body></html>");
    });
    OpenAndPass();
    EXPECT_EQ(BulkRequests(), 5u);
    Restart();
    EXPECT_EQ(BulkRequests(), 10u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDMaster WHERE KeyCode LIKE 'D_HIST%'"), 0);
}

// The updater on its own thread, as the global document runs it.
class EODHDUpdaterThreadTest : public EODHDUpdaterTest {
  protected:
    EODHDUpdaterThreadTest() {
        options.SetLongOption(262, 0);
        thread = new CEODHDThread;
        thread->CreateThread(CREATE_SUSPENDED);
        thread->ResumeThread();
    }
    ~EODHDUpdaterThreadTest() override {
        GetEODHDRequestCatalog().HistoricalsClosed = true;
        thread->RequestStop();
        Ended(5000);
        delete thread;
    }
    bool Ended(DWORD milliseconds) { return WaitForSingleObject(*thread, milliseconds) == WAIT_OBJECT_0; }
    bool WaitForDatabase() {
        for (int i = 0; i < 100 && !thread->IsDatabaseReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return thread->IsDatabaseReady();
    }
    CEODHDThread* thread = nullptr;
};

TEST_F(EODHDUpdaterThreadTest, StopBeforeTheFirstTickQuitsAtOnce) {
    const auto asked = std::chrono::steady_clock::now();
    thread->RequestStop();
    EXPECT_TRUE(Ended(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(400));
    EXPECT_FALSE(std::filesystem::exists(jov::test::TestHome() / "data" / "h2_eodhd2.jov2db1"));
}

TEST_F(EODHDUpdaterThreadTest, StopWaitsUntilTheEODHDHistoricalsAreGone) {
    options.SetLongOption(251, 1);  // EODHD is a historical source: its historicals read the tables
    options.BuildSourceLists();
    ASSERT_TRUE(WaitForDatabase());
    thread->RequestStop();
    EXPECT_FALSE(Ended(1500));  // empty passes while the historical side still reads the tables
    EXPECT_TRUE(thread->IsStopRequested());
    GetEODHDRequestCatalog().HistoricalsClosed = true;
    EXPECT_TRUE(Ended(3000));
}

TEST_F(EODHDUpdaterThreadTest, WithoutEODHDHistoricalSourceStopEndsAfterOnePass) {
    options.SetLongOption(251, 0);
    options.BuildSourceLists();
    ASSERT_TRUE(WaitForDatabase());
    thread->RequestStop();
    EXPECT_TRUE(Ended(3000));
}

}  // namespace
