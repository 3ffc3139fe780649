// The per-symbol profile tables HistStats and Summary: their stored shape, the load-or-create
// loaders, and the answers by catalogue field id with their change reports.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/database/database.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/database/table_fundamentals_profile.h"
#include "tests/support/cstring_print.h"

namespace {

class SymbolProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenLocalDatabase(&owner_, CString(), 1);
        ASSERT_TRUE(owner_.IsOpen());
        CVDBTableHistStats(nullptr).GetSchema().CreateTable(*owner_.Kit());
        CVDBTableSummary(nullptr).GetSchema().CreateTable(*owner_.Kit());
        stats_ = std::make_unique<CVDBTableHistStats>(&owner_);
        summary_ = std::make_unique<CVDBTableSummary>(&owner_);
        ASSERT_NE(stats_->GetKitTable(), nullptr);
    }

    std::int64_t Rows(const char* table) {
        auto cursor = owner_.RunSql(CString(L"SELECT COUNT(*) FROM ") + CString(table));
        return cursor && cursor->RowCount() > 0 ? cursor->Value(0, 0).AsInt64() : -1;
    }

    // Adds the symbol's statistics row with the values the filler would have set.
    template <class Fill>
    void AddStatsRow(const CString& symbol, Fill fill) {
        bool found = true;
        auto record = LoadHistStatsRecord(stats_.get(), symbol, found, true);
        ASSERT_TRUE(record);
        ASSERT_FALSE(found);
        fill(*record);
        ASSERT_TRUE(record->Store());
    }

    CVDBDatabase owner_;
    std::unique_ptr<CVDBTableHistStats> stats_;
    std::unique_ptr<CVDBTableSummary> summary_;
};

TEST_F(SymbolProfileTest, NewTablesHoldTheDeclaredColumnsAndBindOnAnExistingDatabase) {
    struct Expected {
        const char* table;
        size_t columns;
        std::map<int, std::pair<std::string, std::string>> spots;  // column: name, stored type
    };
    const Expected tables[] = {{"HistStats",
                                210,
                                {{0, {"fld_String_Symbol", "TEXT"}},
                                 {1, {"Info_NoOfEmployees", "INTEGER"}},
                                 {2, {"General_EODHDUpdateDate", "REAL"}},
                                 {52, {"SplitsDividends_LastSplitFactor", "TEXT"}},
                                 {98, {"TargetPublishers", "TEXT"}},
                                 {131, {"TTMKMresearchAndDdevelopementToRevenue", "REAL"}},
                                 {156, {"TTMRatiosCurrentRatio", "REAL"}},
                                 {209, {"TTMRatiosPriceFairValue", "REAL"}}}},
                               {"Summary",
                                62,
                                {{0, {"sSymbol", "TEXT"}},
                                 {14, {"sIPODate", "INTEGER"}},
                                 {23, {"sIsDelisted", "INTEGER"}},
                                 {28, {"sAddress_Street", "TEXT"}},
                                 {33, {"sCEO", "TEXT"}},
                                 {61, {"FirstTradingDay", "INTEGER"}}}}};
    for (const Expected& expected : tables) {
        auto info = owner_.RunSql(CString(L"PRAGMA table_info(") + CString(expected.table) + L")");
        ASSERT_TRUE(info);
        ASSERT_EQ(info->RowCount(), expected.columns) << expected.table;
        for (const auto& [column, spot] : expected.spots) {
            EXPECT_EQ(info->Value(column, 1).AsText(), spot.first) << expected.table << " " << column;
            EXPECT_EQ(info->Value(column, 2).AsText(), spot.second) << expected.table << " " << column;
        }
        // The key column alone carries an index, a unique one.
        auto indexes = owner_.RunSql(CString(L"PRAGMA index_list(") + CString(expected.table) + L")");
        ASSERT_TRUE(indexes);
        ASSERT_EQ(indexes->RowCount(), 1u) << expected.table;
        EXPECT_EQ(indexes->Value(0, 2).AsInt64(), 1) << expected.table;
        auto indexed = owner_.RunSql(CString(L"PRAGMA index_info(") +
                                     CString(indexes->Value(0, 1).AsText().c_str()) + L")");
        EXPECT_EQ(indexed->Value(0, 2).AsText(), expected.spots.at(0).first);
    }
    // Lengths and types as declared; every column of the open tables is bound.
    const CVDBTableSchema& stats = stats_->GetSchema();
    std::map<std::int32_t, int> typeCounts;
    for (std::int32_t i = 0; i < CVDBTableHistStats::kColumnCount; ++i) {
        const CVDBFieldNew& column = stats.Column(i);
        EXPECT_TRUE(column.bound) << i;
        EXPECT_EQ(column.length, i == 0 ? 56 : i == 52 ? 20 : i == 98 ? 300 : 0) << i;
        EXPECT_EQ(column.indexed && column.unique, i == 0) << i;
        ++typeCounts[column.type];
    }
    EXPECT_EQ(typeCounts,
              (std::map<std::int32_t, int>{
                  {CVDBFieldNew::kText, 3}, {CVDBFieldNew::kDouble, 190}, {CVDBFieldNew::kLong, 17}}));
    for (std::int32_t i = 0; i < CVDBTableSummary::kColumnCount; ++i)
        EXPECT_TRUE(summary_->GetSchema().Column(i).bound);
    EXPECT_EQ(summary_->GetSchema().Column(24).length, 8000);
}

