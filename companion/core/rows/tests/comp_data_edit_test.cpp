// The user's edits of a row, the values its columns show, how it decorates its cells, and how it
// fills the Fields pane's items.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/settings/companion_option_table.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

// Gives a marker for a value that is no text, so that a column showing VT_EMPTY or a number cannot
// pass for one showing an empty text.
CString ShownText(const CCompData& row, LONG fieldId) {
    const COleVariant value = row.GetFieldValue(fieldId);
    return value.vt == VT_BSTR ? CString(value.bstrVal) : CString(L"<not a text>");
}

bool ShownFlag(const CCompData& row, LONG fieldId) {
    const COleVariant value = row.GetFieldValue(fieldId);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The test goes on with false after a value of another type.
    EXPECT_EQ(value.vt, VT_BOOL) << fieldId;
    return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
}

// Gives each test a new row that already has a symbol, and so is a position with a quote record.
// No pass of the data thread has run yet: a test that needs prices or history calls Recalculate
// with its own FakeDataThread.
class RowEdits : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = StartedOptions();
        row_ = std::make_unique<CCompData>(*options_);
        row_->SetSymbol(L"MSFT");
    }
    // Declared before the row, so that it is destroyed after it: the row goes on reading these
    // options after its construction, for example the default source.
    std::unique_ptr<CGlobalOptionsCompanion> options_;
    std::unique_ptr<CCompData> row_;
};

TEST(RowRecord, StartsEmptyAsAStockToBeRefreshed) {
    auto options = StartedOptions();
    CCompData row(*options);
    EXPECT_EQ(row.GetKind(), CCompData::kUnassigned);
    EXPECT_EQ(ShownText(row, rows::kEquityType), CString(L"Stock"));
    EXPECT_EQ(ShownText(row, rows::kSymbol), CString());
    // A mark of -1 stands for a side still to be refreshed; edits put a mark back to this value.
    EXPECT_DOUBLE_EQ(row.GetRealtimeUpdateMark(), -1);
    EXPECT_DOUBLE_EQ(row.GetHistoricUpdateMark(), -1);
    EXPECT_EQ(row.GetQuote(), nullptr);
    // A row without symbol asks for nothing and derives nothing.
    FakeDataThread thread;
    EXPECT_FALSE(row.Recalculate(&thread));
    EXPECT_TRUE(thread.Sent().empty());
}

// The symbol text alone decides the kind. "Blank Line" creates no quote record on a new row, and a
// real symbol given later turns the same row into a position.
TEST(RowRecord, BlankLineAndPosition) {
    auto options = StartedOptions();
    CCompData row(*options);
    row.SetSymbol(L"Blank Line");
    EXPECT_EQ(row.GetKind(), CCompData::kBlankLine);
    EXPECT_EQ(row.GetQuote(), nullptr);
    row.SetSymbol(L"AAPL");
    EXPECT_EQ(row.GetKind(), CCompData::kPosition);
    ASSERT_NE(row.GetQuote(), nullptr);
    EXPECT_EQ(row.GetQuote()->GetText(1000), CString(L"AAPL"));
}

// Compares the record's address, so a record made anew would fail even with equal contents. The
// row's own symbol and the record's part ways here: the row ends as IBM while the record still
// says AAPL.
TEST(RowRecord, ANewSymbolKeepsTheQuoteRecordOfTheSameSourceWithTheSymbolItWasMadeFor) {
    auto options = StartedOptions();
    CCompData row(*options);
    row.SetSymbol(L"AAPL");
    const CBaseQuote2* quote = row.GetQuote();
    ASSERT_NE(quote, nullptr);
    // The list starts with the symbol already set and passes through "Blank Line", which keeps an
    // existing record although it would not create one.
    for (const wchar_t* symbol : {L"AAPL", L"MSFT", L"Blank Line", L"IBM"}) {
        SCOPED_TRACE(CString(symbol).ToUtf8());
        row.SetSymbol(symbol);
        EXPECT_EQ(row.GetQuote(), quote);
        EXPECT_EQ(quote->GetText(1000), CString(L"AAPL"));
    }
    EXPECT_EQ(ShownText(row, rows::kSymbol), CString(L"IBM"));
}

