// The catalogue entry on its own: how a plain entry derives its presentation, how a family entry
// fills its slots and names its members, and how an entry classifies field ids.

#include "common/catalogue/fx.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::wstring Text(LPCWSTR text) { return text; }

TEST(CFxTest, PlainEntryDerivesDisplayKindAndDateFormatFromItsValues) {
    struct Case {
        int valueType, valueClass, formatCode, decimals;
        int textClass;
        const wchar_t* dateFormat;
    } cases[] = {
        {3, 1, 102, 3, 1, L""},  // a number is display kind 1 whatever its decimals
        {100, 1, 102, 0, 1, L""},
        {10, 0, 101, -1, 0, L""},  // a text: -1 gives 0, -2 gives 1, anything else 2
        {10, 0, 111, -2, 1, L""},
        {10, 0, 101, 3, 2, L""},
        {10, 0, 101, 0, 2, L""},
        {4, 2, 110, 3, 0, L"%d-%b-%y"},  // dates and times keep display kind 0
        {4, 2, 4, 3, 0, L"%d-%b-%y"},
        {5, 2, 109, -1, 0, L"%H:%M:%S %p"},
        {6, 2, 108, -1, 0, L"%H:%M:%S %p  %d-%b-%y"},  // two blanks before the date
        {7, 2, 102, 0, 0, L""},                        // another value type leaves the date format empty
        {3, 5, 102, 3, 0, L""},                        // an unknown value class derives nothing
    };
    for (const Case& c : cases) {
        CFx fx(10005, 0, L"jovhDate", L"Date", L"Date", L"HD", c.valueType, c.valueClass, c.formatCode,
               c.decimals);
        SCOPED_TRACE(testing::Message()
                     << c.valueType << "/" << c.valueClass << "/" << c.formatCode << "/" << c.decimals);
        EXPECT_EQ(fx.textClass, c.textClass);
        EXPECT_EQ(Text(fx.dateFormat), c.dateFormat);
        EXPECT_EQ(fx.displayFormat, c.valueType);
        EXPECT_EQ(fx.valueKind, c.valueClass);
        EXPECT_EQ(fx.gridFormat, c.formatCode);
        EXPECT_EQ(fx.decimals, c.decimals);
    }
}

TEST(CFxTest, PlainEntryStartsUnmarkedOutsideEveryFamilyWithItsNameInLowerCase) {
    CFx fx(20000, 0, L"jovhwClose", L"Close", L"Weekly Close", L"HW", 3, 1, 102, 3);
    EXPECT_EQ(fx.id, 20000);
    EXPECT_EQ(Text(fx.functionName), L"jovhwClose");
    EXPECT_EQ(Text(fx.shortLabel), L"Close");
    EXPECT_EQ(Text(fx.longLabel), L"Weekly Close");
    EXPECT_EQ(Text(fx.category), L"HW");
    EXPECT_EQ(Text(fx.lowerName), L"jovhwclose");
    EXPECT_EQ(fx.lowerNameLength, 10);
    EXPECT_FALSE(fx.isEditable);
    EXPECT_FALSE(fx.followsLiveQuote);
    EXPECT_FALSE(fx.isFamily);
    EXPECT_FALSE(fx.usesPreset);
    EXPECT_FALSE(fx.isRangeFamily);
    EXPECT_EQ(fx.familyKind, 0);
    EXPECT_EQ(fx.formatPreset, 10);
    EXPECT_EQ(Text(fx.familyBaseName), L"");
    EXPECT_EQ(Text(fx.familyBaseNameLower), L"");
    for (int slot = 0; slot < CFx::kSlotCount; ++slot) {
        EXPECT_EQ(fx.familySlots[slot].memberId, -1);
        EXPECT_FALSE(fx.familySlots[slot].present);
        EXPECT_FALSE(fx.familySlots[slot].rangeEnabled);
    }
    for (int kind = 0; kind <= 16; ++kind) EXPECT_EQ(fx.GetFamilyFunctionName(kind), CString());

    fx.MarkEditableColumn();
    fx.MarkFollowsLiveQuote();
    EXPECT_TRUE(fx.isEditable);
    EXPECT_TRUE(fx.followsLiveQuote);
}

