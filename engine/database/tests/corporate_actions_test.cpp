// Dividends and splits of a historic database: the merges of provider items into the stored
// rows and the date lookups the historical answers use. Expected values are worked by hand
// from the stored days and the provider groups of each case.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/database/rec_dividends.h"
#include "engine/database/rec_splits.h"
#include "engine/database/tests/historic_tables.h"

namespace jov::database::test {
namespace {

constexpr std::int32_t kSymbol = 1000001;

CDividendItem Dividend(std::int32_t day, double amount) {
    CDividendItem item;
    item.exDate = day;
    item.amount = amount;
    return item;
}

CSplitItem Split(std::int32_t day, double factor, const wchar_t* reason = L"") {
    CSplitItem item;
    item.date = day;
    item.factor = factor;
    item.reason = reason;
    return item;
}

class CorporateActionsTest : public HistoricDatabaseTest {
  protected:
    void SetUp() override {
        HistoricDatabaseTest::SetUp();
        dividends_ = std::make_unique<CVDBTableHistDividends>(&owner_);
        splits_ = std::make_unique<CVDBTableHistSplits>(&owner_);
        ASSERT_NE(dividends_->GetKitTable(), nullptr);
    }

    CVDBRecCorporateAction::MergeResult MergeDividends(const std::vector<CDividendItem>& items) {
        bool found = false;
        return CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found)->MergeFromList(items);
    }

    double StoredAmount(std::int32_t day, std::int32_t column = CVDBTableHistDividends::kAmount) {
        bool found = false;
        auto record = CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found);
        return record->GoToDate(day) && record->GetDate() == day ? record->GetDouble(column) : NAN;
    }

    std::unique_ptr<CVDBTableHistDividends> dividends_;
    std::unique_ptr<CVDBTableHistSplits> splits_;
};

TEST_F(CorporateActionsTest, MergeInsertsUpdatesAndKeepsStoredDates) {
    MergeDividends({Dividend(100, 0.1), Dividend(200, 0.2), Dividend(300, 0.3)});
    const auto result = MergeDividends({Dividend(150, 0.5), Dividend(300, 0.7)});
    EXPECT_EQ(result.steps, 4);  // 100 passed, 150 inserted, 200 passed, 300 updated
    EXPECT_EQ(result.lastDate, 300);
    EXPECT_DOUBLE_EQ(StoredAmount(100), 0.1);
    EXPECT_DOUBLE_EQ(StoredAmount(150), 0.5);
    EXPECT_DOUBLE_EQ(StoredAmount(200), 0.2);
    EXPECT_DOUBLE_EQ(StoredAmount(300), 0.7);
}

TEST_F(CorporateActionsTest, ItemsOfOneDateAreSummedAndAZeroGroupWritesNothing) {
    MergeDividends({Dividend(100, 0.25), Dividend(100, 0.10), Dividend(200, 0.4)});
    EXPECT_NEAR(StoredAmount(100), 0.35, 1e-12);
    EXPECT_DOUBLE_EQ(StoredAmount(100, CVDBTableHistDividends::kSecondAmount), 0.10);
    MergeDividends({Dividend(200, 0.0), Dividend(250, 0.0)});
    EXPECT_DOUBLE_EQ(StoredAmount(200), 0.4);
    EXPECT_TRUE(std::isnan(StoredAmount(250)));
}

TEST_F(CorporateActionsTest, TradierDividendsKeepTheirRecordAndDeclarationDates) {
    // Tradier's cash dividend of 2015-11-17: paid 2015-12-10, recorded 2015-11-19, declared
    // 2015-09-15 (day numbers 42325, 42348, 42327, 42262).
    CDividendItem item = Dividend(42325, 0.36);
    item.paidDate = 42348;
    item.recordDate = 42327;
    item.declaredDate = 42262;
    item.type = L"CD";
    bool found = false;
    CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found)->MergeFromTradier({item});
    auto record = CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found);
    ASSERT_TRUE(record->GoToDate(-1));
    const struct {
        std::int32_t field;
        double value;
    } cases[] = {{70000, 42325}, {70001, 42348}, {70005, 42327}, {70006, 42262}, {70002, 0.36}};
    for (const auto& c : cases) {
        CFieldAnswer cell;
        EXPECT_TRUE(record->GetValueByFieldId(c.field, cell)) << c.field;
        EXPECT_DOUBLE_EQ(cell.value, c.value) << c.field;
    }
}

