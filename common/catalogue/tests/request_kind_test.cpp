// The request kind of a field id decides which handler answers a request.

#include "common/catalogue/request_kind.h"

#include <gtest/gtest.h>

#include <utility>

#include <limits>
#include <string>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/field_ids.h"

namespace {

TEST(RequestKindTest, EveryRangeGivesItsKind) {
    struct Case {
        LONG id;
        int kind;
    };
    // clang-format off
    const Case cases[] = {
        {-1, 4},       {-5, 2},       {std::numeric_limits<LONG>::min(), 2},
        {0, 2},        {49, 2},       {50, 1},      {100, 1},     {135, 1},     {136, 3},     {137, 3},
        {138, 1},      {218, 1},      {219, 6},     {220, 6},     {221, 1},     {377, 1},     {999, 1},
        {1000, 4},     {1028, 4},     {1029, 1},    {1030, 1},    {1031, 4},    {1045, 4},    {4999, 4},
        {5000, 2},     {5001, 2},     {6061, 2},    {9999, 2},    {10000, 0},   {40000, 0},   {70400, 0},
        {79999, 0},    {80000, 7},    {90061, 7},   {99999, 7},   {100000, 0},  {202537, 0},  {399999, 0},
        {400000, 8},   {400020, 8},   {1000000, 8}, {2000001, 8}, {std::numeric_limits<LONG>::max(), 8},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(GetRequestKind(c.id), c.kind) << c.id;
}

// The kinds agree with the catalogue's blocks: quote and intraday fields go to the day-quote
// handler, history to the historical thread, positions to the portfolio handler.
TEST(RequestKindTest, KindsFollowTheCatalogueBlocks) {
    CFieldCatalog catalog;
    for (int p = 0; p < catalog.GetPlainEntryCount(); ++p) {
        const CFx& fx = catalog.GetPlainEntry(p);
        std::wstring category = fx.category;
        int expected = -1;
        if (category == L"D")
            expected = fx.id >= 1000000 ? 8 : (fx.id == 136 || fx.id == 137 ? 3 : 1);
        else if (category == L"X")
            expected = fx.id == 1029 || fx.id == 1030 ? 1 : 4;
        else if (category == L"I" || category == L"IR")
            expected = 2;
        else if (category == L"HI" || category == L"HIR")
            expected = 7;
        else
            expected = 0;
        EXPECT_EQ(GetRequestKind(fx.id), expected) << fx.id;
    }
    for (int i = 0; i < catalog.GetFamilyEntryCount(); ++i) {
        const CFx& family = catalog.GetFamilyEntry(i);
        for (int kind = 1; kind <= 15; ++kind) {
            if (!family.SlotCounts(kind)) continue;
            int expected = kind == kFormulaKindPosition            ? 8
                           : kind == kFormulaKindIntradayIndicator ? 2
                           : kind == kFormulaKindIntradayHistory ||
                                   kind == kFormulaKindIntradayHistoryIndicator ||
                                   kind == kFormulaKindIntradayRange
                               ? 7
                               : 0;
            EXPECT_EQ(GetRequestKind(family.GetFamilySlot(kind)->memberId), expected)
                << family.familyBaseName;
        }
    }
}

TEST(QuoteTwin, DailyFieldsWithATwinAndOthers) {
    const std::pair<LONG, int> cases[] = {
        {10000, 100}, {10001, 102}, {10002, 103}, {10003, 104}, {10004, 105}, {10005, 106}, {10006, 101},
        {10007, 115}, {10049, 209}, {10008, 0},   {20000, 0},   {100, 0},     {-1, 0}};
    for (const auto& [id, twin] : cases) EXPECT_EQ(QuoteTwinOf(id), twin) << "field " << id;
}

// The named field ids are the ids of the catalogue fields they are named after, and the request
// kinds the router reads by name are the ones those fields get.
TEST(RequestKindTest, NamedFieldIdsAreTheirFields) {
    CFieldCatalog catalog;
    const std::pair<std::wstring, LONG> named[] = {
        {L"jovAAII", kFieldAaiiValue},
        {L"jovAAIIDescrip", kFieldAaiiDescription},
        {L"jovhNorgate", kFieldNorgateText},
        {L"jovhIsMemberOfIndex", kFieldIsMemberOfIndex},
        {L"jovhIsMemberOfIndexOnDate", kFieldIsMemberOfIndexOnDate},
    };
    for (const auto& [name, id] : named) {
        LONG found = -1;
        for (int p = 0; p < catalog.GetPlainEntryCount(); ++p)
            if (name == catalog.GetPlainEntry(p).functionName) found = catalog.GetPlainEntry(p).id;
        EXPECT_EQ(found, id) << std::string(name.begin(), name.end());
    }
    EXPECT_EQ(GetRequestKind(kFieldAaiiValue), kRequestKindAaii);
    EXPECT_EQ(GetRequestKind(kFieldFinDynamicsEstimate), kRequestKindFinDynamics);
    EXPECT_EQ(GetRequestKind(kFieldIsMemberOfIndex), kRequestKindHistory);
    EXPECT_TRUE(IsIndexTextField(kFieldNorgateText) && !IsIndexTextField(10140));
    EXPECT_TRUE(IsFinDynamicsField(kFieldFinDynamicsFact) && !IsFinDynamicsField(221));
}

}  // namespace