TEST_F(RowEdits, TextEditsByColumn) {
    // Longer than the 5000 characters a custom text keeps, so both custom texts must come back cut
    // to their first 5000.
    const CString longText(std::wstring(6000, L'x').c_str());
    struct Case {
        LONG field;
        CString text;
        LONG shownField;
        CString shown;
    } texts[] = {
        {rows::kSource, L"<default>", rows::kSource, L""},
        {rows::kSource, L"IQFEED", rows::kSource, L"IQFEED"},
        {rows::kHistoricSource, L"<default>", rows::kHistoricSource, L""},
        {rows::kHistoricSymbol, L"msft.us", rows::kHistoricSymbol, L"msft.us"},
        {rows::kEquityType, L"Option - Put", rows::kEquityType, L"Option - Put"},
        {rows::kCustomText1, L"note", rows::kCustomText1, L"note"},
        {rows::kCustomText2, longText, rows::kCustomText2, longText.Left(5000)},
        {rows::kCustomText1, longText, rows::kCustomText1, longText.Left(5000)},
    };
    // The cases run one after the other on the same row, so what they leave behind counts later:
    // the equity type stays "Option - Put", which the cost check at the end of this test relies
    // on.
    for (const Case& c : texts) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " text length " << c.text.GetLength());
        row_->SetFieldText(c.field, c.text);
        EXPECT_EQ(ShownText(*row_, c.shownField), c.shown);
    }

    struct Flag {
        LONG field;
        const wchar_t* text;
        bool set;
    } flags[] = {
        {rows::kShort, L"Short", true},
        {rows::kShort, L"Long", false},
        {rows::kShort, L"2", true},
        {rows::kShort, L"0", false},
        {rows::kShort, L"", false},
        {rows::kShort, L"-1x", true},
        {rows::kFreezeWhenSold, L"1", true},
        {rows::kFreezeWhenSold, L"0", false},
        {rows::kFreezeWhenSold, L"word", false},
    };
    // Besides the words Short and Long, a text counts by the number it starts with: "2" and "-1x"
    // set the flag, while "0", an empty text and "word" clear it.
    for (const Flag& f : flags) {
        SCOPED_TRACE(testing::Message() << "field " << f.field << " text " << f.text);
        row_->SetFieldText(f.field, f.text);
        EXPECT_EQ(ShownFlag(*row_, f.field), f.set);
    }

    struct Number {
        LONG field;
        const wchar_t* text;
        double shown;
    } numbers[] = {
        {rows::kPurchaseDate, L"45000.25 and more", 45000.25},
        {rows::kPurchaseDate, L"", 0},
        {rows::kPurchaseDate, L"none", 0},
        {rows::kSellDate, L"45100", 45100},
        {rows::kSellDate, L"", 0},
        {rows::kPurchasePrice, L"12.5", 12.5},
        {rows::kQuantity, L"1,000", 1000},
        {rows::kFees, L"abc", 0},
        {rows::kHighAlert, L"-3", -3},  // stored as entered
        {rows::kCustomValue2, L"7.25", 7.25},
    };
    // The number at the start of the text is taken and the rest dropped, so "45000.25 and more"
    // gives 45000.25. A comma groups thousands, and a text without a number gives 0. The price,
    // quantity and fees left here feed the cost below.
    for (const Number& n : numbers) {
        SCOPED_TRACE(testing::Message() << "field " << n.field << " text " << n.text);
        row_->SetFieldText(n.field, n.text);
        EXPECT_DOUBLE_EQ(Shown(*row_, n.field), n.shown);
    }

    // A derived value is never entered: 12.5 for each of 1,000 put contracts of 100 shares.
    row_->SetFieldText(rows::kCost, L"99");
    // The typed 99 leaves no trace: 12.5 * 1000 * 100 gives 1,250,000. The fees add nothing
    // because "abc" was stored as 0, and the factor 100 comes from the option type set in the
    // first table.
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kCost), 12.5 * 1000 * 100);
}

