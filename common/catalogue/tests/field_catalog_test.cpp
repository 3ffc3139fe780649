// A built catalogue: its counts and marks, the lookups by id and by name, and the id classes.

#include "common/catalogue/field_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring Text(LPCWSTR text) { return text; }

bool StartsWith(LPCWSTR text, const std::wstring& prefix) { return Text(text).starts_with(prefix); }

std::set<LONG> Ids(std::initializer_list<std::pair<LONG, LONG>> ranges) {
    std::set<LONG> ids;
    for (auto [first, last] : ranges) {
        for (LONG id = first; id <= last; ++id) ids.insert(id);
    }
    return ids;
}

class FieldCatalogTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { catalog_ = new CFieldCatalog; }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
    }
    static const CFieldCatalog& Catalog() { return *catalog_; }

    // Calls f for every family entry and every member id it counts, with the member's formula kind.
    static void ForEachMember(const std::function<void(const CFx&, int, LONG)>& f) {
        for (int i = 0; i < Catalog().GetFamilyEntryCount(); ++i) {
            const CFx& family = Catalog().GetFamilyEntry(i);
            for (int kind = 1; kind <= 15; ++kind) {
                if (family.SlotCounts(kind)) f(family, kind, family.GetFamilySlot(kind)->memberId);
            }
        }
    }

  private:
    static CFieldCatalog* catalog_;
};

CFieldCatalog* FieldCatalogTest::catalog_ = nullptr;

TEST_F(FieldCatalogTest, HoldsItsEntriesFamiliesAndMemberKeys) {
    EXPECT_EQ(Catalog().GetPlainEntryCount(), 2535);
    EXPECT_EQ(Catalog().GetFamilyEntryCount(), 74);
    EXPECT_EQ(Catalog().GetIdMapCount(), 231);
    EXPECT_EQ(Catalog().GetNameMapCount(), 231);

    // Members per family, in catalogue order: the score and RSI families in every period and form,
    // the second RSI without history, the range statistics, the position and dated series.
    std::vector<int> expected(74, 1);
    for (int family : {1, 2, 63, 64, 65, 66, 71}) expected[family - 1] = 8;
    for (int family : {3, 67, 68, 69, 70}) expected[family - 1] = 5;
    for (int family = 24; family <= 51; ++family) expected[family - 1] = 4;
    expected[51] = expected[52] = 3;
    int total = 0;
    for (int i = 0; i < 74; ++i) {
        const CFx& family = Catalog().GetFamilyEntry(i);
        int members = 0;
        for (int kind = 1; kind <= 15; ++kind) members += family.SlotCounts(kind) ? 1 : 0;
        EXPECT_EQ(members, expected[i]) << "family " << i + 1 << " " << family.familyBaseName;
        total += members;
    }
    EXPECT_EQ(total, 231);
}

TEST_F(FieldCatalogTest, MarksSitOnTheListedEntriesOnly) {
    const std::set<LONG> editable =
        Ids({{1002, 1005}, {1010, 1011}, {1018, 1025}, {1027, 1027}, {1033, 1033}, {1040, 1042}});
    const std::set<LONG> live = Ids({{10000, 10007},
                                     {10108, 10108},
                                     {40004, 40011},
                                     {40013, 40024},
                                     {40026, 40087},
                                     {40092, 40108},
                                     {40110, 40113},
                                     {50075, 50078},
                                     {50102, 50102},
                                     {60075, 60078},
                                     {60102, 60102},
                                     {80000, 80006},
                                     {80031, 80031}});
    ASSERT_EQ(editable.size(), 19u);
    ASSERT_EQ(live.size(), 130u);
    std::set<LONG> markedEditable, markedLive;
    for (int p = 0; p < Catalog().GetPlainEntryCount(); ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        if (fx.isEditable) markedEditable.insert(fx.id);
        if (fx.followsLiveQuote) markedLive.insert(fx.id);
    }
    EXPECT_EQ(markedEditable, editable);
    EXPECT_EQ(markedLive, live);
    EXPECT_FALSE(Catalog().GetFieldDef(40025)->followsLiveQuote);  // maximum LSMA
    EXPECT_FALSE(Catalog().GetFieldDef(1000)->isEditable);         // the row's symbol is not typed in place
    EXPECT_TRUE(Catalog().GetFieldDef(1022)->isEditable);

    for (int i = 0; i < Catalog().GetFamilyEntryCount(); ++i) {
        const CFx& family = Catalog().GetFamilyEntry(i);
        EXPECT_EQ(family.followsLiveQuote, family.familyKind == 1 || family.familyKind == 2)
            << family.familyBaseName;
        EXPECT_FALSE(family.isEditable);
    }
}