TEST(CFxTest, PlainEntryKeepsItsOwnCopyOfTheTexts) {
    wchar_t name[] = L"jovTest";
    wchar_t label[] = L"Test";
    CFx fx(100, 0, name, label, label, L"D", 3, 1, 102, 3);
    name[0] = label[0] = L'X';
    EXPECT_EQ(Text(fx.functionName), L"jovTest");
    EXPECT_EQ(Text(fx.shortLabel), L"Test");
    EXPECT_EQ(Text(fx.longLabel), L"Test");
    EXPECT_EQ(Text(fx.lowerName), L"jovtest");

    CFx empty(1000, 0, nullptr, L"Symbol", L"Symbol", L"X", 10, 0, 101, -1);
    EXPECT_EQ(Text(empty.functionName), L"");
    EXPECT_EQ(Text(empty.lowerName), L"");
    EXPECT_EQ(empty.lowerNameLength, 0);
    EXPECT_EQ(CString(empty.shortLabel), CString(L"Symbol"));
}

TEST(CFxTest, FamilyPresetSetsFormatAndDerivedFields) {
    struct Case {
        int preset;
        int valueType, valueClass, formatCode, decimals;
        int textClass;
        const wchar_t* dateFormat;
    } cases[] = {
        {0, 100, 1, 102, 0, 1, L""},
        {1, 3, 1, 102, 3, 1, L""},
        {2, 3, 1, 118, 3, 1, L""},
        {3, 7, 1, 102, 5, 1, L""},
        {4, 11, 0, 101, -1, 0, L""},
        {5, 10, 0, 101, -2, 1, L""},
        {6, 10, 0, 101, 0, 2, L""},
        {7, 4, 2, 110, 0, 0, L"%d-%b-%y"},
        {8, 5, 2, 104, 0, 0, L"%H:%M:%S %p"},
        {9, 6, 2, 109, 0, 0, L"%H:%M:%S %p  %d-%b-%y"},
        {12, 100, 1, 102, 0, 1, L""},  // an unknown preset keeps the whole-number format
        {-1, 100, 1, 102, 0, 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset);
        auto fx = CFx::ConstructFamily(5, c.preset, L"AccountCash", -1, L"Cash", L"Cash", 400012, -1, -1, -1);
        EXPECT_EQ(fx->formatPreset, c.preset);
        EXPECT_EQ(fx->displayFormat, c.valueType);
        EXPECT_EQ(fx->valueKind, c.valueClass);
        EXPECT_EQ(fx->gridFormat, c.formatCode);
        EXPECT_EQ(fx->decimals, c.decimals);
        EXPECT_EQ(fx->textClass, c.textClass);
        EXPECT_EQ(Text(fx->dateFormat), c.dateFormat);
    }
}

TEST(CFxTest, FamilyEntryHasNoIdNameOrCategoryOfItsOwn) {
    auto fx = CFx::ConstructFamily(2, 3, L"AveGain", 1, L"Average Gain", L"Average Gain Long", 10040, 40000,
                                   90061, 6061);
    EXPECT_EQ(fx->id, -1);
    EXPECT_EQ(fx->indicatorKind, 1);
    EXPECT_EQ(Text(fx->functionName), L"");
    EXPECT_EQ(Text(fx->lowerName), L"");
    EXPECT_EQ(fx->lowerNameLength, 0);
    EXPECT_EQ(Text(fx->category), L"");
    EXPECT_EQ(Text(fx->shortLabel), L"Average Gain");
    EXPECT_EQ(Text(fx->longLabel), L"Average Gain Long");
    EXPECT_EQ(Text(fx->familyBaseName), L"AveGain");
    EXPECT_EQ(Text(fx->familyBaseNameLower), L"avegain");
    EXPECT_TRUE(fx->isFamily);
    EXPECT_TRUE(fx->usesPreset);
    EXPECT_FALSE(fx->isEditable);
    EXPECT_EQ(fx->familyKind, 2);
}

