/*
 * Pins the schema of a new EODHD database: its tables and their order, their column counts, the
 * mapping from schema columns to stored ones, the computed bulk columns and the number of tables
 * per provider kind. Names come from sqlite_master, stored columns from the connection, and the
 * mapping from the table objects' schemas. A deliberate change to a table declaration has to be
 * matched by the numbers here.
 */
#include "engine/fundamentals/eodhd_tables.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"

namespace {

using jov::eodhd::test::EODHDDatabase;

// The tests index this list by position, so its order matters as much as its names.
std::vector<std::string> StoredColumns(CVDBDatabase& owner, const char* table) {
    return owner.Kit()->ColumnNames(table);
}

TEST(EODHDTablesTest, NewEODHDDatabaseHoldsItsTwentyThreeTablesInCreationOrder) {
    EODHDDatabase db;
    ASSERT_TRUE(db.Owner().IsOpen());
    // In a newly created file the rowids of sqlite_master follow the order in which the tables
    // were made.
    auto cursor = db.Owner().RunSql(L"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    ASSERT_TRUE(cursor);
    std::vector<std::string> names;
    for (int r = 0; r < static_cast<int>(cursor->RowCount()); ++r)
        names.push_back(cursor->Value(r, 0).AsText());
    const std::vector<std::string> expected = {"EODHDMaster",
                                               "EODHDSymbols",
                                               "EODHDEarnings",
                                               "EODHDEarnings_Y",
                                               "EODHDEarnings_Trend",
                                               "Summary",
                                               "HistStats",
                                               "EODHDOther",
                                               "BalanceSheet_Q",
                                               "BalanceSheet_Y",
                                               "IncomeStatement_Q",
                                               "IncomeStatement_Y",
                                               "CashFlow_Q",
                                               "CashFlow_Y",
                                               "ShortInterest",
                                               "OptionDate",
                                               "OptionSymbols",
                                               "Constituents",
                                               "Constituents_Historic",
                                               "Bulk_Historic",
                                               "Dividends",
                                               "InsiderTransactions",
                                               "MarketCap"};
    // Compares whole lists, so a missing, additional or moved table fails here.
    EXPECT_EQ(names, expected);
    // The counts catch a column dropped or added by mistake in tables too wide to list by name.
    EXPECT_EQ(StoredColumns(db.Owner(), "BalanceSheet_Y").size(), 81u);
    EXPECT_EQ(StoredColumns(db.Owner(), "IncomeStatement_Q").size(), 53u);
    EXPECT_EQ(StoredColumns(db.Owner(), "CashFlow_Y").size(), 52u);
    EXPECT_EQ(StoredColumns(db.Owner(), "EODHDOther").size(), 56u);
    EXPECT_EQ(StoredColumns(db.Owner(), "Summary").size(), 62u);
    EXPECT_EQ(StoredColumns(db.Owner(), "HistStats").size(), 210u);
    // Joined columns are read through the grid cursors' join, never stored.
    const auto earnings = StoredColumns(db.Owner(), "EODHDEarnings");
    EXPECT_EQ(earnings.size(), 12u);
    // The size alone would not show a joined column standing in for a stored one, so the name is
    // checked too.
    EXPECT_EQ(std::count(earnings.begin(), earnings.end(), "fldName"), 0);
}

TEST(EODHDTablesTest, DeclarationOrderIsTheFieldOrderWhereItLeavesTheIndexOrder) {
    EODHDDatabase db;
    CVDBTableBalanceSheet yearly(&db.Owner(), 'B');
    EXPECT_EQ(yearly.GetTableName(), CString(L"BalanceSheet_Y"));
    const auto stored = StoredColumns(db.Owner(), "BalanceSheet_Y");
    EXPECT_EQ(stored[11], "D_propertyPlantAndEquipmentNet");
    // kitFieldIndex runs one ahead of the zero-based column list: 12 goes with stored[11] and 13
    // with stored[12]. Schema column 62 therefore comes just before schema column 11 in the table,
    // and code that took the schema index for the stored position would read another field.
    EXPECT_EQ(yearly.GetSchema().Column(62).kitFieldIndex, 12);
    EXPECT_EQ(yearly.GetSchema().Column(11).kitFieldIndex, 13);
    EXPECT_EQ(stored[12], "D_goodwill");
    CVDBTableEODHDDividends dividends(&db.Owner());
    // Columns 8 and 9 trade places: by the usual offset of one they would have 9 and 10, but here
    // 8 has 10 and 9 has 9.
    EXPECT_EQ(dividends.GetSchema().Column(9).kitFieldIndex, 9);
    EXPECT_EQ(dividends.GetSchema().Column(8).kitFieldIndex, 10);
    // Every period kind but the quarterly letter names the yearly table.
    for (std::int32_t kind : {std::int32_t{'B'}, 0, std::int32_t{'x'}})
        EXPECT_EQ(CVDBTableBalanceSheet(nullptr, kind).GetSchema().TableName(), CString(L"BalanceSheet_Y"));
    // A null database is enough here, because only the schema is asked for.
    EXPECT_EQ(CVDBTableIncomeStatement(nullptr, 't').GetSchema().TableName(), CString(L"IncomeStatement_Q"));
    EXPECT_EQ(CVDBTableCashFlow(nullptr, 'c').GetSchema().TableName(), CString(L"CashFlow_Q"));
}

TEST(EODHDTablesTest, BulkHistoricComputesItsChangeColumns) {
    EODHDDatabase db;
    // The first three members are inserted, the last three are what the table must compute from
    // them.
    struct Case {
        double open, close, adjClose, change, percent, diff;
    };
    // Hand computed: change = close - open; percent only when both prices are above 0.
    const Case cases[] = {{10, 12.5, 12, 2.5, 25, -0.5}, {0, 12.5, 12.5, 12.5, 0, 0}, {10, 0, 0, -10, 0, 0}};
    // Gives each case its own symbol, S0 to S2, so that each query below finds one row.
    int n = 0;
    for (const Case& c : cases) {
        const std::string symbol = "S" + std::to_string(n++);
        // The calc_ columns are left out of the insert, so whatever is read back was computed by
        // the database. std::to_string writes six decimals, which is exact for these inputs.
        db.Owner().Kit()->Execute(
            "INSERT INTO Bulk_Historic (fld_Symbol, fld_Date, fld_Open, fld_Close, fld_AdjClose) "
            "VALUES ('" +
            symbol + "', 45000, " + std::to_string(c.open) + ", " + std::to_string(c.close) + ", " +
            std::to_string(c.adjClose) + ")");
        auto row =
            db.Owner().RunSql(CString(("SELECT calc_Change, calc_ChangePercent, calc_DiffAdjUnadj FROM "
                                       "Bulk_Historic WHERE fld_Symbol = '" +
                                       symbol + "'")
                                          .c_str()));
        ASSERT_TRUE(row && row->RowCount() == 1) << symbol;
        EXPECT_DOUBLE_EQ(row->Value(0, 0).AsDouble(), c.change) << "open " << c.open << " close " << c.close;
        // First case: 2.5 / 10 * 100 = 25. An open of 0 would divide by zero and gives 0; a close
        // of 0 also gives 0, not -100, although the change is still -10.
        EXPECT_DOUBLE_EQ(row->Value(0, 1).AsDouble(), c.percent) << "open " << c.open << " close " << c.close;
        // The difference is adjusted minus unadjusted close: 12 - 12.5 = -0.5.
        EXPECT_DOUBLE_EQ(row->Value(0, 2).AsDouble(), c.diff) << "open " << c.open << " close " << c.close;
    }
}

TEST(EODHDTablesTest, ProviderKindsShareTheirTables) {
    // Kind 4 is the one the test database is opened with, and its 23 tables agree with the list
    // checked above.
    EXPECT_EQ(EODHDTablesOfKind(4).size(), 23u);
    EXPECT_EQ(EODHDTablesOfKind(6).size(), 4u);
    EXPECT_EQ(EODHDTablesOfKind(7).size(), 10u);
    EXPECT_EQ(EODHDTablesOfKind(5).size(), 13u);
    // A kind without tables gives an empty list, so a loop over it does nothing.
    EXPECT_TRUE(EODHDTablesOfKind(3).empty());
}

}  // namespace
