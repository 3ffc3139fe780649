// The FMP updater's per-symbol jobs: what a history download left in the cache for a queued
// symbol goes into the FMP tables. Statements continue or rewrite the symbol's rows, stored
// statements mark the symbol "Retrieved", insider pages are stored and missing ones recorded.

#include "engine/providers/fmp/tests/fmp_updater_fixture.h"

namespace {

using namespace fmp_updater_test;

// A statement period as FMP sends it, with one figure.
std::string Period(const std::string& date, const std::string& period, int figure) {
    return R"({"date":")" + date + R"(","symbol":"TEST","reportedCurrency":"USD","fillingDate":")" + date +
           R"(","calendarYear":")" + date.substr(0, 4) + R"(","period":")" + period +
           R"(","shortTermInvestments":)" + std::to_string(figure) + "}";
}

std::string List(std::initializer_list<std::string> elements) {
    std::string text = "[";
    for (const std::string& element : elements) text += (text.size() > 1 ? "," : "") + element;
    return text + "]";
}

class FMPSymbolJobsTest : public FMPUpdaterTest {
  protected:
    FMPSymbolJobsTest() {
        options.SetLongOption(263, 0);  // no key: no list or bulk job, the queue alone
        updater->RunPass();
    }
    void Process(const char* symbol) {
        updater->QueueSymbol(symbol);
        updater->RunPass();
    }
    void WriteProfile(const std::string& file) {
        WriteCache("Company/" + file, R"([{"symbol":"TEST","companyName":"Test Corp","currency":"USD",)"
                                      R"("exchangeShortName":"NASDAQ","industry":"Software","price":12.5}])");
    }
    // The row ids of the symbol's quarterly balance sheets, oldest period first.
    std::vector<std::int64_t> BalanceSheetRowIds() {
        std::vector<std::int64_t> ids;
        auto cursor = updater->Table(L"FMPMaster")
                          ->GetOwner()
                          ->RunSql(
                              L"SELECT rowid FROM BalanceSheet_Q WHERE fldSymbolKey = 'TEST' ORDER BY "
                              L"fld_L_FiscalEndDate");
        for (int row = 0; cursor && row < static_cast<int>(cursor->RowCount()); ++row)
            ids.push_back(cursor->Value(row, 0).AsInt64());
        return ids;
    }
};

TEST_F(FMPSymbolJobsTest, AProfileAloneFillsThreeTablesAndLeavesTheStatusAlone) {
    WriteProfile("FMP_Profile_TEST.json");
    Process("TEST");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'TEST' AND fldName = 'Test Corp'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Summary"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldStatus = 'Retrieved'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BalanceSheet_Q"), 0);
}

TEST_F(FMPSymbolJobsTest, StatementsContinueOrRewriteTheSymbolsRowsAndMarkItRetrieved) {
    WriteProfile("FMP_Profile_TEST.json");
    const std::string q1 = Period("2024-03-31", "Q1", 1), q2 = Period("2024-06-30", "Q2", 2),
                      q3 = Period("2024-09-30", "Q3", 3), q4 = Period("2023-12-31", "Q4", 4);
    WriteCache("BalanceSheetQ/FMP_BalanceSheetQ_TEST.json", List({q2, q1}));
    Process("TEST");
    const std::vector<std::int64_t> first = BalanceSheetRowIds();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'TEST' AND fldStatus = 'Retrieved'"), 1);

    // An older quarter at the end: appended, the stored rows stay.
    WriteCache("BalanceSheetQ/FMP_BalanceSheetQ_TEST.json", List({q2, q1, q4}));
    Process("TEST");
    const std::vector<std::int64_t> appended = BalanceSheetRowIds();
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_EQ(appended[1], first[0]);
    EXPECT_EQ(appended[2], first[1]);

    // Another symbol's rows after them, so that rows written anew cannot take the old ids.
    WriteCache("BalanceSheetQ/FMP_BalanceSheetQ_OTHR.json", List({q1}));
    Process("OTHR");
    // A new quarter on top: the symbol's rows are written anew.
    WriteCache("BalanceSheetQ/FMP_BalanceSheetQ_TEST.json", List({q3, q2, q1, q4}));
    Process("TEST");
    const std::vector<std::int64_t> rewritten = BalanceSheetRowIds();
    ASSERT_EQ(rewritten.size(), 4u);
    for (std::int64_t id : appended) EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BalanceSheet_Q WHERE D_shortTermInvestments = 3"), 1);
}

TEST_F(FMPSymbolJobsTest, PeriodTablesEarningsAndPresentFiguresAreStored) {
    WriteCache("RatiosQ/FMP_RatiosQ_TEST.json",
               R"([{"symbol":"TEST","date":"2024-06-30","period":"Q2","currentRatio":1.8},)"
               R"({"symbol":"TEST","date":"2024-03-31","period":"Q1","currentRatio":1.6}])");
    WriteCache("KeyMetricsY/FMP_KeyMetricsY_TEST.json",
               R"([{"symbol":"TEST","date":"2023-12-31","period":"FY"}])");
    WriteCache("Earnings/FMP_Earnings_TEST.json",
               R"([{"symbol":"TEST","date":"2024-07-30","fiscalDateEnding":"2024-06-30","eps":1.2}])");
    WriteCache("Ratios/FMP_RatiosTTM_TEST.json", R"([{"symbol":"TEST","currentRatioTTM":1.7}])");
    Process("TEST");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ratios_Q WHERE Symbol = 'TEST'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ratios_Q WHERE Symbol = 'TEST' AND currentRatio = 1.8"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KeyMetrics_Y WHERE Symbol = 'TEST'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings WHERE fldSymbolKey = 'TEST'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM HistStats"), 1);
    // Nothing changed: a second run writes nothing new.
    Process("TEST");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ratios_Q"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EODHDEarnings"), 1);
}

TEST_F(FMPSymbolJobsTest, InsiderPagesPresentAreStoredAndMissingOnesRecorded) {
    for (int page : {0, 1})
        WriteCache(
            "Insiders/FMP_Insiders_TEST_Page_" + std::to_string(page) + ".json",
            R"([{"symbol":"TEST","transactionDate":"2024-05-0)" + std::to_string(page + 1) +
                R"(","reportingName":"Someone","transactionType":"P-Purchase","securitiesTransacted":5,)"
                R"("price":3},{"symbol":"TEST","transactionDate":""}])");
    Process("TEST");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM InsiderTransactions WHERE fldSymbolKey = 'TEST'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode LIKE 'INSIDERTEST_Page_%'"), 8);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FMPMaster WHERE KeyCode = 'INSIDERTEST_Page_2' AND "
                    "fld_Long_SymbolCount = -1"),
              1);
}

TEST_F(FMPSymbolJobsTest, ASymbolWithASlashIsReadFromItsTildeFile) {
    WriteCache("Company/FMP_Profile_BRK~B.json", R"([{"symbol":"BRK/B","companyName":"Berkshire B"}])");
    Process("BRK/B");
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM FMPSymbols WHERE fldSymbolKey = 'BRK/B' AND fldName = 'Berkshire B'"), 1);
}

}  // namespace