TEST_F(RowEdits, SourceEditsRefreshBothSidesAndTheDefaultSourceServesAnEmptyOne) {
    FakeDataThread thread;
    // The row has no source of its own yet, so this pass shows which ids the thread is asked for:
    // the default day source on the real-time side and YAHOO on the historical side.
    row_->Recalculate(&thread);
    EXPECT_EQ(thread.lastRealtimeId, options_->GetRealtimeSourceList().GetSourceId(
                                         options_->GetString(jov::companion::ids::kDefaultSource)));
    EXPECT_EQ(thread.lastHistoricId, options_->GetHistoricSourceList().GetSourceId(L"YAHOO"));
    // The marks must have left -1 here, or finding -1 after the edit would prove nothing.
    ASSERT_NE(row_->GetRealtimeUpdateMark(), -1);

    row_->SetFieldText(rows::kSource, L"IQFEED");
    EXPECT_DOUBLE_EQ(row_->GetRealtimeUpdateMark(), -1);
    EXPECT_DOUBLE_EQ(row_->GetHistoricUpdateMark(), -1);
    row_->Recalculate(&thread);
    // The new source reaches the thread only with this pass. Id 7 belongs to IQFEED, and the quote
    // record now shows "Q" as its source.
    EXPECT_EQ(thread.lastRealtimeId, 7);
    EXPECT_EQ(row_->GetQuote()->GetText(1001), CString(L"Q"));

    // "<default>" stores no source: the row follows the default day source, read at each pass.
    options_->SetString(jov::companion::ids::kDefaultSource, L"IB");
    row_->SetFieldText(rows::kSource, L"<default>");
    EXPECT_EQ(ShownText(*row_, rows::kSource), CString());
    row_->Recalculate(&thread);
    EXPECT_EQ(thread.lastRealtimeId, 8);
    EXPECT_EQ(row_->GetQuote()->GetText(1001), CString(L"B"));
    options_->SetString(jov::companion::ids::kDefaultSource, L"YAHOO");  // as stored at first
}

// Typed and picked dates take different ways: SetFieldText makes only the history due again, while
// SetFieldNumber puts both marks back to -1.
TEST_F(RowEdits, DateEditsRefreshTheHistory) {
    FakeDataThread thread;
    row_->Recalculate(&thread);
    // Kept to show that the typed date leaves the real-time mark as the pass set it.
    const double realtimeMark = row_->GetRealtimeUpdateMark();
    row_->SetFieldText(rows::kPurchaseDate, L"45000");
    EXPECT_DOUBLE_EQ(row_->GetHistoricUpdateMark(), -1);
    EXPECT_DOUBLE_EQ(row_->GetRealtimeUpdateMark(), realtimeMark);  // typed: history only

    // This pass moves the marks away from -1 again, so the check after the picked date sees the
    // effect of that edit and not of the one before.
    row_->Recalculate(&thread);
    row_->SetFieldNumber(rows::kPurchaseDate, -5);  // picked: a negative date is none
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kPurchaseDate), 0);
    EXPECT_DOUBLE_EQ(row_->GetRealtimeUpdateMark(), -1);
    row_->SetFieldNumber(rows::kSellDate, -1);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kSellDate), 0);
}

TEST_F(RowEdits, ColumnsShowTheQuoteAndTheHistoryWhereTheRowHasNoFieldOfItsOwn) {
    FakeDataThread thread;
    thread.quote[100] = 42.5;
    thread.quoteTexts[112] = L"Microsoft";
    // Pairs of historical field id and value. 10021 and 10022 come out under the row's own columns
    // for the highest and lowest close, while 10034 and 10047 are shown under their own ids.
    thread.history = {{10000, 41}, {10021, 50}, {10022, 30}, {10034, 51}, {10047, 44900}};
    // Without a purchase date the row asks for the previous close alone, and the range values
    // would never arrive.
    row_->SetFieldNumber(rows::kPurchaseDate, 44000);
    row_->Recalculate(&thread);

    EXPECT_DOUBLE_EQ(Shown(*row_, 100), 42.5);
    EXPECT_EQ(ShownText(*row_, 112), CString(L"Microsoft"));
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kPreviousClose), 41);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kHighestClose), 50);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kLowestClose), 30);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kRangeHighestHigh), 51);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kRangeLowestVolumeDate), 44900);
    // A field the quote holds no value for shows empty, as does one outside its table.
    EXPECT_EQ(row_->GetFieldValue(340).vt, VT_EMPTY);
    EXPECT_EQ(row_->GetFieldValue(199).vt, VT_EMPTY);
}