// Which formula kinds each family kind fills, from the ids (history, indicator, indicator over
// intraday history, intraday indicator) = (10040, 40000, 90061, 6061).
TEST(CFxTest, FamilyKindDecidesWhichMembersItHas) {
    struct Case {
        int familyKind;
        std::map<int, LONG> members;  // formula kind -> member id
        bool live, range;
    } cases[] = {
        {1, {{5, 40000}, {6, 50000}, {7, 60000}, {8, 90061}, {9, 6061}}, true, false},
        {2,
         {{1, 10040}, {2, 20040}, {3, 30040}, {5, 40000}, {6, 50000}, {7, 60000}, {8, 90061}, {9, 6061}},
         true,
         false},
        {3, {{12, 40000}, {13, 50000}, {14, 60000}, {15, 90061}}, false, true},
        {4, {{12, 40000}, {13, 50000}, {14, 60000}}, false, true},
        {5, {{10, 10040}}, false, false},
        {6, {{1, 10040}}, false, false},
        {7, {{4, 10040}}, false, false},
        {8, {}, false, false},  // an unknown kind fills nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family kind " << c.familyKind);
        auto fx = CFx::ConstructFamily(c.familyKind, 3, L"AveGain", 1, L"A", L"A", 10040, 40000, 90061, 6061);
        EXPECT_EQ(fx->followsLiveQuote, c.live);
        EXPECT_EQ(fx->isRangeFamily, c.range);
        EXPECT_EQ(fx->usesPreset, c.familyKind <= 7);
        for (int kind = 0; kind <= 16; ++kind) {
            SCOPED_TRACE(testing::Message() << "formula kind " << kind);
            auto member = c.members.find(kind);
            bool counts = member != c.members.end();
            EXPECT_EQ(fx->SlotCounts(kind), counts);
            const CFxSlot* slot = fx->GetFamilySlot(kind);
            if (kind < 1 || kind > 15) {
                EXPECT_EQ(slot, nullptr);
                continue;
            }
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->memberId, counts ? member->second : -1);
            EXPECT_EQ(slot->present, counts);
            EXPECT_EQ(slot->rangeEnabled, counts && c.range);
            CString expected = counts ? CString(CFx::GetFormulaKindPrefix(kind)) + L"avegain" : CString();
            EXPECT_EQ(fx->GetFamilyFunctionName(kind), expected);
        }
        // The sixteenth slot serves no formula kind and stays empty.
        EXPECT_EQ(fx->familySlots[15].memberId, -1);
    }
}

TEST(CFxTest, SlotsLieInTheirDeclaredOrder) {
    auto fx = CFx::ConstructFamily(2, 3, L"RSI", 1, L"RSI", L"RSI", 10043, 40003, 90064, 6064);
    const LONG expected[CFx::kSlotCount] = {10043, 20043, 30043, 40003, 50003, 60003, -1, 90064,
                                            -1,    6064,  -1,    -1,    -1,    -1,    -1, -1};
    for (int slot = 0; slot < CFx::kSlotCount; ++slot)
        EXPECT_EQ(fx->familySlots[slot].memberId, expected[slot]);
    EXPECT_EQ(fx->GetFamilyFunctionName(kFormulaKindDailyIndicator), CString(L"jovxhrsi"));
    EXPECT_EQ(fx->GetFamilyFunctionName(kFormulaKindIntradayHistoryIndicator), CString(L"jovxhirsi"));
}

