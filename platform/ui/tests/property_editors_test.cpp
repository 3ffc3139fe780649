// The property items' own rules: what they show, what an edit stores and when the list hears of
// it.

#include "platform/ui/property_editors.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace jov::ui;

// A list holding one item, counting the changes it hears of.
template <class Item>
struct Listed {
    CBCGPPropList list;
    Item* item = nullptr;
    int changes = 0;
    explicit Listed(std::unique_ptr<Item> made) {
        item = made.get();
        auto group = std::make_unique<CBCGPProp>(CString(L"g"));
        group->AddSubItem(std::move(made));
        list.AddProperty(std::move(group));
        list.SetOnPropertyChanged([this](CBCGPProp&) { ++changes; });
    }
};

TEST(PropertyEditorsTest, APasswordShowsOneStarPerCharacter) {
    EXPECT_EQ(CPasswordProp(L"Token", L"abcdefghijkl", L"").FormatProperty(), CString(L"************"));
    EXPECT_EQ(CPasswordProp(L"Token", L"", L"").FormatProperty(), CString());
}

TEST(PropertyEditorsTest, ADurationHoldsItsMinimumAndIgnoresLessThanHalfASecond) {
    Listed<CDurationProp> d(std::make_unique<CDurationProp>(L"t", 0.25, L""));
    d.item->OnUpdateValue(-0.1);
    EXPECT_EQ(PropValueToDouble(d.item->GetValue()), 0.0);
    EXPECT_EQ(d.changes, 1);
    d.item->OnUpdateValue(-0.2);  // again held at 0: no change
    EXPECT_EQ(d.changes, 1);
    d.item->OnUpdateValue(0.25 / 86400.0);
    EXPECT_EQ(d.changes, 1);
    d.item->OnUpdateValue(1.0 / 24);
    EXPECT_EQ(d.changes, 2);
    EXPECT_EQ(d.item->FormatProperty(), CString(L"01:00:00"));
    EXPECT_TRUE(TakeTypedText(*d.item, L"23:59:59"));
    EXPECT_EQ(d.item->FormatProperty(), CString(L"23:59:59"));
    EXPECT_EQ(d.changes, 3);
    EXPECT_FALSE(TakeTypedText(*d.item, L"noon"));
    EXPECT_EQ(d.item->FormatProperty(), CString(L"23:59:59"));
    // Outside the span range the value is invalid and not held at the minimum.
    d.item->OnUpdateValue(-5e6);
    EXPECT_EQ(PropValueToDouble(d.item->GetValue()), -5e6);
    EXPECT_EQ(d.item->FormatProperty(), CString());
}

TEST(PropertyEditorsTest, AYesNoItemShowsTheTickAndYesAndStoresTheChoice) {
    PropImageStrip strip{{{L"x", 0xFF0000}, {L"v", 0x00FF00}}};
    Listed<CIconListProp> yes(
        std::make_unique<CIconListProp>(L"On", &strip, 1, std::vector<CString>{L"No", L"Yes"}, L""));
    EXPECT_EQ(yes.item->FormatProperty(), CString(L"Yes"));
    ASSERT_NE(yes.item->GetImage(), nullptr);
    EXPECT_EQ(yes.item->GetImage()->glyph, CString(L"v"));
    EXPECT_FALSE(yes.item->IsAllowEdit());
    EXPECT_EQ(yes.item->GetOptions(), (std::vector<CString>{L"0", L"1"}));
    EXPECT_TRUE(yes.item->Choose(0));
    EXPECT_EQ(PropValueToInt(yes.item->GetValue()), 0);
    EXPECT_EQ(yes.changes, 1);
    EXPECT_FALSE(yes.item->Choose(2));
    // A value with no label shows the image alone; no images offer no choices.
    CIconListProp odd(L"Odd", &strip, 5, {L"No", L"Yes"}, L"");
    EXPECT_EQ(odd.FormatProperty(), CString());
    EXPECT_EQ(odd.GetImage(), nullptr);
    EXPECT_TRUE(CIconListProp(L"None", nullptr, 0, {}, L"").GetOptions().empty());
}

TEST(PropertyEditorsTest, AListItemReportsThePositionOfItsTextOrZero) {
    CjovPreferenceListProp list(L"l", {L"a", L"b", L"c"}, 2, L"");
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    list.SetValue(PropValue(CString(L"B")));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_EQ(PropValueToText(CjovPreferenceListProp(L"l", {L"a", L"b"}, 9, L"").GetValue()), CString(L"a"));
}

TEST(PropertyEditorsTest, ASliderNotifiesOnlyWhenItsNumberMoves) {
    Listed<CSliderProp> s(std::make_unique<CSliderProp>(L"s", 10, L""));
    s.item->OnUpdateValue(10);
    EXPECT_EQ(s.changes, 0);
    s.item->OnUpdateValue(40);
    EXPECT_EQ(s.changes, 1);
    EXPECT_EQ(PropValueToInt(s.item->GetValue()), 40);
}

TEST(PropertyEditorsTest, AnItemRefusesAValueOfAnotherKindAndReadsLettersAsZero) {
    CBCGPProp number(L"n", PropValue(std::int32_t{5}), L"", L"ddd");
    EXPECT_FALSE(number.SetValue(PropValue(CString(L"x"))));
    EXPECT_TRUE(number.TextToVar(L"abc"));
    EXPECT_EQ(PropValueToInt(number.GetValue()), 0);
    EXPECT_TRUE(number.IsModified());
    EXPECT_TRUE(FitsDigitMask(L"ddd", L"999"));
    EXPECT_FALSE(FitsDigitMask(L"ddd", L"1500"));
}

}  // namespace
