#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/database/cursor_historic.h"
#include "engine/database/date_index.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/database/table_hist_data.h"
#include "engine/database/tests/historic_tables.h"
#include "engine/indicators/std_indicator_set.h"
#include "engine/model/bars/historic_bar_set.h"

namespace jov::database::test {
namespace {

constexpr std::int32_t kNorgateSource = 1015;

// Records the rows fed to the set, in order.
class RecordingCalculator : public CStdIndicatorCalculator {
  public:
    explicit RecordingCalculator(std::vector<std::int32_t>& dates) : dates_(dates) {}
    void AddBar(std::int32_t date, double, double, double, double, double) override {
        dates_.push_back(date);
    }
    void StoreResults(CVDBRecHistData&) override {}

  private:
    std::vector<std::int32_t>& dates_;
};

std::unique_ptr<CHistoricBar> Bar(std::int32_t day, double close) {
    auto bar = std::make_unique<CHistoricBar>();
    bar->Set(day, close - 0.5, close + 1, close - 1, close, 1000 + day, 3, 0);
    return bar;
}

// A daily bar set of the days (already complete: long past).
std::unique_ptr<CHistoricBarSet> BarSet(const std::vector<std::pair<std::int32_t, double>>& bars,
                                        std::int32_t source = kTestSource) {
    auto set = std::make_unique<CHistoricBarSet>();
    set->Kind = 'D';
    set->sourceId = source;
    for (const auto& [day, close] : bars) set->AddBar(Bar(day, close));
    return set;
}

class HistDataStoreTest : public HistoricDatabaseTest {
  protected:
    void SetUp() override {
        HistoricDatabaseTest::SetUp();
        day_ = std::make_unique<CVDBTableHistData>(&owner_, L"HistDataDay", kTestSource);
        ASSERT_NE(day_->GetKitTable(), nullptr);
        symbol_ = AddSymbol(L"IBM");
        ASSERT_NE(symbol_, nullptr);
    }

    // Stores the set for IBM's daily period; returns the set's counters.
    CStdIndicatorSet Store(const CHistoricBarSet& bars, std::int32_t source = kTestSource,
                           bool stored = true) {
        CVDBRecHistData record;
        record.SetTable(day_.get());
        const bool merge = record.SelectSymbol(symbol_.get(), symbol_->GetPeriodKey(L'D'));
        CStdIndicatorSet set(cache_.GetOrCreate(L'D', symbol_->GetSymbolId(), L"IBM", source));
        set.AddCalculator(std::make_unique<RecordingCalculator>(fed_));
        EXPECT_EQ(record.StoreBars(&bars, source, merge, set), stored);
        return set;
    }

    double Column(const char* column, std::int32_t day) {
        const std::string sql =
            std::string("SELECT ") + column + " FROM HistDataDay WHERE fld_Long_B=" + std::to_string(day);
        return owner_.Kit()->Select(sql).Value(0, 0).AsDouble();
    }