TEST_F(FieldCatalogTest, EveryPlainEntryIsFoundByIdAtItsPositionExceptTheLastTwelve) {
    for (int p = 0; p < 2523; ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        EXPECT_EQ(Catalog().GetFieldDef(fx.id), &fx) << "position " << p << " id " << fx.id;
    }
    std::set<LONG> lastTwelve;
    for (int p = 2523; p < 2535; ++p) lastTwelve.insert(Catalog().GetPlainEntry(p).id);
    EXPECT_EQ(lastTwelve, (std::set<LONG>{136, 137, 1000000, 1000002, 1000003, 1000004, 1000005, 1000006,
                                          1000007, 1000008, 2000000, 2000001}));
    EXPECT_EQ(Catalog().GetPlainEntry(0).id, 371);
    EXPECT_EQ(Text(Catalog().GetFieldDef(371)->functionName), L"jovPrice2");
    EXPECT_EQ(Text(Catalog().GetFieldDef(100)->functionName), L"jovPrice");
    EXPECT_EQ(Text(Catalog().GetFieldDef(1000)->shortLabel), L"Symbol");
}

TEST_F(FieldCatalogTest, IdsWithoutEntryFindNothing) {
    const LONG ids[] = {
        136,     137,     1000000, 1000002, 1000003, 1000004, 1000005, 1000006, 1000007,    1000008,
        2000000, 2000001, 40012,   40109,   70829,  // the ids the blocks leave out
        219,     220,     1000001, 0,       -1,      99,      378,     999,     400004,     409999,
        50012,   50109,   60118,   1017,    1028,    1034,    1035,    1036,    1037,       1038,
        1039,    1046,    5000,    5020,    6011,    6019,    6049,    6151,    90011,      90049,
        90151,   10124,   10125,   10129,   10131,   20124,   30131,   20117,   30084,      20157,
        10180,   40118,   80039,   70011,   70103,   71215,   71216,   70429,   70473,      70474,
        70478,   70479,   70481,   70485,   70489,   70500,   70555,   70639,   70640,      70642,
        70647,   70652,   70659,   71429,   71639,   70700,   70701,   70905,   72015,      72123,
        72208,   100061,  100499,  102538,  200061,  202538,  399999,  99999,   2147483647, -2147483647 - 1};
    for (LONG id : ids) EXPECT_EQ(Catalog().GetFieldDef(id), nullptr) << id;
}

TEST_F(FieldCatalogTest, EveryFamilyMemberFindsItsFamilyAndTellsItsKind) {
    int members = 0;
    ForEachMember([&](const CFx& family, int kind, LONG id) {
        ++members;
        EXPECT_EQ(Catalog().GetFieldDef(id), &family) << id;
        EXPECT_EQ(family.GetFieldFamily(id), kind) << id;
        EXPECT_EQ(family.id, -1);
    });
    EXPECT_EQ(members, 231);

    const CFx* aveGain = Catalog().GetFieldDef(40000);
    ASSERT_NE(aveGain, nullptr);
    EXPECT_EQ(Text(aveGain->familyBaseName), L"AveGain");
    EXPECT_EQ(Catalog().GetFieldDef(50000), aveGain);
    EXPECT_EQ(Catalog().GetFieldDef(6061), aveGain);
    EXPECT_EQ(aveGain->GetFieldFamily(40000), 5);
    EXPECT_EQ(aveGain->GetFieldFamily(90061), 8);
    EXPECT_EQ(aveGain->GetFieldFamily(6061), 9);

    const CFx* drawDown = Catalog().GetFieldDef(10054);
    ASSERT_NE(drawDown, nullptr);
    EXPECT_EQ(Text(drawDown->familyBaseName), L"DrawDownFromHighest");
    EXPECT_EQ(drawDown->GetFieldFamily(10054), 12);
    EXPECT_EQ(Catalog().GetFieldDef(20054)->GetFieldFamily(20054), 13);
    EXPECT_EQ(drawDown->GetFieldFamily(30054), 14);
    EXPECT_EQ(Catalog().GetFieldDef(80025)->GetFieldFamily(80025), 15);
    EXPECT_EQ(Catalog().GetFieldDef(80025), drawDown);

    // A kind-1 family has no history members, whatever ids it was given.
    const CFx* bollinger2 = Catalog().GetFieldDef(40116);
    ASSERT_NE(bollinger2, nullptr);
    EXPECT_EQ(bollinger2->familyKind, 1);
    for (int kind : {1, 2, 3}) EXPECT_FALSE(bollinger2->SlotCounts(kind));
    EXPECT_EQ(Text(bollinger2->shortLabel), L"BB jov2score");
    EXPECT_EQ(Text(Catalog().GetFieldDef(40115)->shortLabel), L"BB jov2score");
    EXPECT_NE(Catalog().GetFieldDef(40115), bollinger2);
}

