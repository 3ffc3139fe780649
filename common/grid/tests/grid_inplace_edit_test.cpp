#include "common/grid/grid_inplace_edit.h"

#include <gtest/gtest.h>

#include "common/grid/grid_keys.h"
#include "common/grid/typed_value.h"

namespace {

TEST(InplaceEditKeyRule, ArrowsMoveInsideTheTextUntilItsEdge) {
    using A = GridEditKeyAction;
    const struct {
        UINT key;
        bool shift;
        int start, end, length;
        A action;
    } cases[] = {
        {GridKey::kLeft, false, 2, 2, 5, A::Editor},  // caret inside
        {GridKey::kLeft, false, 0, 0, 5, A::Grid},    // at the start: the neighbouring cell
        {GridKey::kHome, false, 0, 0, 5, A::Grid},
        {GridKey::kHome, false, 1, 4, 5, A::CaretToStart},
        {GridKey::kLeft, false, 4, 1, 5, A::CaretToStart},
        {GridKey::kLeft, true, 0, 0, 5, A::Editor},  // Shift extends the selection in the editor
        {GridKey::kRight, false, 3, 3, 5, A::Editor},
        {GridKey::kRight, false, 5, 5, 5, A::Grid},
        {GridKey::kEnd, false, 0, 5, 5, A::CaretToEnd},
        {GridKey::kEnd, true, 5, 5, 5, A::Editor},
        {GridKey::kUp, false, 2, 2, 5, A::Grid},
        {GridKey::kRight, false, 0, 0, 0, A::Grid},  // an empty text is at both edges
    };
    for (const auto& c : cases)
        EXPECT_EQ(InplaceEditKeyRule(c.key, c.shift, c.start, c.end, c.length), c.action)
            << c.key << " " << c.start << "-" << c.end << "/" << c.length;
}

TEST(GridEditMask, TypedCharactersFillTheInputPlacesAndSkipTheFixedOnes) {
    const CGridEditMask phone(L" ddd  ddd dddd", L"(___) ___-____", L"");
    CString text = phone.Apply(L"");
    EXPECT_EQ(text.str(), L"(   )    -    ");
    int caret = 0;
    for (const wchar_t ch : std::wstring(L"5551234567"))
        ASSERT_TRUE(phone.TypeChar(text, caret, ch)) << static_cast<int>(ch);
    EXPECT_EQ(text.str(), L"(555) 123-4567");
    EXPECT_FALSE(phone.TypeChar(text, caret, L'8')) << "no input place left";
    caret = 2;
    EXPECT_FALSE(phone.TypeChar(text, caret, L'x')) << "a letter in a digit place";
    EXPECT_EQ(text.str(), L"(555) 123-4567");
    caret = 6;  // Backspace before the fixed blank blanks the last digit of the group
    phone.Erase(text, caret, true);
    EXPECT_EQ(text.str(), L"(55 ) 123-4567");
    EXPECT_EQ(caret, 3);
    EXPECT_EQ(phone.Apply(L"(555) 123-4567").str(), L"(555) 123-4567") << "already in the template's form";

    const CGridEditMask digitsOnly(L"", L"", L"0123456789.");
    text = L"1";
    caret = 1;
    EXPECT_TRUE(digitsOnly.TypeChar(text, caret, L'.'));
    EXPECT_FALSE(digitsOnly.TypeChar(text, caret, L'e'));
    EXPECT_EQ(text.str(), L"1.");
    const CGridEditMask letters(L"CC", L"__", L"ABC");
    text = letters.Apply(L"");
    caret = 0;
    EXPECT_FALSE(letters.TypeChar(text, caret, L'Z')) << "a letter outside the valid characters";
    EXPECT_TRUE(letters.TypeChar(text, caret, L'B'));
}

TEST(TypedValues, NumbersInTheUsersSeparatorsAndDatesWithTheirFailures) {
    const NumberLocale english{L".", L",", 3, true};
    const NumberLocale german{L",", L".", 3, true};
    const NumberLocale blank{L",", L" ", 3, true};
    const struct {
        const wchar_t* text;
        const NumberLocale& locale;
        double value;
    } numbers[] = {
        {L"1,234.5", english, 1234.5}, {L"(12.5)", english, -12.5},
        {L"abc", english, 0},          {L"", english, 0},
        {L"1.234,5", german, 1234.5},  {L"12.5", german, 0},
        {L"1 234,5", blank, 1234.5},   {L"-0,25", blank, -0.25},
    };
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(ReadTypedNumber(c.text, c.locale), c.value) << CString(c.text).GetString();
    EXPECT_EQ(ReadTypedDate(L"  "), 0);
    EXPECT_EQ(ReadTypedDate(L"no date"), 0);
    EXPECT_EQ(ReadTypedDate(L"12/31/10000"), -1);
    EXPECT_EQ(ReadTypedDate(L"2024-03-06 10:30"), 45357);
}

}  // namespace
