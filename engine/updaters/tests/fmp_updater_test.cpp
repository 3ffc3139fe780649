// The FMP updater against a fake FMP server on 127.0.0.1: its database, the symbol lists in
// their order with the paced bulk profile parts, the job ledger across engine starts, what the
// answers tell about the subscription level, and the symbol look-up it gives the FMP streams.

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/table_base.h"
#include "engine/options/global_options.h"
#include "engine/options/network_options_bridge.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/updaters/fmp_thread.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

int Occurrences(const CString& text, const wchar_t* what) {
    int count = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++count;
    return count;
}

const char kPlanText[] = "This endpoint is not available under your current subscription";

const char kProfileHeader[] =
    "symbol,price,marketCap,beta,lastDividend,range,change,changePercentage,volume,averageVolume,companyName,"
    "currency,cik,isin,cusip,exchangeFullName,exchange,industry,website,description,ceo,sector,country,"
    "fullTimeEmployees,phone,address,city,state,zip,image,ipoDate,defaultImage,isEtf,isActivelyTrading,isAdr,"
    "isFund\n";

std::string ProfileRow(const std::string& symbol, const std::string& name) {
    return symbol + ",10.5,1000000,1.1,0.2,9-11,0.1,1.0,500,600," + name +
           ",USD,0001,US000,C000,NASDAQ Global Select,NASDAQ,Software,https://example.com,Makes things,"
           "A. Person,Technology,US,100,555,1 Street,Town,CA,90000,https://example.com/i.png,2000-01-01,false,"
           "false,true,false,false\n";
}

// The list endpoints and the part of the bulk profile they answer, by a text of the target.
struct RouteText {
    const char* targetText;
    int kind;
};
const RouteText kRoutes[] = {{"financial-statement-symbol-lists", 15}, {"stock/list", 10},
                             {"available-indexes", 16},                {"available-cryptocurrencies", 17},
                             {"available-forex-currency-pairs", 18},   {"available-commodities", 19},
                             {"profile-bulk?part=0", 11},              {"profile-bulk?part=1", 12},
                             {"profile-bulk?part=2", 13},              {"profile-bulk?part=3", 14},
                             {"balance-sheet-statement", 3}};

