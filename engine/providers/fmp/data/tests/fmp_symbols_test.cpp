#include "engine/providers/fmp/data/fmp_symbols.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sqlite3.h>
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

#include <string>
#include <vector>

#include "engine/core/json_item.h"
#include "engine/database/field_answer.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "tests/support/test_home.h"

namespace {

using jov::fmp::test::Read;

std::unique_ptr<CEODHDDatabaseTables> OpenDatabase(const char* name, std::int32_t kind,
                                                   std::int32_t sourceId) {
    RegisterFMPTableSets();
    return std::make_unique<CEODHDDatabaseTables>(CString((jov::test::TestHome() / name).string()), kind,
                                                  sourceId);
}

std::int64_t Count(CEODHDDatabaseTables& tables, const char* sql) {
    auto cursor = tables.Database().RunSql(CString(sql));
    return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
}

TEST(FmpTableSets, NewProviderDatabasesHoldTheirTables) {
    struct Case {
        const char* file;
        std::int32_t kind;
        std::int32_t sourceId;
        std::int64_t tables;
    } cases[] = {{"h2_fmp2", 5, 1037, 30}, {"h2_schwab2", 6, 1100, 5}, {"h2_tradier2", 7, 1090, 11}};
    for (const Case& c : cases) {
        auto tables = OpenDatabase(c.file, c.kind, c.sourceId);
        ASSERT_TRUE(tables->IsOpen()) << c.file;
        EXPECT_EQ(Count(*tables,
                        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' "
                        "AND name NOT LIKE 'jov%'"),
                  c.tables)
            << c.file;
        EXPECT_NE(tables->Table(L"Estimates"), nullptr) << c.file;
    }
    auto fmp = OpenDatabase("h2_fmp2", 5, 1037);
    EXPECT_EQ(Count(*fmp, "SELECT count(*) FROM pragma_table_info('FMPSymbols')"), 18);
    EXPECT_EQ(Count(*fmp, "SELECT count(*) FROM pragma_table_info('FMPMaster')"), 4);
    EXPECT_EQ(Count(*fmp, "SELECT count(*) FROM pragma_table_info('BulkSplits')"), 4);
}

TEST(FmpSymbols, SymbolItemRules) {
    auto item = Read<CFMPData_Symbol>(
        R"({"symbol":"BTCUSD","name":"Bitcoin &amp; USD","stockExchange":"NASDAQ","exchange":"NASDAQ Global Select",)"
        R"("exchangeShortName":"CRYPTO","type":"stock","price":42000.5})");
    EXPECT_EQ(item->At(CFMPData_Symbol::kExchange).text, CString(L"NASDAQ"));
    EXPECT_EQ(item->At(CFMPData_Symbol::kType).text, CString(L"CRYPTO"));
    EXPECT_EQ(item->At(CFMPData_Symbol::kName).text, CString(L"Bitcoin & USD"));
    item = Read<CFMPData_Symbol>(
        R"({"exchange":"New York Stock Exchange","stockExchange":"NYSE","exchangeShortName":"INDEX"})");
    EXPECT_EQ(item->At(CFMPData_Symbol::kExchange).text, CString(L"New York Stock Exchange"));
    EXPECT_EQ(item->At(CFMPData_Symbol::kType).text, CString(L"INDEX"));
    EXPECT_TRUE(item->At(CFMPData_Symbol::kType).present);
    item = Read<CFMPData_Symbol>(R"({"exchangeShortName":"Index","type":"etf"})");
    EXPECT_EQ(item->At(CFMPData_Symbol::kType).text, CString(L"etf"));
}

TEST(FmpSymbols, SymbolRecordsAreFoundOrMade) {
    auto tables = OpenDatabase("h2_fmp2", 5, 1037);
    CVDBTableBase* table = tables->Table(L"FMPSymbols");
    ASSERT_NE(table, nullptr);
    CVDBDatabase& owner = tables->Database();
    auto locksBalanced = [&] { return owner.LockCount().load() == owner.UnlockCount().load(); };
    bool found = true;
    EXPECT_EQ(LoadFMPSymbolRecord(table, L"AAPL", false, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_TRUE(locksBalanced());  // a missing symbol leaves the table unlocked
    {
        // A new record holds the lock until it is stored and gone.
        auto record = LoadFMPSymbolRecord(table, L"AAPL", true, found);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(found);
        EXPECT_FALSE(locksBalanced());
        record->FillFromEODHD(*Read<CFMPData_Symbol>(
            R"({"symbol":"AAPL","name":"Apple Inc.","exchange":"NASDAQ Global Select","exchangeShortName":"NASDAQ",)"
            R"("type":"stock","price":190.5,"currency":"USD"})"));
        record->Store();
    }
    EXPECT_TRUE(locksBalanced());
    auto record = LoadFMPSymbolRecord(table, L"AAPL", false, found);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(record->GetText(2), CString(L"NASDAQ Global Select"));
    EXPECT_EQ(record->GetText(3), CString(L"NASDAQ"));
    EXPECT_EQ(record->GetDouble(5), 190.5);
    EXPECT_EQ(record->GetText(10), CString(L"USD"));
}

int CountCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
}

TEST(FmpBulkSplits, StoreSplitListAndAnswers) {
    auto tables = OpenDatabase("h2_fmp2", 5, 1037);
    CVDBTableBase* table = tables->Table(L"BulkSplits");
    ASSERT_NE(table, nullptr);
    std::vector<std::unique_ptr<CFMPData_Splits>> splits;
    splits.push_back(Read<CFMPData_Splits>(R"({"date":"2005-02-28","numerator":2,"denominator":1})"));
    splits.push_back(Read<CFMPData_Splits>(R"({"date":"2014-06-09","numerator":7,"denominator":1})"));
    splits.push_back(Read<CFMPData_Splits>(
        R"({"date":"2020-08-31","numerator":1,"denominator":10,"splitType":"reverse-split"})"));

    int commits = 0;
    sqlite3_commit_hook(tables->Database().Kit()->Handle(), &CountCommit, &commits);
    CVDBRecBulkSplits record;
    record.SetTable(table);
    record.SelectByKey(L"AAPL");
    std::int32_t lastDay = -1;
    EXPECT_EQ(record.StoreSplitList(splits, lastDay), 3);
    sqlite3_commit_hook(tables->Database().Kit()->Handle(), nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(lastDay, 44074);
    EXPECT_EQ(Count(*tables, "SELECT count(*) FROM BulkSplits WHERE fld_Symbol='AAPL'"), 3);
    EXPECT_EQ(record.StoreSplitList({}, lastDay), 0);
    EXPECT_EQ(lastDay, 0);

    CVDBRecBulkSplits reader;
    reader.SetTable(table);
    ASSERT_TRUE(reader.SelectByKey(L"AAPL"));
    CFieldAnswer cell;
    reader.AnswerFieldAtDate(L"AAPL", 70101, 44100, cell);
    EXPECT_DOUBLE_EQ(cell.value, 0.1);
    EXPECT_EQ(cell.status, CFieldAnswer::kAnswered);
    reader.AnswerFieldAtDate(L"AAPL", 70102, 44100, cell);
    EXPECT_EQ(cell.text, CString(L"1.000 : 10.000 (reverse-split)"));
    EXPECT_FALSE(reader.GetValueByFieldId(70103, cell));
    EXPECT_EQ(cell.status, CFieldAnswer::kNotServed);
}

TEST(FmpBulkSplits, BulkJobRefreshesOrAddsOneRow) {
    auto tables = OpenDatabase("h2_fmp2", 5, 1037);
    CVDBTableBase* table = tables->Table(L"BulkSplits");
    bool added = false;
    auto split =
        Read<CFMPData_Splits>(R"({"symbol":"NVDA","date":"2024-06-10","numerator":10,"denominator":1})");
    EXPECT_TRUE(StoreBulkSplit(table, *split, added));
    EXPECT_TRUE(added);
    EXPECT_FALSE(StoreBulkSplit(table, *split, added));
    EXPECT_FALSE(added);
    auto tiny = Read<CFMPData_Splits>(
        R"({"symbol":"NVDA","date":"2024-06-10","numerator":10.0000005,"denominator":1})");
    EXPECT_FALSE(StoreBulkSplit(table, *tiny, added));
    auto noSymbol = Read<CFMPData_Splits>(R"({"date":"2024-06-10","numerator":10,"denominator":1})");
    EXPECT_FALSE(StoreBulkSplit(table, *noSymbol, added));
    EXPECT_EQ(Count(*tables, "SELECT count(*) FROM BulkSplits"), 1);
}

}  // namespace

namespace {

// The provider symbol lists serve the grids only: no catalogue field is answered from them.
TEST(FmpSymbols, SymbolRecordsAnswerNoField) {
    CVDBRecFMPSymbols fmp;
    CVDBRecEODHDSymbols eodhd;
    for (CVDBRecBase* record : {static_cast<CVDBRecBase*>(&fmp), static_cast<CVDBRecBase*>(&eodhd)}) {
        for (std::int32_t id : {10116, 10074, 70711, 0}) {
            CFieldAnswer cell;
            cell.SetNumber(3.5, 0);
            EXPECT_FALSE(record->GetValueByFieldId(id, cell)) << id;
            EXPECT_EQ(cell.status, 3) << id;
            EXPECT_EQ(cell.value, 0.0) << id;
            EXPECT_FALSE(cell.isText) << id;
            EXPECT_FALSE(cell.fresh) << id;
        }
    }
}

}  // namespace