TEST_F(FieldCatalogTest, FamilyEntriesTakeTheirFormatFromTheirValueType) {
    struct Case {
        LONG member;
        const wchar_t* baseName;
        int valueType, valueClass, formatCode, decimals, textClass;
        const wchar_t* dateFormat;
    } cases[] = {
        {400000, L"Account", 10, 0, 101, -2, 1, L""},
        {400012, L"AccountCash", 3, 1, 102, 3, 1, L""},
        {400002, L"Quantity", 3, 1, 118, 3, 1, L""},
        {400006, L"NoOfAccounts", 100, 1, 102, 0, 1, L""},
        {10175, L"DrawDownFromHighestDate", 4, 2, 110, 0, 0, L"%d-%b-%y"},
        {6064, L"RSI", 7, 1, 102, 5, 1, L""},
        {80037, L"TypicalPrice", 3, 1, 102, 3, 1, L""},
    };
    for (const Case& c : cases) {
        const CFx* fx = Catalog().GetFieldDef(c.member);
        ASSERT_NE(fx, nullptr) << c.member;
        EXPECT_EQ(Text(fx->familyBaseName), c.baseName);
        EXPECT_EQ(fx->displayFormat, c.valueType) << c.member;
        EXPECT_EQ(fx->valueKind, c.valueClass) << c.member;
        EXPECT_EQ(fx->gridFormat, c.formatCode) << c.member;
        EXPECT_EQ(fx->decimals, c.decimals) << c.member;
        EXPECT_EQ(fx->textClass, c.textClass) << c.member;
        EXPECT_EQ(Text(fx->dateFormat), c.dateFormat) << c.member;
    }
    const CFx* typicalPrice = Catalog().GetFieldDef(80037);
    EXPECT_EQ(Text(typicalPrice->shortLabel), L"Typical Price");
    EXPECT_EQ(Text(typicalPrice->longLabel), L"TypicalPrice");
}

TEST_F(FieldCatalogTest, BuiltNameMapHoldsTheFamilyMembersUnderLowerCaseNames) {
    int names = 0;
    ForEachMember([&](const CFx& family, int kind, LONG) {
        CString name = family.GetFamilyFunctionName(kind);
        ++names;
        EXPECT_EQ(Catalog().LookupName(name), &family) << name.GetString();
        EXPECT_EQ(CString(name).MakeLower(), name);
    });
    EXPECT_EQ(names, 231);
    EXPECT_EQ(Catalog().LookupName(L"jovxhavegain"), Catalog().GetFieldDef(40000));
    EXPECT_EQ(Catalog().LookupName(L"jovxhAveGain"), nullptr);  // keys are lower case only
    EXPECT_EQ(Catalog().LookupName(L"jovprice"), nullptr);      // plain names come with AddPlainEntryNames
    EXPECT_EQ(Catalog().LookupName(L""), nullptr);
    EXPECT_EQ(Catalog().LookupName(static_cast<LPCWSTR>(nullptr)), nullptr);

    // Two families share the base name TotalVolume; their prefixes keep them apart.
    const CFx* rangeTotal = Catalog().LookupName(L"jovrhtotalvolume");
    const CFx* intradayTotal = Catalog().LookupName(L"jovhitotalvolume");
    ASSERT_NE(rangeTotal, nullptr);
    ASSERT_NE(intradayTotal, nullptr);
    EXPECT_NE(rangeTotal, intradayTotal);
    EXPECT_EQ(rangeTotal, Catalog().GetFieldDef(10072));
    EXPECT_EQ(intradayTotal, Catalog().GetFieldDef(80007));
    // Weekly and monthly members of the dividend totals are filed like every other member.
    EXPECT_EQ(Catalog().LookupName(L"jovrhwtotaldividends"), Catalog().GetFieldDef(20155));
    EXPECT_EQ(Catalog().LookupName(L"jovrhmtotaldividendsadjusted"), Catalog().GetFieldDef(30158));
}