class FMPUpdaterTest : public ::testing::Test {
  protected:
    FMPUpdaterTest() {
        RegisterFMPTableSets();  // as the engine does at start-up
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(905, Wide(server.BaseUrl() + "/"));
        options.SetStringOption(261, L"fmp-secret-key");
        options.SetLongOption(263, 1);
        options.SetLongOption(401, 3);
        const auto data = jov::test::TestHome() / "data";
        std::filesystem::create_directories(data);
        options.SetStringOption(22, CString((data.wstring() + L"/").c_str()));
        fmpFolder = jov::test::TestHome() / "fmp";
        options.SetStringOption(314, CString(fmpFolder.wstring().c_str()));
        jov::Clock::ResetToReal();
        start = jov::Clock::UtcNow();
        jov::Clock::SetFixed(start);
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
        ResetRunFlags();
        for (int log : {18, 1037}) GetStatusLog(log)->Clear();
        answers[15] = R"(["AAPL","MSFT"])";
        answers[10] = R"([{"symbol":"AAPL","name":"Apple Inc.","exchange":"NASDAQ Global Select",)"
                      R"("exchangeShortName":"NASDAQ","type":"stock","price":190.5},)"
                      R"({"symbol":"NONAME","name":""},{"symbol":"","name":"No symbol"}])";
        answers[16] = R"([{"symbol":"^GSPC","name":"S&P 500","exchangeShortName":"INDEX"}])";
        answers[17] = R"([{"symbol":"BTCUSD","name":"Bitcoin USD","exchangeShortName":"CRYPTO"}])";
        answers[18] = R"([{"symbol":"EURUSD","name":"EUR/USD","exchangeShortName":"FOREX"}])";
        answers[19] = R"([{"symbol":"GCUSD","name":"Gold","exchangeShortName":"COMMODITY"}])";
        answers[11] = std::string(kProfileHeader) + ProfileRow("AAPL", "Apple Inc.") + ProfileRow("TEST", "Test Corp");
        answers[12] = std::string(kProfileHeader) + ProfileRow("P1", "Part One");
        answers[13] = std::string(kProfileHeader) + ProfileRow("P2", "Part Two");
        answers[14] = std::string(kProfileHeader) + ProfileRow("P3", "Part Three");
        answers[3] = R"([{"date":"2024-03-31","symbol":"AAPL"}])";
        server.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            for (const RouteText& route : kRoutes)
                if (request.target.find(route.targetText) != std::string::npos)
                    return HttpAnswer::Text(200, answers[route.kind]);
            return HttpAnswer::Text(404, "not found");
        });
    }
    ~FMPUpdaterTest() override {
        updater.reset();
        ResetRunFlags();
        EngineShutdownFlag = false;
        SetShutdownWaitObserver({});
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    static void ResetRunFlags() {
        CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
        for (std::atomic<bool>* flag : {&catalog.symbolListsDone, &catalog.noBulkSymbolAccess,
                                        &catalog.historicConnectionClosed, &catalog.symbolTableReady})
            *flag = false;
    }
    static CString Log(int id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }
    // The list kinds in the order the server saw their requests.
    std::vector<int> RequestedKinds() const {
        std::vector<int> kinds;
        const auto requests = server.Requests();
        for (std::size_t at = seenBefore; at < requests.size(); ++at)
            for (const RouteText& route : kRoutes)
                if (requests[at].target.find(route.targetText) != std::string::npos) {
                    kinds.push_back(route.kind);
                    break;
                }
        return kinds;
    }
    // A pass that opens the database, then one that runs the jobs.
    void OpenAndPass() {
        updater->RunPass();
        updater->RunPass();
    }
    // As after a restart of the engine on the same day.
    void Restart() {
        updater = std::make_unique<CFMPThread>();
        ResetRunFlags();
        GetStatusLog(18)->Clear();
        waits.clear();
        seenBefore = server.Requests().size();
    }
    std::int64_t Count(const std::string& sql) {
        auto cursor = updater->Table(L"FMPMaster")->GetOwner()->RunSql(Wide(sql));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    std::int64_t LedgerRows() { return Count("SELECT COUNT(*) FROM FMPMaster"); }
    // A cache file as the request class writes it, written now.
    void WriteCache(const std::string& relative, const std::string& content) {
        const auto path = fmpFolder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }

    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path fmpFolder;
    jov::Clock::time_point start;
    std::vector<std::chrono::milliseconds> waits;
    std::map<int, std::string> answers;
    std::size_t seenBefore = 0;
    std::unique_ptr<CFMPThread> updater = std::make_unique<CFMPThread>();
};

TEST_F(FMPUpdaterTest, OpeningPassCreatesTheTablesAndRunsNoJob) {
    updater->RunPass();
    for (const wchar_t* table :
         {L"FMPMaster", L"FMPSymbols", L"Summary", L"BalanceSheet_Q", L"CashFlow_Y", L"Dividends", L"BulkSplits",
          L"HistStats", L"Bulk_Historic", L"EODHDEarnings", L"InsiderTransactions", L"Estimates", L"AnalystRatings",
          L"KeyMetrics_Q", L"Ratios_Y", L"GrowthBalanceSheet_Q", L"GrowthIncomeStatement_Y", L"GrowthCashFlow_Q",
          L"GrowthFinancials_Y", L"MarketCap"})
        EXPECT_NE(updater->Table(table), nullptr) << CString(table).ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(jov::test::TestHome() / "data" / "h2_fmp2.jov2db1"));
    EXPECT_TRUE(GetFMPRequestCatalog().symbolTableReady.load());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(FMPUpdaterTest, PassLoadsTheListsInOrderThenTheProfilePartsTwelveSecondsApart) {
    options.SetLongOption(348, 2);
    OpenAndPass();
    EXPECT_EQ(RequestedKinds(), (std::vector<int>{15, 10, 16, 17, 18, 19, 11, 12, 13, 14}));
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{12s, 12s, 12s}));
    const CString log = Log(18);
    EXPECT_EQ(Occurrences(log, L"jov2 processing optimized for Premium Subscription Level (750 requests / minute)"),
              1);
    EXPECT_EQ(Occurrences(log, L"Retrieve Symbols (Detailed 4)"), 1) << log.ToUtf8();
    EXPECT_EQ(options.GetLongOption(401), 2);
    EXPECT_TRUE(GetFMPRequestCatalog().symbolListsDone.load());
    EXPECT_TRUE(updater->HasStatements(L"MSFT"));
    // The key travels in the request only: no log line and no file name carries it.
    EXPECT_LT(log.Find(L"fmp-secret-key"), 0);
    EXPECT_LT(Log(1037).Find(L"fmp-secret-key"), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fmpFolder))
        EXPECT_EQ(entry.path().string().find("fmp-secret-key"), std::string::npos);
    // Elements without a name or a symbol are not stored; profiles fill three tables.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols"), 9);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'NONAME'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'TEST' AND fldName = 'Test Corp' "
                    "AND fldIndustry = 'Software'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Summary"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats"), 5);
    EXPECT_EQ(LedgerRows(), 10);
    // The FMP streams find names and types in the stored lists.
    CString name, type;
    EXPECT_TRUE(GetFMPRequestCatalog().LookUpSymbol(L"BTCUSD", name, type));
    EXPECT_EQ(name, CString(L"Bitcoin USD"));
    EXPECT_FALSE(GetFMPRequestCatalog().LookUpSymbol(L"UNKNOWN", name, type));
}