    std::unique_ptr<CVDBTableHistData> day_;
    std::unique_ptr<CVDBRecHistSymbol> symbol_;
    CSymbolPeriodCache cache_;
    std::vector<std::int32_t> fed_;
};

TEST_F(HistDataStoreTest, MergeFeedsEveryRowInDateOrder) {
    Store(*BarSet({{1, 10}, {3, 11}, {4, 12}}));
    fed_.clear();
    const CStdIndicatorSet counts = Store(*BarSet({{2, 20}, {3, 21}, {5, 22}}));
    EXPECT_EQ(fed_, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(counts.retrieved, 3);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(owner_.Kit()->Select("SELECT count(*) FROM HistDataDay").Value(0, 0).AsInt64(), 5);
    EXPECT_EQ(Column("dClose", 3), 21);
    // Previous close, change and change in percent follow the merged order.
    EXPECT_EQ(Column("PriorClose", 3), 20);
    EXPECT_EQ(Column("Change", 3), 1);
    EXPECT_EQ(Column("ChangePercent", 3), 5);
    EXPECT_EQ(Column("PriorClose", 4), 21);
    EXPECT_EQ(Column("Change", 4), -9);
    EXPECT_EQ(Column("ChangePercent", 4), -42.86);
    EXPECT_DOUBLE_EQ(Column("fld_Calc005", 4), (12.0 - 21.0) / 21.0 * 100);
    // The date index holds every day of the walk.
    CDateIndex* dates = cache_.Find(L'D', symbol_->GetSymbolId());
    ASSERT_NE(dates, nullptr);
    EXPECT_TRUE(dates->IsLoaded());
    EXPECT_EQ(dates->FindDateIndex(5), 0);
    EXPECT_EQ(dates->FindDateIndex(1), 4);
}

TEST_F(HistDataStoreTest, KeyHalvesAndTinyChanges) {
    Store(*BarSet({{45352, 100}}));
    const auto row = owner_.Kit()->Select("SELECT fldAB, fld_Long_A, fld_Long_B FROM HistDataDay");
    EXPECT_EQ(row.Value(0, 0).AsInt64(), 4294971591012648LL);
    EXPECT_EQ(row.Value(0, 1).AsInt64(), 1000001);
    EXPECT_EQ(row.Value(0, 2).AsInt64(), 45352);

    // A change below 1e-6 is none; the row is not rewritten.
    const CStdIndicatorSet same = Store(*BarSet({{45352, 100 + 1e-8}}));
    EXPECT_EQ(same.changed, 0);
    EXPECT_EQ(same.rewritten, 0);
    const CStdIndicatorSet moved = Store(*BarSet({{45352, 100.5}}));
    EXPECT_EQ(moved.changed, 1);
    EXPECT_EQ(moved.rewritten, 1);
}

TEST_F(HistDataStoreTest, NorgateNeverWritesABarOlderThanTheRowItMeets) {
    Store(*BarSet({{10, 5}, {20, 6}}, kNorgateSource), kNorgateSource);
    fed_.clear();
    const CStdIndicatorSet counts = Store(*BarSet({{5, 7}, {20, 8}}, kNorgateSource), kNorgateSource);
    EXPECT_EQ(counts.added, 0);
    EXPECT_EQ(owner_.Kit()->Select("SELECT count(*) FROM HistDataDay").Value(0, 0).AsInt64(), 2);
    EXPECT_EQ(Column("dClose", 10), 5);
}

TEST_F(HistDataStoreTest, ReadsByDateAndFieldId) {
    Store(*BarSet({{45000, 10}, {45001, 11}, {45004, 12}}));
    const std::int32_t code = symbol_->GetPeriodKey(L'D');
    EXPECT_EQ(day_->GetDateIndex(45004, code), -1);
    EXPECT_EQ(day_->GetDateIndex(46000, code), -1);
    EXPECT_EQ(day_->GetDateIndex(45002, code), -2);
    EXPECT_EQ(day_->GetDateIndex(44000, code), -4);
    EXPECT_EQ(day_->GetDateIndex(0, code), 0);
    CVDBTableBase::RecId found = 0;
    EXPECT_TRUE(day_->FindFirstOnOrAfter(code, 44950, found));
    EXPECT_EQ(day_->GetDateOfRecord(found), 45000);
    EXPECT_FALSE(day_->FindFirstOnOrAfter(code, 44899, found));

    CVDBRecHistData record;
    record.SetTable(day_.get());
    ASSERT_TRUE(record.SelectSymbol(nullptr, code));
    std::int32_t date = 0;
    EXPECT_TRUE(record.ResolveDate(-2, date));
    EXPECT_EQ(date, 45001);
    ASSERT_TRUE(record.GoToDate(45003));
    EXPECT_EQ(record.GetRawDate(), 45001);
    record.Set(hist_columns::kBondYield, 4.25);
    ASSERT_TRUE(record.Store());
    bool notServed = false;
    EXPECT_EQ(record.GetValueByFieldId(10157, notServed), 4.25);
    EXPECT_FALSE(notServed);
    EXPECT_EQ(record.GetValueByFieldId(20157, notServed), 0.0);
    EXPECT_TRUE(notServed);
    EXPECT_EQ(record.GetValueByFieldId(20000, notServed), 11.0);
    EXPECT_EQ(record.GetValueByFieldId(10005, notServed), 45001.0);
    EXPECT_DOUBLE_EQ(record.GetCalcInput(7), 2.0);  // high - low
    record.UnlockTable();

    // The grid query joins the symbol's text, exchange, name and id from Symbols.
    CVDBCursorHistPeriodData cursor(day_.get(), symbols_.get());
    cursor.SetKeyRange(45001);
    cursor.Open(nullptr, nullptr, false);
    EXPECT_GE(cursor.GetStatement().Find(L"Symbols.fld_String_XA,Symbols.fld_String_Exchange,"
                                         L"Symbols.fld_String_Name,Symbols.fld_Long_XK"),
              0)
        << cursor.GetStatement().ToUtf8();
    EXPECT_GE(
        cursor.GetStatement().Find(L"left outer join Symbols on HistDataDay.fld_Long_A =Symbols.fld_Long_XK"),
        0);
    ASSERT_EQ(cursor.GetRowCount(), 1);
    cursor.LockTable();
    ASSERT_TRUE(cursor.SetCurrentRow(1));
    EXPECT_EQ(CString(cursor.GetTextByName(L"fld_String_XA")), CString(L"IBM"));
    EXPECT_EQ(cursor.GetValueByFieldId(10157), 4.25);
    EXPECT_EQ(cursor.GetValueByFieldId(20157), 0.0);
    EXPECT_EQ(cursor.GetValueByFieldId(10000), 11.0);
    EXPECT_EQ(cursor.GetValueByFieldId(300604), 1000001.0);
    cursor.UnlockTable();
}

// The file may grow no more (its disk full) while a long retrieval is walked: the walk stops at
// the first bar refused and keeps none of the others, and the date index is not taken as loaded.
TEST_F(HistDataStoreTest, ABarTheDatabaseRefusesEndsTheWalkAndNothingOfItIsKept) {
    Store(*BarSet({{1, 10}, {2, 11}}));
    const std::int64_t pages = owner_.Kit()->Select("PRAGMA page_count").Value(0, 0).AsInt64();
    owner_.Kit()->Execute("PRAGMA max_page_count = " + std::to_string(pages));
    std::vector<std::pair<std::int32_t, double>> many;
    for (std::int32_t day = 3; day < 3003; ++day) many.emplace_back(day, 20 + day % 7);
    Store(*BarSet(many), kTestSource, false);
    EXPECT_FALSE(owner_.Kit()->InTransaction());
    EXPECT_EQ(owner_.Kit()->Select("SELECT count(*) FROM HistDataDay").Value(0, 0).AsInt64(), 2)
        << "the rows stored before the walk are all that is left";
    CDateIndex* dates = cache_.Find(L'D', symbol_->GetSymbolId());
    ASSERT_NE(dates, nullptr);
    EXPECT_FALSE(dates->IsLoaded()) << "the dates are read again from the rows";
}

}  // namespace
}  // namespace jov::database::test