TEST(CFxTest, RangeFamilyNamesItsMembersWithTheRangePrefixes) {
    auto fx = CFx::ConstructFamily(3, 1, L"DrawDownFromHighest", -1, L"D", L"D", -1, 10054, 80025, -1);
    EXPECT_EQ(fx->GetFamilyFunctionName(12), CString(L"jovrhdrawdownfromhighest"));
    EXPECT_EQ(fx->GetFamilyFunctionName(13), CString(L"jovrhwdrawdownfromhighest"));
    EXPECT_EQ(fx->GetFamilyFunctionName(14), CString(L"jovrhmdrawdownfromhighest"));
    EXPECT_EQ(fx->GetFamilyFunctionName(15), CString(L"jovrhidrawdownfromhighest"));
    EXPECT_EQ(fx->GetFamilyFunctionName(1), CString());
    EXPECT_EQ(fx->GetFamilyFunctionName(16), CString());
}

TEST(CFxTest, FieldFamilyOfAnIdFollowsItsRange) {
    auto plain = CFx::ConstructFamily(2, 3, L"AveGain", 1, L"A", L"A", 10040, 40000, 90061, 6061);
    auto range = CFx::ConstructFamily(3, 1, L"Mean", -1, L"M", L"M", -1, 10105, 80029, -1);
    struct Case {
        LONG id;
        int plain, range;
    } cases[] = {
        {99, 0, 0},       {100, 11, 11},  {1000, 11, 11}, {1001, 0, 0},    {5999, 0, 0},   {6000, 9, 9},
        {6999, 9, 9},     {7000, 0, 0},   {9999, 0, 0},   {10000, 1, 12},  {10054, 1, 12}, {19999, 1, 12},
        {20000, 2, 13},   {20054, 2, 13}, {29999, 2, 13}, {30000, 3, 14},  {30054, 3, 14}, {39999, 3, 14},
        {40000, 5, 5},    {49999, 5, 5},  {50000, 6, 6},  {59999, 6, 6},   {60000, 7, 7},  {69999, 7, 7},
        {70000, 1, 12},   {73000, 1, 12}, {73001, 0, 0},  {79999, 0, 0},   {80000, 4, 15}, {80025, 4, 15},
        {89999, 4, 15},   {90000, 8, 8},  {99999, 8, 8},  {100000, 0, 0},  {399999, 0, 0}, {400000, 10, 10},
        {409999, 10, 10}, {410000, 0, 0}, {-1, 0, 0},     {1000000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain->GetFieldFamily(c.id), c.plain) << c.id;
        EXPECT_EQ(range->GetFieldFamily(c.id), c.range) << c.id;
    }
}

TEST(CFxTest, IntradayEntryIsAnIntradayCategoryOrTheFamilysIntradayIndicator) {
    auto family = CFx::ConstructFamily(2, 3, L"AveGain", 1, L"A", L"A", 10040, 40000, 90061, 6061);
    EXPECT_TRUE(family->IsIntradayEntry(6061));
    EXPECT_FALSE(family->IsIntradayEntry(6062));   // an intraday indicator id, but not this family's
    EXPECT_FALSE(family->IsIntradayEntry(90061));  // its member over intraday history
    EXPECT_FALSE(family->IsIntradayEntry(40000));
    EXPECT_FALSE(family->IsIntradayEntry(-1));

    struct Case {
        const wchar_t* category;
        bool intraday;
    } cases[] = {{L"I", true}, {L"IR", true}, {L"HI", false}, {L"HIR", false}, {L"D", false}, {L"", false}};
    for (const Case& c : cases) {
        CFx fx(5001, 0, L"jovIntraTime", L"Time", L"Time", c.category, 5, 2, 104, -1);
        EXPECT_EQ(fx.IsIntradayEntry(5001), c.intraday) << c.category;
        EXPECT_EQ(fx.IsIntradayEntry(40000), c.intraday);  // a plain entry goes by its category only
    }
}

}  // namespace