TEST_F(SymbolProfileTest, LoaderFindsCreatesOrDeclines) {
    bool found = true;
    EXPECT_EQ(LoadHistStatsRecord(stats_.get(), L"AAPL.US", found, false), nullptr);
    EXPECT_FALSE(found);

    AddStatsRow(L"AAPL.US", [](CVDBRecHistStats& r) {
        r.SetLong(1, 161000);
        r.SetLong(2, 45366);
        r.SetDouble(3, 2.95e12);
        r.SetText(98, L"Benzinga, TheFly");
    });
    EXPECT_EQ(Rows("HistStats"), 1);

    auto loaded = LoadHistStatsRecord(stats_.get(), L"AAPL.US", found, false);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(found);
    EXPECT_TRUE(loaded->IsLockHeld());
    EXPECT_EQ(loaded->GetSymbol(), CString(L"AAPL.US"));
    EXPECT_EQ(loaded->GetNumber(1), 161000);
    EXPECT_EQ(loaded->GetNumber(2), 45366);
    EXPECT_EQ(loaded->GetNumber(3), 2.95e12);
    EXPECT_EQ(loaded->GetText(98), CString(L"Benzinga, TheFly"));
    // A changed value updates the one row; the unique key never lets a second one in.
    loaded->SetDouble(3, 3.0e12);
    EXPECT_TRUE(loaded->Store());
    loaded.reset();
    EXPECT_EQ(Rows("HistStats"), 1);
    EXPECT_EQ(LoadHistStatsRecord(stats_.get(), L"AAPL.US", found, false)->GetNumber(3), 3.0e12);

    // Without a table: a blank record of the symbol that never reads or writes a row.
    auto blank = LoadHistStatsRecord(nullptr, L"MSFT.US", found, true);
    ASSERT_TRUE(blank);
    EXPECT_FALSE(found);
    EXPECT_EQ(blank->GetSymbol(), CString(L"MSFT.US"));
    EXPECT_FALSE(blank->Store());
    EXPECT_EQ(Rows("HistStats"), 1);
    EXPECT_EQ(LoadHistStatsRecord(stats_.get(), CString(), found, false), nullptr);

    // The summary loader follows the same contract and returns its record unlocked.
    auto summary = LoadSummaryRecord(summary_.get(), L"AAPL.US", found, true);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(found);
    EXPECT_FALSE(summary->IsLockHeld());
    summary->SetText(2, L"Apple Inc");
    summary->SetBool(23, true);
    summary->SetLong(14, 29226);
    EXPECT_TRUE(summary->Store());
    auto again = LoadSummaryRecord(summary_.get(), L"AAPL.US", found, false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(found);
    EXPECT_EQ(again->GetText(2), CString(L"Apple Inc"));
    EXPECT_EQ(again->GetNumber(14), 29226);
    EXPECT_EQ(again->GetDisplayValue(70782), COleVariant(CString(L"Yes")));
    EXPECT_EQ(Rows("Summary"), 1);
}

TEST_F(SymbolProfileTest, StatisticsAnswersReportOnlyRealChanges) {
    CVDBRecHistStats record;
    CFieldAnswer cell;  // new: status 7, fresh
    EXPECT_TRUE(record.GetValueByFieldId(70800, cell));
    EXPECT_EQ(cell.status, 0);
    EXPECT_EQ(cell.value, 0.0);
    EXPECT_FALSE(record.GetValueByFieldId(70800, cell)) << "nothing moved";

    // 70800 reads column 16; a change below 1e-6 keeps the answer, one above takes it.
    auto store = [&](std::int32_t column, double x) { record.Values().Slot(column)->LoadDouble(x); };
    store(16, 1.25);
    EXPECT_TRUE(record.GetValueByFieldId(70800, cell));
    EXPECT_EQ(cell.value, 1.25);
    store(16, 1.25 + 0.0000005);
    EXPECT_FALSE(record.GetValueByFieldId(70800, cell));
    EXPECT_EQ(cell.value, 1.25);
    store(16, 1.25 + 0.000002);
    EXPECT_TRUE(record.GetValueByFieldId(70800, cell));
    EXPECT_DOUBLE_EQ(cell.value, 1.250002);

    // Text compares exactly: a change of letter case is taken.
    record.SetText(98, L"benzinga");
    CFieldAnswer text;
    EXPECT_TRUE(record.GetValueByFieldId(70904, text));
    record.SetText(98, L"Benzinga");
    EXPECT_TRUE(record.GetValueByFieldId(70904, text));
    EXPECT_TRUE(text.isText);
    EXPECT_EQ(text.text, CString(L"Benzinga"));

    // Ids between the ranges are not served, whatever the cell held.
    for (std::int32_t id : {70829, 100059, 100556, 70715, 100001}) {
        CFieldAnswer held;
        held.SetNumber(4.0, 0);
        EXPECT_FALSE(record.GetValueByFieldId(id, held)) << id;
        EXPECT_EQ(held.status, 3) << id;
        EXPECT_EQ(held.value, 0.0) << id;
    }

    // The first and last column of each kind of range.
    struct Case {
        std::int32_t id, column;
    };
    const Case cases[] = {{10128, 12},   {70710, 1},    {70711, 3},   {70714, 45}, {70721, 46},
                          {70790, 2},    {70811, 27},   {70818, 60},  {70874, 89}, {100002, 99},
                          {100058, 155}, {100502, 156}, {100555, 209}};
    for (const Case& c : cases) {
        record.Values().Slot(c.column)->LoadDouble(c.column + 0.5);
        record.Values().Slot(c.column)->LoadLong(c.column);  // whichever the column holds
        CFieldAnswer answer;
        record.GetValueByFieldId(c.id, answer);
        EXPECT_EQ(answer.status, 0) << c.id;
        EXPECT_NEAR(answer.value, c.column, 0.5) << c.id;
    }

    record.SetDouble(3, 2.5e12);
    EXPECT_EQ(record.GetDisplayValue(70829).vt, VT_EMPTY);
    EXPECT_EQ(record.GetDisplayValue(70904), COleVariant(CString(L"Benzinga")));
    EXPECT_EQ(record.GetDisplayValue(70711), COleVariant(2.5e12));
}

TEST_F(SymbolProfileTest, AValueNeverGivenIsStoredEmptyAndToldFromAZero) {
    // A new row with the employees (column 1) and the market capitalisation (column 3) given,
    // the second as 0; the first price target (column 90) and the key metrics never.
    AddStatsRow(L"AAPL", [](CVDBRecHistStats& row) {
        row.SetLong(1, 161000);
        row.SetDouble(3, 0.0);
    });
    auto stored = owner_.RunSql(L"SELECT Info_NoOfEmployees, AveTargetPriceLastMonth FROM HistStats");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->RowCount(), 1u);
    EXPECT_FALSE(stored->Value(0, 0).IsNull());
    EXPECT_TRUE(stored->Value(0, 1).IsNull()) << "never given: empty, not 0";

    bool found = false;
    auto row = LoadHistStatsRecord(stats_.get(), L"AAPL", found, false);
    ASSERT_TRUE(row && found);
    row->UnlockTable();
    EXPECT_TRUE(row->HasFieldValue(70710));
    EXPECT_TRUE(row->HasFieldValue(70711)) << "a 0 given is a value";
    EXPECT_FALSE(row->HasFieldValue(70896));
    EXPECT_FALSE(row->HasFieldValue(100002));
    EXPECT_FALSE(row->HasFieldValue(70829)) << "not served";
    // Readers of the field still get 0 for the one never given.
    EXPECT_EQ(row->GetDisplayValue(70896), COleVariant(0.0));

    // Given later, even as 0, it is a value from then on.
    row->LockTable();
    EXPECT_TRUE(row->SetDouble(90, 0.0));
    EXPECT_FALSE(row->SetDouble(90, 0.0)) << "the same again is no change";
    ASSERT_TRUE(row->Store());
    row->UnlockTable();
    row.reset();
    row = LoadHistStatsRecord(stats_.get(), L"AAPL", found, false);
    ASSERT_TRUE(row && found);
    row->UnlockTable();
    EXPECT_TRUE(row->HasFieldValue(70896));
}