TEST_F(FMPUpdaterTest, SecondStartOnTheSameDayDownloadsNothing) {
    OpenAndPass();
    const std::int64_t rows = Count("SELECT COUNT(*) FROM FMPSymbols");
    Restart();
    OpenAndPass();
    EXPECT_EQ(server.RequestCount(), seenBefore);
    // (The log drops repeated lines.)
    EXPECT_GE(Occurrences(Log(18), L"Symbols Up To Date"), 1) << Log(18).ToUtf8();
    EXPECT_EQ(Occurrences(Log(18), L"Symbols Loaded"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols"), rows);
    // The next day every list is due again.
    jov::Clock::SetFixed(jov::Clock::UtcNow() + 24h);
    Restart();
    OpenAndPass();
    EXPECT_EQ(RequestedKinds().size(), 10u);
}

TEST_F(FMPUpdaterTest, PlanTextInProfilePartZeroLetsTheProbeDecideTheLevel) {
    struct Case {
        const char* probeAnswer;
        std::int32_t level;
        int refusalLines;
    };
    const Case cases[] = {{kPlanText, 0, 1}, {R"([{"date":"2024-03-31"}])", 1, 0}};
    for (const Case& c : cases) {
        Restart();
        options.SetLongOption(401, 3);
        answers[3] = c.probeAnswer;
        // Today's part 0 holds FMP's refusal in place of the file.
        WriteCache("SymbolsFull/FMP_SymbolsFull0.csv", std::string(kPlanText) + "\n");
        OpenAndPass();
        // Today's file is read without a download; the probe follows; no later part is asked.
        const std::vector<int> kinds = RequestedKinds();
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.back(), 3) << c.probeAnswer;
        for (int kind : {11, 12, 13, 14}) EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 0);
        EXPECT_EQ(options.GetLongOption(401), c.level);
        EXPECT_EQ(Occurrences(Log(18), L"Subscription Level does not support Bulk Detailed Symbol Requests"),
                  c.refusalLines);
        EXPECT_EQ(GetFMPRequestCatalog().noBulkSymbolAccess.load(), c.level == 0);
        EXPECT_TRUE(waits.empty());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSFULL0'"), 0);
    }
}

TEST_F(FMPUpdaterTest, LevelOneSkipsTheLaterProfileParts) {
    options.SetLongOption(401, 1);
    answers[11] = kPlanText;  // the request class sets level 1 and writes no file
    OpenAndPass();
    EXPECT_EQ(RequestedKinds(), (std::vector<int>{15, 10, 16, 17, 18, 19, 11}));
    EXPECT_EQ(options.GetLongOption(401), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSFULL0'"), 0);
}

TEST_F(FMPUpdaterTest, AnUnreadableListFileLeavesItsLedgerRowUnwritten) {
    answers[10] = "[{\"symbol\":";  // cut off
    OpenAndPass();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLS'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSIndex'"), 1);
    // The next start reads it again (today's file is not downloaded again), the other lists not.
    WriteCache("Symbols/FMP_Symbols.json", R"([{"symbol":"AAPL","name":"Apple Inc."}])");
    Restart();
    OpenAndPass();
    EXPECT_TRUE(RequestedKinds().empty());
    EXPECT_EQ(Occurrences(Log(18), L"Symbols Loaded (Add 0, Update 1, Processed 1 Records)"), 1) << Log(18).ToUtf8();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLS'"), 1);
}

TEST_F(FMPUpdaterTest, ShutdownEndsTheProfileWaitsAtOnce) {
    SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
        waits.push_back(wait);
        EngineShutdownFlag = true;
    });
    OpenAndPass();
    EXPECT_EQ(RequestedKinds(), (std::vector<int>{15, 10, 16, 17, 18, 19, 11}));
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(FMPUpdaterTest, WithoutKeyOneNoTokenLineAndQueuedSymbolsStillAnnounced) {
    options.SetLongOption(263, 0);
    updater->QueueSymbol(L"TEST");
    OpenAndPass();
    updater->RunPass();
    const CString log = Log(18);
    EXPECT_EQ(Occurrences(log, L"No Token"), 1);
    EXPECT_EQ(Occurrences(log, L"Updating TEST (Remaining 0)"), 1) << log.ToUtf8();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(GetFMPRequestCatalog().symbolListsDone.load());
}

}  // namespace