TEST_F(CorporateActionsTest, AmountsMoveOnlyByTheComparisonRule) {
    MergeDividends({Dividend(100, 1.0), Dividend(200, 0.0000001)});  // 200 not valued: no row
    MergeDividends({Dividend(100, 1.0000005)});
    EXPECT_DOUBLE_EQ(StoredAmount(100), 1.0);
    bool found = false;
    auto record = CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found);
    ASSERT_TRUE(record->GoToDate(-1));
    record->SetDouble(CVDBTableHistDividends::kYield, 0.0000001);  // from a stored 0
    EXPECT_TRUE(record->IsChanged(CVDBTableHistDividends::kYield));
}

TEST_F(CorporateActionsTest, DateLookups) {
    MergeDividends({Dividend(100, 0.1), Dividend(200, 0.2), Dividend(300, 0.3)});
    const struct {
        std::int32_t day;
        std::int32_t index;
    } cases[] = {{150, -3}, {300, -1}, {400, -1}, {50, -4}, {0, 0}, {100, -3}, {99, -4}};
    for (const auto& c : cases)
        EXPECT_EQ(dividends_->GetDateIndex(kSymbol, c.day), c.index) << "day " << c.day;

    bool found = false;
    auto record = CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found);
    ASSERT_TRUE(found);
    std::int32_t date = -1;
    EXPECT_TRUE(record->GetValidDateOrNext(150, date));
    EXPECT_EQ(date, 200);
    EXPECT_FALSE(record->GetValidDateOrNext(400, date));
    EXPECT_EQ(date, 0);
    EXPECT_TRUE(record->GetValidDateOrNext(-1, date));
    EXPECT_EQ(date, 300);
    ASSERT_TRUE(record->GoToDate(-2));
    CFieldAnswer cell;
    EXPECT_TRUE(record->GetValueByFieldId(70000, cell));
    EXPECT_EQ(cell.value, 200);
    EXPECT_FALSE(record->GetValueByFieldId(70099, cell));
    EXPECT_EQ(cell.status, 3);
}

TEST_F(CorporateActionsTest, ADateFindsTheLastRowOnOrBeforeItHoweverEarly) {
    // Day 10000 is 1927-05-18; dividend histories reach further back.
    MergeDividends({Dividend(100, 0.1), Dividend(9500, 0.2), Dividend(45000, 0.3)});
    bool found = false;
    auto record = CVDBRecDividends::CreateForSymbol(dividends_.get(), kSymbol, found);
    const struct {
        std::int32_t asked, found;
    } cases[] = {{100, 100}, {150, 100}, {9999, 9500}, {10000, 9500}, {45001, 45000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(record->GoToDate(c.asked)) << c.asked;
        EXPECT_EQ(record->GetDate(), c.found) << c.asked;
    }
    EXPECT_FALSE(record->GoToDate(99));
}

TEST_F(CorporateActionsTest, SplitsOfFactorOneCountOnlyFromEodhd) {
    bool found = false;
    auto record = CVDBRecSplits::CreateForSymbol(splits_.get(), kSymbol, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(record->MergeFromTradier({Split(100, 1.0)}).steps, 0);
    record.reset();
    EXPECT_EQ(splits_->GetDateIndex(kSymbol, 200), -1);  // no row
    record = CVDBRecSplits::CreateForSymbol(splits_.get(), kSymbol, found);
    EXPECT_EQ(record->MergeFromEODHD({Split(100, 1.0, L"1:1")}).steps, 1);
    record = CVDBRecSplits::CreateForSymbol(splits_.get(), kSymbol, found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(record->GoToDate(-1));
    CFieldAnswer cell;
    record->GetValueByFieldId(70102, cell);
    EXPECT_EQ(cell.text, CString(L"1:1"));
}

TEST_F(CorporateActionsTest, SecondSplitOfADateTakesThePrimaryPlaceOfAFactorOne) {
    bool found = false;
    auto record = CVDBRecSplits::CreateForSymbol(splits_.get(), kSymbol, found);
    record->MergeFromSymbolBlock({Split(45000, 1.0, L"none"), Split(45000, 2.0, L"2:1")});
    record = CVDBRecSplits::CreateForSymbol(splits_.get(), kSymbol, found);
    EXPECT_FALSE(record->GoToDate(44999));
    ASSERT_TRUE(record->GoToDate(45100));
    EXPECT_EQ(record->GetDate(), 45000);
    EXPECT_DOUBLE_EQ(record->GetDouble(CVDBTableHistSplits::kFactor), 2.0);
    EXPECT_DOUBLE_EQ(record->GetDouble(CVDBTableHistSplits::kSecondFactor), 2.0);
    EXPECT_EQ(record->GetText(CVDBTableHistSplits::kReason), CString(L"2:1"));
}

}  // namespace
}  // namespace jov::database::test