TEST(FieldCatalogNameTest, LookupsByIdAndByLowerCaseNameAgreeForEveryEntry) {
    auto catalog = std::make_unique<CFieldCatalog>();
    catalog->AddPlainEntryNames();
    // 231 member names and every named plain entry but the six pseudo-history formulas.
    EXPECT_EQ(catalog->GetNameMapCount(), 231 + 2535 - 38 - 6);

    for (int p = 0; p < catalog->GetPlainEntryCount(); ++p) {
        const CFx& fx = catalog->GetPlainEntry(p);
        EXPECT_EQ(CString(fx.lowerName), CString(fx.functionName).MakeLower()) << fx.id;
        EXPECT_EQ(fx.lowerNameLength, CString(fx.functionName).GetLength()) << fx.id;
        if (fx.lowerNameLength == 0) continue;
        const CFx* byName = catalog->LookupName(fx.lowerName);
        if (fx.id >= 198 && fx.id <= 203) {
            EXPECT_EQ(byName, nullptr) << fx.id;
            continue;
        }
        EXPECT_EQ(byName, &fx) << fx.id;
        if (p < 2523) {
            EXPECT_EQ(catalog->GetFieldDef(fx.id), byName) << fx.id;
        }
    }
    for (int i = 0; i < catalog->GetFamilyEntryCount(); ++i) {
        const CFx& family = catalog->GetFamilyEntry(i);
        for (int kind = 1; kind <= 15; ++kind) {
            if (!family.SlotCounts(kind)) continue;
            const CFx* byName = catalog->LookupName(family.GetFamilyFunctionName(kind));
            EXPECT_EQ(byName, &family);
            EXPECT_EQ(catalog->GetFieldDef(family.GetFamilySlot(kind)->memberId), byName);
        }
    }
    // The utility formulas and the AAII items are found by name only.
    for (const wchar_t* name : {L"jovtrace", L"jovfx", L"jovfxstatic", L"jov2format", L"jovaaii"}) {
        const CFx* fx = catalog->LookupName(name);
        ASSERT_NE(fx, nullptr) << name;
        EXPECT_EQ(catalog->GetFieldDef(fx->id), nullptr) << name;
    }
    EXPECT_EQ(catalog->LookupName(L"jovdividendpaydate")->id, 169);  // whatever case the caller wrote
    EXPECT_EQ(catalog->LookupName(L"jovhmchop")->id, 30160);
    EXPECT_EQ(catalog->LookupName(L"jovxitrixdbma")->id, 6078);
    EXPECT_EQ(catalog->LookupName(L"JOVPRICE"), nullptr);
    EXPECT_EQ(catalog->LookupName(L"jovpseudohistdate"), nullptr);
}

TEST(FieldCatalogNameTest, FilingUnderAnExistingKeyReplacesTheEntryAndFilingAgainChangesNothing) {
    CFieldCatalog catalog;
    catalog.AddPlainEntryNames();
    int count = catalog.GetNameMapCount();
    catalog.AddPlainEntryNames();
    EXPECT_EQ(catalog.GetNameMapCount(), count);

    const CFx* price = catalog.GetFieldDef(100);
    catalog.SetNameAt(L"jovxhavegain", price);
    EXPECT_EQ(catalog.LookupName(L"jovxhavegain"), price);
    EXPECT_EQ(catalog.GetNameMapCount(), count);
    catalog.SetNameAt(L"myprice", price);
    EXPECT_EQ(catalog.LookupName(L"myprice"), price);
    EXPECT_EQ(catalog.GetNameMapCount(), count + 1);
    // The id map is not touched by the name map.
    EXPECT_EQ(catalog.GetFieldDef(40000)->familyKind, 2);
}

TEST_F(FieldCatalogTest, RangeFieldsAreComputedOverARunOfBars) {
    const LONG rangeIds[] = {40004, 50004, 60004, 90000, 90146, 40000, 50000, 60000,
                             90061, 10054, 20054, 30054, 80025, 10155, 30158, 40040};
    const LONG otherIds[] = {10000, 20000, 10173, 20173, 10040, 400012, 6061, 6000,  5001, 80000,
                             80007, 80038, 70150, 60012, 60109, 100,    1000, 12345, -1,   136};
    for (LONG id : rangeIds) EXPECT_TRUE(Catalog().IsRangeField(id)) << id;
    for (LONG id : otherIds) EXPECT_FALSE(Catalog().IsRangeField(id)) << id;

    // Every plain entry: exactly the categories HDR, HWR, HMR and HIR.
    for (int p = 0; p < 2523; ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        std::wstring category = fx.category;
        bool range = category == L"HDR" || category == L"HWR" || category == L"HMR" || category == L"HIR";
        EXPECT_EQ(Catalog().IsRangeField(fx.id), range) << fx.id;
    }
}

