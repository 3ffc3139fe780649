// The catalogue item: typed text read back as a number or a date, texts shown as they are,
// numbers through the owner's cell format, the value drawn left or right in its cell, and the
// date item's calendar: a picked day stored only when it changes the value.

#include "common/grid/jov_bcgp_prop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/catalogue/fx.h"
#include "common/grid/grid_cell_format.h"

namespace {

using jov::ui::CBCGPPropList;
using jov::ui::PropValue;
using jov::ui::PropValueToDouble;

// The tests vary the value type alone; the id 100 and the long label are read back through
// GetFieldId and GetName.
CFx Entry(int valueType) { return CFx(100, 0, L"Last", L"Last", L"Last Price", L"D", valueType, 1, 101, 2); }

// A fixed locale keeps the expected texts the same whatever the machine is set to.
NumberLocale EnglishUnitedStates() { return NumberLocale{L".", L",", 3, true}; }

TEST(JovBCGPPropTest, TypedTextBecomesANumberOrADate) {
    // Each row starts at 1.5, a value no typed text here gives, so a result of 1.5 means the text
    // was not taken. Dates are stored as day numbers: 2024-03-06 is 45357. The type 6 row shows
    // that TextToVar returns true even when it leaves the value alone.
    struct Case {
        int valueType;
        bool date;
        PropValue before;
        const wchar_t* typed;
        double expected;
    } cases[] = {
        {2, false, PropValue(1.5), L"12.25", 12.25},
        {2, false, PropValue(1.5), L"abc", 0},   // letters store 0
        {2, false, PropValue(1.5), L"  ", 0},    // empty stores 0
        {6, false, PropValue(1.5), L"99", 1.5},  // date and time: left as it was
        {4, true, PropValue(1.5), L"2024-03-06", 45357},
        {4, true, PropValue(1.5), L"no date", 0},     // no date at all: 0
        {4, true, PropValue(1.5), L"3/1/10000", -1},  // a date beyond what a date holds
        {4, true, PropValue(1.5), L"", 0},
    };
    for (const Case& c : cases) {
        CjovBCGPProp item(Entry(c.valueType), c.before, 0);
        item.SetDateItem(c.date);
        EXPECT_TRUE(item.TextToVar(c.typed));
        EXPECT_DOUBLE_EQ(PropValueToDouble(item.GetValue()), c.expected) << CString(c.typed).GetString();
    }
}

TEST(JovBCGPPropTest, AnEditorLeftAsShownKeepsTheDigitsItsTextRoundsAway) {
    CGridCellFormat format(EnglishUnitedStates());
    CjovBCGPProp item(Entry(102), PropValue(40.12345), 0);
    item.SetCellFormat(&format);
    // The text shows three decimals of the five stored. Reading it back unchanged would turn
    // 40.12345 into 40.123.
    ASSERT_EQ(item.FormatProperty(), CString(L"40.123"));
    CString editorText = item.FormatProperty();
    // The item is given a function that reads the editor, not the text itself. It captures
    // editorText by reference, so the later assignment acts like typing.
    item.BeginInPlaceEdit([&] { return editorText; });
    // The text still equals what the item shows, so the value is kept and the update counts as a
    // success.
    EXPECT_TRUE(item.OnUpdateValue());
    EXPECT_DOUBLE_EQ(PropValueToDouble(item.GetValue()), 40.12345);
    editorText = L"40.5";
    EXPECT_TRUE(item.OnUpdateValue());
    EXPECT_DOUBLE_EQ(PropValueToDouble(item.GetValue()), 40.5);
}

TEST(JovBCGPPropTest, NumbersShowByTheCellFormatAndNothingWithoutOne) {
    CGridCellFormat format(EnglishUnitedStates());
    format.m_nDecimals = 0;  // each type's own decimals
    const struct {
        int valueType;
        PropValue value;
        const wchar_t* shown;
    } cases[] = {
        {2, PropValue(-1234.5), L"(1,234.50)"},
        {100, PropValue(1234.5), L"1,235"},
        {102, PropValue(-1234.5), L"-1,235"},
        {4, PropValue(45357.0), L"06-Mar-24"},
        {4, PropValue(0.0), L""},                      // an empty date
        {10, PropValue(CString(L"Apple")), L"Apple"},  // texts as they are
        {11, PropValue(CString(L"Apple")), L"Apple"},
        {-1, PropValue(std::int32_t(7)), L"7"},
    };
    for (const auto& c : cases) {
        CjovBCGPProp item(Entry(c.valueType), c.value, 7);
        // These three types show their value without a cell format. The others stay blank until
        // one is set, which is why the text is checked before and after SetCellFormat.
        const bool text = c.valueType == 10 || c.valueType == 11 || c.valueType == -1;
        EXPECT_EQ(item.FormatProperty(), text ? CString(c.shown) : CString()) << c.valueType;
        item.SetCellFormat(&format);
        EXPECT_EQ(item.FormatProperty(), CString(c.shown)) << c.valueType;
    }
    CjovBCGPProp number(Entry(2), PropValue(3.5), 7);
    EXPECT_EQ(number.GetName(), CString(L"Last Price"));
    EXPECT_FALSE(number.IsAllowEdit());
    EXPECT_EQ(number.GetFieldId(), 100);
    // The 7 passed as the last constructor argument comes back unchanged as the owner's data.
    EXPECT_EQ(number.GetOwnerData(), 7);
}

TEST(JovBCGPPropTest, TheValueIsDrawnLeftForType11AndRightOtherwiseInsideItsMargins) {
    const auto sevenPixelsPerLetter = [](const CString& text) { return 7 * text.GetLength(); };
    // Margins of 3 on either side leave 103 to 197. Thirteen letters take 91 pixels and fit,
    // fourteen take 98 and do not, so the text is cut to ten letters and three dots, 91 again.
    const RECT cell{100, 20, 200, 40};  // 94 pixels of room: 13 letters fit
    const struct {
        int valueType;
        const wchar_t* value;
        bool left;
        bool truncated;
        const wchar_t* drawn;
    } cases[] = {
        {11, L"Apple", true, false, L"Apple"},
        {10, L"Apple", false, false, L"Apple"},
        {10, L"Thirteen char", false, false, L"Thirteen char"},
        {11, L"Fourteen chars", true, true, L"Fourteen c..."},
    };
    for (const auto& c : cases) {
        CjovBCGPProp item(Entry(c.valueType), PropValue(CString(c.value)), 0);
        auto drawing = item.OnDrawValue(cell, sevenPixelsPerLetter);
        ASSERT_TRUE(drawing);
        EXPECT_EQ(drawing->leftAligned, c.left) << c.value;
        // The flag is set by drawing, so it has to be read after OnDrawValue.
        EXPECT_EQ(item.IsValueTruncated(), c.truncated) << c.value;
        EXPECT_EQ(drawing->text, CString(c.drawn));
        EXPECT_EQ((std::array{drawing->textRect.left, drawing->textRect.top, drawing->textRect.right,
                              drawing->textRect.bottom}),
                  (std::array<LONG, 4>{103, 20, 197, 40}));
    }
    CjovBCGPProp edited(Entry(10), PropValue(CString(L"Apple")), 0);
    // While the editor is open the item draws no value of its own.
    edited.BeginInPlaceEdit([] { return CString(L"Apple"); });
    EXPECT_FALSE(edited.OnDrawValue(cell, sevenPixelsPerLetter));
}

// Calendars the item opened, where and with which date, and whether each was closed.
struct FakeCalendars {
    // Closing sets a flag and deletes nothing, so a test can still look at a calendar after the
    // item has let go of it.
    struct Calendar : CjovBCGPCalendarPopup {
        double date = 0;
        POINT at{};
        bool closed = false;
        void Close() override { closed = true; }
    };
    // The calendars are held by pointer, so the address given to an item stays valid when the
    // vector grows.
    std::vector<std::unique_ptr<Calendar>> opened;
    bool failing = false;

