// The catalogue item: typed text read back as a number or a date, texts shown as they are,
// numbers through the owner's format, and a picked day stored only when it changes the value.

#include "engine/gui/jov_bcgp_prop.h"

#include <gtest/gtest.h>

#include "common/catalogue/fx.h"

namespace {

using jov::ui::CBCGPPropList;
using jov::ui::PropValue;
using jov::ui::PropValueToDouble;

CFx Entry(int valueType) { return CFx(100, 0, L"Last", L"Last", L"Last Price", L"D", valueType, 1, 101, 2); }

TEST(JovBCGPPropTest, TypedTextBecomesANumberOrADate) {
    struct Case {
        int valueType;
        bool date;
        PropValue before;
        const wchar_t* typed;
        double expected;
    } cases[] = {
        {2, false, PropValue(1.5), L"12.25", 12.25},
        {2, false, PropValue(1.5), L"abc", 0},      // letters store 0
        {2, false, PropValue(1.5), L"  ", 0},       // empty stores 0
        {6, false, PropValue(1.5), L"99", 1.5},     // date and time: left as it was
        {4, true, PropValue(1.5), L"2024-03-06", 45357},
        {4, true, PropValue(1.5), L"no date", -1},
        {4, true, PropValue(1.5), L"", 0},
    };
    for (const Case& c : cases) {
        CjovBCGPProp item(Entry(c.valueType), c.before, 0);
        item.SetDateItem(c.date);
        EXPECT_TRUE(item.TextToVar(c.typed));
        EXPECT_DOUBLE_EQ(PropValueToDouble(item.GetValue()), c.expected) << CString(c.typed).GetString();
    }
}

TEST(JovBCGPPropTest, NumbersShowThroughTheOwnersFormatAndTextsAsTheyAre) {
    CjovBCGPProp number(Entry(2), PropValue(3.5), 7);
    EXPECT_EQ(number.GetName(), CString(L"Last Price"));
    EXPECT_FALSE(number.IsAllowEdit());
    EXPECT_EQ(number.GetFieldId(), 100);
    EXPECT_EQ(number.FormatProperty(), CString());
    number.SetNumberFormat([](double value, int type) {
        CString text;
        text.Format(L"%d:%.2f", type, value);
        return text;
    });
    EXPECT_EQ(number.FormatProperty(), CString(L"2:3.50"));
    CjovBCGPProp text(Entry(11), PropValue(CString(L"Apple")), 7);
    EXPECT_EQ(text.FormatProperty(), CString(L"Apple"));
    EXPECT_TRUE(text.IsLeftAligned());
    EXPECT_FALSE(number.IsLeftAligned());
}

TEST(JovBCGPPropTest, APickedDayIsStoredOnlyWhenItChangesTheValue) {
    CBCGPPropList list;
    int changes = 0;
    list.SetOnPropertyChanged([&](jov::ui::CBCGPProp&) { ++changes; });
    auto group = std::make_unique<jov::ui::CBCGPProp>(CString(L"g"));
    auto owned = std::make_unique<CjovBCGPProp>(Entry(4), PropValue(45357.0), 0);
    CjovBCGPProp* item = owned.get();
    item->SetDateItem(true);
    group->AddSubItem(std::move(owned));
    list.AddProperty(std::move(group));
    EXPECT_FALSE(item->OnDatePicked(45357.75));  // the day it shows
    EXPECT_FALSE(item->OnDatePicked(0));         // dismissed
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(item->IsEditedByCalendar());
    EXPECT_TRUE(item->OnDatePicked(45360.5));
    EXPECT_DOUBLE_EQ(PropValueToDouble(item->GetValue()), 45360);
    EXPECT_TRUE(item->IsEditedByCalendar());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(item->SetDoubleValue(45360));
}

}  // namespace
