// Filling a row with many fields at once: nothing is derived until the fill ends, and the row then
// is the one the same edits made one by one give, also at the data thread's next pass.

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"

namespace {

namespace rows = jov::companion::rows;

// One edit: a text goes through SetFieldText, a number through SetFieldNumber.
struct Edit {
    LONG fieldId;
    std::variant<const wchar_t*, double> value;
};

void Apply(CCompData& row, const CString& symbol, const std::vector<Edit>& edits) {
    row.SetSymbol(symbol);
    for (const Edit& edit : edits) {
        if (const auto* text = std::get_if<const wchar_t*>(&edit.value))
            row.SetFieldText(edit.fieldId, *text);
        else
            row.SetFieldNumber(edit.fieldId, std::get<double>(edit.value));
    }
}

// Every kind of field a row keeps: texts, numbers, dates, the short flag, an option type, a sale
// and the freeze once sold.
std::vector<Edit> EveryKindOfField(double sellDate, const wchar_t* freeze) {
    return {
        {rows::kSource, L"IQFEED"},
        {rows::kQuantity, 2.0},
        {rows::kPurchasePrice, 1.5},
        {rows::kFees, 5.0},
        {rows::kPurchaseDate, 45000.5},
        {rows::kSellPrice, sellDate != 0 ? 2.25 : 0.0},
        {rows::kSellFees, 1.25},
        {rows::kSellDate, sellDate},
        {rows::kHighAlert, 3.0},
        {rows::kLowAlert, 1.0},
        {rows::kTrailingStopAlert, 12.5},
        {rows::kHistoricSymbol, L"IBM.US"},
        {rows::kHistoricSource, L"YAHOO"},
        {rows::kCustomText1, L"first \"note\""},
        {rows::kCustomValue1, -7.5},
        {rows::kCustomText2, L"second"},
        {rows::kCustomValue2, 42.0},
        {rows::kShort, L"Short"},
        {rows::kEquityType, L"Option - Call"},
        {rows::kFreezeWhenSold, freeze},
    };
}

class RowFill : public ::testing::Test {
  protected:
    void SetUp() override { options_ = StartedOptions(); }
    std::unique_ptr<CCompData> NewRow() { return std::make_unique<CCompData>(*options_); }

    std::unique_ptr<CGlobalOptionsCompanion> options_;
};

TEST_F(RowFill, EndsAsTheSameEditsMadeOneByOne) {
    const struct {
        const char* name;
        double sellDate;
        const wchar_t* freeze;
    } cases[] = {
        {"open position", 0, L"0"},
        {"open position to freeze once sold", 0, L"1"},
        {"sold position", 45100, L"0"},
        {"sold and frozen position", 45100, L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Edit> edits = EveryKindOfField(c.sellDate, c.freeze);
        auto oneByOne = NewRow();
        Apply(*oneByOne, L"IBM", edits);
        auto filled = NewRow();
        {
            const CCompData::Fill fill(*filled);
            Apply(*filled, L"IBM", edits);
        }
        ExpectSameRow(*filled, *oneByOne);

        // The next pass finds both rows in the same state: they ask the same, and take the same.
        FakeDataThread threads[2];
        for (FakeDataThread& thread : threads) {
            thread.Price(2.0, -0.5);
            thread.History(1.9, 2.5, 1.2);
        }
        EXPECT_EQ(filled->Recalculate(&threads[0]), oneByOne->Recalculate(&threads[1]));
        ASSERT_EQ(threads[0].Sent().size(), threads[1].Sent().size());
        for (std::size_t i = 0; i < threads[0].Sent().size(); ++i) {
            EXPECT_EQ(threads[0].Sent()[i].code, threads[1].Sent()[i].code);
            EXPECT_TRUE(threads[0].Sent()[i].symbol == threads[1].Sent()[i].symbol);
            EXPECT_EQ(threads[0].Sent()[i].source, threads[1].Sent()[i].source);
            EXPECT_EQ(threads[0].Sent()[i].rows.size(), threads[1].Sent()[i].rows.size());
        }
        ExpectSameRow(*filled, *oneByOne);
    }
}

TEST_F(RowFill, DerivesNothingUntilTheOutermostFillEnds) {
    auto row = NewRow();
    {
        const CCompData::Fill fill(*row);
        row->SetSymbol(L"IBM");
        row->SetFieldText(rows::kEquityType, L"Option - Call");
        row->SetFieldNumber(rows::kQuantity, 2);
        row->SetFieldNumber(rows::kPurchasePrice, 1.5);
        {
            const CCompData::Fill inner(*row);
            row->SetFieldNumber(rows::kFees, 5);
            row->SetFieldNumber(rows::kLowAlert, 1);
        }
        EXPECT_EQ(row->GetQuote(), nullptr);
        EXPECT_DOUBLE_EQ(Shown(*row, rows::kCost), 0);
        EXPECT_FALSE(row->IsLowAlertOn());
    }
    ASSERT_NE(row->GetQuote(), nullptr);
    EXPECT_DOUBLE_EQ(Shown(*row, rows::kCost), 305);  // 2 contracts of 100 at 1.50, and the fees
    EXPECT_TRUE(row->IsLowAlertOn());                 // no price yet
    EXPECT_TRUE(row->NeedsRedraw());
}

TEST_F(RowFill, AFillGivenADayRecalculatesOnThatDay) {
    // Bought 10 at 40 on a day long past; with no price yet, the day's gain runs from the price
    // paid only when the fill's day is the purchase day (there is no previous close).
    constexpr double kPurchaseDay = 40000;
    const struct {
        double today;
        double dayGain;
    } cases[] = {{kPurchaseDay, -400}, {kPurchaseDay + 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        auto row = NewRow();
        {
            const CCompData::Fill fill(*row, c.today);
            row->SetSymbol(L"IBM");
            row->SetFieldNumber(rows::kQuantity, 10);
            row->SetFieldNumber(rows::kPurchasePrice, 40);
            row->SetFieldNumber(rows::kPurchaseDate, kPurchaseDay + 0.5);
        }
        EXPECT_DOUBLE_EQ(Shown(*row, rows::kDayGain), c.dayGain);
    }
}

}  // namespace