    // The function captures this, so the FakeCalendars must outlive the items that hold it. The
    // item receives a plain pointer; ownership stays here.
    CjovBCGPProp::CalendarFactory Factory() {
        return [this](CjovBCGPProp&, double date, POINT at) -> CjovBCGPCalendarPopup* {
            if (failing) return nullptr;
            opened.push_back(std::make_unique<Calendar>());
            opened.back()->date = date;
            opened.back()->at = at;
            return opened.back().get();
        };
    }
};

class DateItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list_.SetOnPropertyChanged([this](jov::ui::CBCGPProp&) { ++changes_; });
        auto group = std::make_unique<jov::ui::CBCGPProp>(CString(L"g"));
        auto owned = std::make_unique<CjovBCGPProp>(Entry(4), PropValue(45357.0), 0);
        // The plain pointer is taken before the item moves into its group. The list owns the item
        // from then on, and item_ is valid as long as the list keeps it.
        item_ = owned.get();
        item_->SetDateItem(true);
        item_->SetCalendarFactory(calendars_.Factory());
        group->AddSubItem(std::move(owned));
        list_.AddProperty(std::move(group));
    }
    bool Click() {
        // The item spans 10 to 210, its button ends at 58, and the last point is the offset added
        // to both. The calendar therefore opens at 500 + 10 + 1 = 511 and 300 + 58 + 1 = 359.
        return item_->OnClickButton(RECT{10, 40, 210, 58}, RECT{190, 40, 210, 58}, POINT{500, 300});
    }

    // Before the list: an item left with an open calendar closes it as the list goes.
    FakeCalendars calendars_;
    CBCGPPropList list_;
    int changes_ = 0;
    CjovBCGPProp* item_ = nullptr;
};