TEST_F(FieldCatalogTest, IntradayFieldsAreTheLiveIntradaySeriesAndItsIndicators) {
    for (LONG id : {5001, 5014, 5019, 6000, 6010, 6020, 6050, 6060, 6061, 6064, 6065, 6121, 6122, 6125, 6126,
                    6146, 6147, 6150}) {
        EXPECT_TRUE(Catalog().IsIntradayField(id)) << id;
    }
    for (LONG id : {5000, 5015, 5016, 5017, 5018, 5020, 6011, 6151, 90061, 80000, 10000, 400000, 0, -1}) {
        EXPECT_FALSE(Catalog().IsIntradayField(id)) << id;
    }
    for (int p = 0; p < 2535; ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        bool intraday = fx.IsIntradayEntry(fx.id) && !(fx.id >= 5015 && fx.id <= 5018);
        EXPECT_EQ(Catalog().IsIntradayField(fx.id), intraday) << fx.id;
    }
}

TEST_F(FieldCatalogTest, IdClassesHoldExactlyTheirBlocksEntries) {
    struct Case {
        const char* what;
        bool (*test)(LONG);
        std::wstring namePrefix;  // every id of the class has an entry whose name begins so
        size_t count;
    } cases[] = {
        {"option dates", CFieldCatalog::IsOptionDateField, L"jovhOptionDate", 17},
        {"option contracts", CFieldCatalog::IsOptionContractField, L"jovhOption", 62},
        {"insider transactions", CFieldCatalog::IsInsiderTransactionField, L"jovhInsiderTransactions", 15},
        {"balance sheet, quarterly", CFieldCatalog::IsBalanceSheetQuarterField, L"jovhbsq", 82},
        {"balance sheet, yearly", CFieldCatalog::IsBalanceSheetYearField, L"jovhbsy", 82},
        {"balance sheet growth, yearly", CFieldCatalog::IsBalanceSheetGrowthYearField, L"jovhGrowthbsY", 43},
        {"cash flow growth, quarterly", CFieldCatalog::IsCashFlowGrowthQuarterField, L"jovhGrowthcfQ", 34},
        {"cash flow growth, yearly", CFieldCatalog::IsCashFlowGrowthYearField, L"jovhGrowthcfY", 34},
        {"financial growth, quarterly", CFieldCatalog::IsFinancialGrowthQuarterField, L"jovhGrowthFinQ", 38},
        {"financial growth, yearly", CFieldCatalog::IsFinancialGrowthYearField, L"jovhGrowthFinY", 38},
        {"index membership", CFieldCatalog::IsIndexMembershipField, L"jovh", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<LONG> members;
        for (LONG id = -10; id <= 410000; ++id) {
            if (c.test(id)) members.insert(id);
        }
        for (LONG id : {1000000L, 2000000L, 2147483647L}) EXPECT_FALSE(c.test(id));
        EXPECT_EQ(members.size(), c.count);
        for (LONG id : members) {
            const CFx* fx = Catalog().GetFieldDef(id);
            ASSERT_NE(fx, nullptr) << id;
            EXPECT_TRUE(StartsWith(fx->functionName, c.namePrefix)) << id;
        }
    }
    // Every entry named for the class is in it, apart from the contract entry 70073 named jovhOptionDate.
    for (int p = 0; p < 2535; ++p) {
        const CFx& fx = Catalog().GetPlainEntry(p);
        if (StartsWith(fx.functionName, L"jovhbsq")) {
            EXPECT_TRUE(CFieldCatalog::IsBalanceSheetQuarterField(fx.id));
        }
        if (StartsWith(fx.functionName, L"jovhbsy")) {
            EXPECT_TRUE(CFieldCatalog::IsBalanceSheetYearField(fx.id));
        }
        if (StartsWith(fx.functionName, L"jovhOptionDate") && fx.id != 70073) {
            EXPECT_TRUE(CFieldCatalog::IsOptionDateField(fx.id)) << fx.id;
        }
    }
    EXPECT_TRUE(CFieldCatalog::IsOptionContractField(70073));
    EXPECT_FALSE(CFieldCatalog::IsBalanceSheetQuarterField(70429));
    EXPECT_TRUE(CFieldCatalog::IsBalanceSheetQuarterField(70428));
    EXPECT_TRUE(CFieldCatalog::IsBalanceSheetQuarterField(70430));
    EXPECT_FALSE(CFieldCatalog::IsBalanceSheetYearField(71429));
    EXPECT_TRUE(CFieldCatalog::IsIndexMembershipField(10148));
    EXPECT_FALSE(CFieldCatalog::IsIndexMembershipField(10152));
}

}  // namespace