TEST_F(RowEdits, CellDecoration) {
    FakeDataThread thread;
    thread.Price(10, 0);
    // A first pass at price 10 gives the steps below a price to move from.
    row_->Recalculate(&thread);

    // The steps build on each other: 10 to 9 is a fall with a negative change, hence red text, and
    // 9 to 11 is a rise. The third step repeats the second, and the rise image must stay.
    struct Step {
        double price, change;
        int image;
        bool red;
    } steps[] = {{9, -1, CRowCellDecoration::kFallImage, true},
                 {11, 2, CRowCellDecoration::kRiseImage, false},
                 {11, 2, CRowCellDecoration::kRiseImage, false}};
    for (const Step& s : steps) {
        thread.Price(s.price, s.change);
        row_->Recalculate(&thread);
        // A new cell for each step, so that no image or colour is carried over from the step
        // before.
        CRowCellDecoration cell{.columnId = 100};
        row_->DecorateCell(cell);
        EXPECT_EQ(cell.image, s.image) << s.price;
        EXPECT_EQ(cell.redText, s.red) << s.price;
        EXPECT_DOUBLE_EQ(cell.value.dblVal, s.price);
        EXPECT_FALSE(cell.background.has_value());
    }

    // A low alert far below the price: its distance is no warning; a sold row is drawn apart.
    row_->SetFieldNumber(rows::kLowAlert, 5);
    CRowCellDecoration distance{.columnId = rows::kLowAlertDistance};
    row_->DecorateCell(distance);
    EXPECT_FALSE(distance.redText);
    row_->SetFieldNumber(rows::kLowAlert, 10.9);
    row_->DecorateCell(distance);
    EXPECT_TRUE(distance.redText);

    // A sell date is enough to make the row a sold one; no sell price is set.
    row_->SetFieldNumber(rows::kSellDate, 45000);
    CRowCellDecoration symbol{.columnId = rows::kSymbol};
    row_->DecorateCell(symbol);
    EXPECT_FALSE(symbol.redText);
    // ASSERT, because the next line dereferences the optional, which must not be done while it is
    // empty.
    ASSERT_TRUE(symbol.background.has_value());
    EXPECT_EQ(*symbol.background, RGB(229, 234, 249));
}

// An item of the Fields pane: refuses a value of another kind than the one it holds.
struct FakeProperty {
    using Value = std::variant<std::monostate, std::int32_t, double, CString>;
    // The field id and value come first so that the tests can write an item as {id, value}; the
    // other members have defaults. An empty {} as value makes an item that holds nothing yet.
    LONG fieldId;
    Value value;
    std::vector<CString> options{};
    bool allowEdit = true;

    LONG GetFieldId() const { return fieldId; }
    bool SetValue(const Value& v) {
        // An item holding nothing takes a value of any kind and keeps to that kind from then on. A
        // refused value leaves the old one in place, which the tests use to see that nothing was
        // written.
        if (!std::holds_alternative<std::monostate>(value) && v.index() != value.index()) return false;
        value = v;
        return true;
    }
    void AllowEdit(bool allow) { allowEdit = allow; }
    void RemoveAllOptions() { options.clear(); }
    void AddOption(const CString& option) { options.push_back(option); }
};

TEST_F(RowEdits, FillsFieldsPaneItems) {
    row_->SetFieldText(rows::kShort, L"Short");
    row_->SetFieldNumber(rows::kQuantity, 12);
    row_->SetFieldText(rows::kCustomText1, L"hello");

    FakeProperty shortItem{rows::kShort, CString()};
    row_->FillProperty(shortItem);
    // The column itself shows this field as a boolean, but the pane item gets the word.
    EXPECT_EQ(std::get<CString>(shortItem.value), CString(L"Short"));

    FakeProperty quantity{rows::kQuantity, 0.0};
    row_->FillProperty(quantity);
    EXPECT_DOUBLE_EQ(std::get<double>(quantity.value), 12);

    FakeProperty textHeldAsNumber{rows::kCustomText1, 3.0};
    row_->FillProperty(textHeldAsNumber);
    // The item holds a double and refuses the text "hello", so FillProperty has to cope with a
    // refusal and the 3.0 stays.
    EXPECT_DOUBLE_EQ(std::get<double>(textHeldAsNumber.value), 3.0);

    FakeProperty empty{rows::kCustomText1, {}};
    row_->FillProperty(empty);
    EXPECT_EQ(std::get<CString>(empty.value), CString(L"hello"));

    // No pass has run, so the quote has no value for field 340. The item must keep its 1.5 and not
    // be set to 0 or emptied.
    FakeProperty noQuoteValue{340, 1.5};
    row_->FillProperty(noQuoteValue);
    EXPECT_DOUBLE_EQ(std::get<double>(noQuoteValue.value), 1.5);

    FakeProperty choices{rows::kEquityType, CString()};
    // An option left from an earlier use must go, otherwise the list would grow each time it is
    // filled.
    choices.options = {L"stale"};
    FillEquityTypeOptions(choices);
    // The item starts as editable, so this shows that the fill turned free typing off and left
    // only the choice from the list.
    EXPECT_FALSE(choices.allowEdit);
    EXPECT_EQ(choices.options, (std::vector<CString>{L"Stock", L"Option - Call", L"Option - Put"}));
    // Filled on the same item, so the three equity types have to be gone before Long and Short are
    // added.
    FillLongShortOptions(choices);
    EXPECT_EQ(choices.options, (std::vector<CString>{L"Long", L"Short"}));
}

}  // namespace