TEST_F(DateItemTest, TheButtonOpensACalendarBelowItAndASecondClickClosesItUnchanged) {
    EXPECT_TRUE(Click());
    ASSERT_EQ(calendars_.opened.size(), 1u);
    EXPECT_TRUE(item_->IsButtonDown());
    EXPECT_EQ(item_->GetOpenCalendar(), calendars_.opened[0].get());
    EXPECT_DOUBLE_EQ(calendars_.opened[0]->date, 45357);
    EXPECT_EQ(calendars_.opened[0]->at.x, 511);  // one right of the item's left edge
    EXPECT_EQ(calendars_.opened[0]->at.y, 359);  // one below the button
    // With a calendar open the same click closes it: no second one is made, the value stays and
    // the list is not told.
    EXPECT_TRUE(Click());
    EXPECT_TRUE(calendars_.opened[0]->closed);
    EXPECT_FALSE(item_->IsButtonDown());
    EXPECT_EQ(item_->GetOpenCalendar(), nullptr);
    EXPECT_EQ(calendars_.opened.size(), 1u);
    EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), 45357);
    EXPECT_EQ(changes_, 0);

    CjovBCGPProp number(Entry(2), PropValue(1.0), 0);
    // An item that is not a date item refuses the click.
    EXPECT_FALSE(number.OnClickButton(RECT{}, RECT{}, POINT{}));
}

TEST_F(DateItemTest, APickedDayIsStoredOnlyWhenItChangesTheValue) {
    EXPECT_FALSE(item_->OnDatePicked(45360));  // no calendar open: nothing happens
    EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), 45357);

    // The time of day is dropped before comparing, so 45357.75 is the day already stored and
    // 45360.5 is stored as 45360. A third of a second past 0 still counts as dismissed. The pick
    // that changes the value comes last because the rows before it expect 45357.
    const struct {
        double picked;
        bool changed;
        double value;
    } picks[] = {
        {45357.75, false, 45357},  // the day it shows
        {0, false, 45357},         // dismissed
        {0.3 / 86400, false, 45357},
        {45360.5, true, 45360},
    };
    int expectedChanges = 0;
    for (const auto& p : picks) {
        // A pick closes the calendar whether or not it changes anything, so each round has to open
        // a new one.
        ASSERT_TRUE(Click());
        EXPECT_EQ(item_->OnDatePicked(p.picked), p.changed) << p.picked;
        EXPECT_TRUE(calendars_.opened.back()->closed);
        EXPECT_EQ(item_->GetOpenCalendar(), nullptr);
        EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), p.value);
        EXPECT_EQ(item_->IsEditedByCalendar(), p.changed);
        expectedChanges += p.changed;
        EXPECT_EQ(changes_, expectedChanges);
    }
    // Storing the value already held reports no change.
    EXPECT_FALSE(item_->SetDoubleValue(45360));
}

TEST_F(DateItemTest, AnEditorLeftOpenHasItsTextTakenAndAPickEndsTheEdit) {
    CGridCellFormat format(EnglishUnitedStates());
    item_->SetCellFormat(&format);
    CString editorText = item_->FormatProperty();
    item_->BeginInPlaceEdit([&] { return editorText; });
    ASSERT_TRUE(Click());
    EXPECT_FALSE(item_->OnDatePicked(0));  // dismissed: the editor's own date stays
    EXPECT_TRUE(item_->IsInPlaceEditing());
    EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), 45357);
    editorText = L"2024-03-08";
    ASSERT_TRUE(Click());
    // The result speaks of the pick alone: it is false although the typed text moves the value to
    // 45359.
    EXPECT_FALSE(item_->OnDatePicked(0));  // dismissed after typing: the typed day is taken
    EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), 45359);
    ASSERT_TRUE(Click());
    // The editor still holds 2024-03-08, but the picked day wins and the edit ends, so the old
    // text cannot overwrite it.
    EXPECT_TRUE(item_->OnDatePicked(45400));
    EXPECT_FALSE(item_->IsInPlaceEditing());
    EXPECT_DOUBLE_EQ(PropValueToDouble(item_->GetValue()), 45400);
}

TEST_F(DateItemTest, ACalendarThatCannotOpenLeavesTheButtonDownUntilTheNextClick) {
    calendars_.failing = true;
    EXPECT_TRUE(Click());
    EXPECT_TRUE(item_->IsButtonDown());
    EXPECT_EQ(item_->GetOpenCalendar(), nullptr);
    calendars_.failing = false;
    // The button is still down, yet this click opens a calendar: what decides between opening and
    // closing is whether a calendar is open, not the state of the button.
    EXPECT_TRUE(Click());
    ASSERT_EQ(calendars_.opened.size(), 1u);
    EXPECT_EQ(item_->GetOpenCalendar(), calendars_.opened[0].get());
}

}  // namespace