TEST_F(SymbolProfileTest, SummaryAnswersFollowTheColumnContents) {
    CVDBRecSummary record;
    record.SetText(28, L"Tim Cook");  // sAddress_Street holds the chief executive
    record.SetText(33, L"95014");     // sCEO holds the postcode
    record.SetText(2, L"Apple Inc");
    record.SetLong(14, 29226);
    struct Case {
        std::int32_t id;
        const wchar_t* text;
    };
    const Case texts[] = {{70705, L"Tim Cook"}, {70789, L"95014"}, {10116, L"Apple Inc"}, {70782, L"No"}};
    for (const Case& c : texts) {
        CFieldAnswer cell;
        EXPECT_TRUE(record.GetValueByFieldId(c.id, cell)) << c.id;
        EXPECT_EQ(cell.status, 0) << c.id;
        EXPECT_EQ(cell.text, CString(c.text)) << c.id;
    }
    record.SetBool(23, true);
    CFieldAnswer delisted;
    record.GetValueByFieldId(70782, delisted);
    EXPECT_EQ(delisted.text, CString(L"Yes"));
    CFieldAnswer ipo;
    record.GetValueByFieldId(70775, ipo);
    EXPECT_FALSE(ipo.isText);
    EXPECT_EQ(ipo.value, 29226);
    for (std::int32_t id : {70706, 70790, 10128}) {
        CFieldAnswer cell;
        cell.SetText(L"old");
        EXPECT_FALSE(record.GetValueByFieldId(id, cell)) << id;
        EXPECT_EQ(cell.status, 3) << id;
        EXPECT_FALSE(cell.isText) << id;
    }
}

}  // namespace
