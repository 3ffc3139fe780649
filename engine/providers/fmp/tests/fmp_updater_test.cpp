// The FMP updater against a fake FMP server on 127.0.0.1: its database, the symbol lists in
// their order with the paced bulk profile parts, the job ledger across engine starts, what the
// answers tell about the subscription level, and the symbol look-up it gives the FMP streams.

#include "engine/providers/fmp/tests/fmp_updater_fixture.h"
#include "engine/quotes/quote_engine_links.h"

namespace {

using namespace fmp_updater_test;
using namespace std::chrono_literals;

TEST_F(FMPUpdaterTest, OpeningPassCreatesTheTablesAndRunsNoJob) {
    updater->RunPass();
    for (const wchar_t* table : {L"FMPMaster",
                                 L"FMPSymbols",
                                 L"Summary",
                                 L"BalanceSheet_Q",
                                 L"CashFlow_Y",
                                 L"Dividends",
                                 L"BulkSplits",
                                 L"HistStats",
                                 L"Bulk_Historic",
                                 L"EODHDEarnings",
                                 L"InsiderTransactions",
                                 L"Estimates",
                                 L"AnalystRatings",
                                 L"KeyMetrics_Q",
                                 L"Ratios_Y",
                                 L"GrowthBalanceSheet_Q",
                                 L"GrowthIncomeStatement_Y",
                                 L"GrowthCashFlow_Q",
                                 L"GrowthFinancials_Y",
                                 L"MarketCap"})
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
    EXPECT_EQ(
        Occurrences(log, L"jov2 processing optimized for Premium Subscription Level (750 requests / minute)"),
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
    // Every path joins the host's "/" without doubling it.
    for (const auto& request : server.Requests())
        EXPECT_NE(request.target.rfind("//", 0), 0u) << request.target;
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

TEST_F(FMPUpdaterTest, ThePlanLineFollowsTheChosenPlanOncePerThreadLife) {
    struct Case {
        std::int32_t plan;
        const wchar_t* line;
    };
    const wchar_t* starter =
        L"jov2 processing optimized for Starter Subscription Level (300 requests / minute)";
    const Case cases[] = {
        {1, starter},
        {3, L"jov2 processing optimized for Ultimate Subscription Level (3000 requests / minute)"},
        {0, starter},
        {4, starter},
        {-7, starter},
    };
    for (const Case& c : cases) {
        Restart();
        options.SetLongOption(348, c.plan);
        OpenAndPass();
        // The lists again in the same thread life: no second line.
        ResetRunFlags();
        updater->RunPass();
        const CString log = Log(18);
        EXPECT_EQ(Occurrences(log, c.line), 1) << c.plan << "\n" << log.ToUtf8();
        EXPECT_EQ(Occurrences(log, L"jov2 processing optimized for"), 1) << c.plan;
    }
}

TEST_F(FMPUpdaterTest, ShutdownInTheMiddleOfAProfileFileKeepsTheStoredRowsAndWritesNoLedgerRow) {
    answers[11] = std::string(kProfileHeader) + ProfileRow("AAPL", "Apple Inc.") +
                  ProfileRow("TEST", "Test Corp") + ProfileRow("LATE", "Late Corp");
    updater->RunPass();
    ShutDownAfterInserts("HistStats", 2);
    updater->RunPass();
    // Two profiles stored whole, the third never begun; the lists before the file are recorded.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Summary"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'TEST' AND fldName = 'Test Corp'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'LATE'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSFULL0'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLS'"), 1);
    // Neither the level probe nor a later part follows a stop.
    EXPECT_EQ(RequestedKinds(), (std::vector<int>{15, 10, 16, 17, 18, 19, 11}));
    EXPECT_EQ(options.GetLongOption(401), 3);

    // The next start stores today's file whole without asking for it again, then the parts.
    EngineShutdownFlag = false;
    Restart();
    OpenAndPass();
    EXPECT_EQ(RequestedKinds(), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSFULL0'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'LATE' AND fldName = 'Late Corp'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats"), 6);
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
    EXPECT_EQ(Occurrences(Log(18), L"Symbols Loaded (Add 0, Update 1, Processed 1 Records)"), 1)
        << Log(18).ToUtf8();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLS'"), 1);
}

TEST_F(FMPUpdaterTest, AListRefusedWithoutABodyIsToldAndAskedAgainNotCalledUpToDate) {
    otherRoutes = [](const jov::test::HttpRequestSeen& request) -> std::optional<HttpAnswer> {
        if (request.target.find("/api/v3/stock/list?") != std::string::npos) return HttpAnswer::Text(503, "");
        return std::nullopt;
    };
    OpenAndPass();
    const CString log = Log(18);
    EXPECT_EQ(Occurrences(log, L"Request failed (HTTP 503)"), 1) << log.ToUtf8();
    // The failure is the list's last word: the next list follows.
    const int failed = log.Find(L"Request failed (HTTP 503)");
    const int nextList = log.Find(L"Retrieve Symbols (Index)", failed);
    ASSERT_GT(nextList, failed) << log.ToUtf8();
    EXPECT_LT(log.Mid(failed, nextList - failed).Find(L"Symbols Up To Date"), 0) << log.ToUtf8();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLS'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'SYMBOLSIndex'"), 1);
    // The next start asks for that list alone.
    otherRoutes = nullptr;
    Restart();
    OpenAndPass();
    EXPECT_EQ(RequestedKinds(), std::vector<int>{10});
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

TEST_F(FMPUpdaterTest, FMP2QuotesWaitForTheSymbolLists) {
    RegisterFMPUpdater();
    const auto ready = [] {
        const CQuoteEngineLinks links = GetQuoteEngineLinks();
        return links.fmpUpdaterReady && links.fmpUpdaterReady();
    };
    updater->RunPass();
    EXPECT_FALSE(ready());  // the tables are there, the lists not yet
    updater->RunPass();
    EXPECT_TRUE(ready());
}

}  // namespace
