// The name index over the catalogue as shipped: counts, plain and family names, names that are
// not found.

#include "common/name_index/field_name_index.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/catalogue/field_catalog.h"

namespace {

// One catalogue serves all tests of the suite, so it is built once. Tests must leave it as they
// found it; the second build in the first test does, because it files the same keys again.
class FieldNameIndexTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        catalogue_ = std::make_unique<CFieldCatalog>();
        // Counted before the build, while the map holds the family keys alone; afterwards the
        // total no longer tells the two sorts apart.
        familyKeys_ = catalogue_->GetNameMapCount();
        BuildFieldNameIndex(*catalogue_);
    }
    static void TearDownTestSuite() { catalogue_.reset(); }
    static std::unique_ptr<CFieldCatalog> catalogue_;
    static int familyKeys_;
};

std::unique_ptr<CFieldCatalog> FieldNameIndexTest::catalogue_;
int FieldNameIndexTest::familyKeys_ = 0;

TEST_F(FieldNameIndexTest, HoldsTheFamilyAndPlainKeys) {
    EXPECT_EQ(familyKeys_, 231);
    EXPECT_EQ(catalogue_->GetNameMapCount(), 231 + 2490);
    BuildFieldNameIndex(*catalogue_);  // a second build changes nothing
    EXPECT_EQ(catalogue_->GetNameMapCount(), 231 + 2490);
}

TEST_F(FieldNameIndexTest, FindsPlainNamesAndFamilyMembers) {
    // "jovxhrsi", "jovxhwrsi" and "jovxhmrsi" differ only in their prefix letters and must give
    // three ids: 40003, 50003 and 60003.
    struct Case {
        const wchar_t* name;
        LONG id;
    } cases[] = {{L"jovprice", 100},    {L"jovprice2", 371},   {L"jovhclose", 10000}, {L"jovhwclose", 20000},
                 {L"jovxhrsi", 40003},  {L"jovxhirsi", 90064}, {L"jovxirsi", 6064},   {L"jovhrsi", 10043},
                 {L"jovxhrsi2", 40091}, {L"jovxhwrsi", 50003}, {L"jovxhmrsi", 60003}};
    for (const Case& c : cases) {
        LONG id = 0;
        EXPECT_TRUE(FindFieldByName(*catalogue_, c.name, id)) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
}

TEST_F(FieldNameIndexTest, NamesThatAreNotFound) {
    // Upper case fails because keys are compared exactly. The two names after the empty one belong
    // to formulas that the build leaves out by id, and the last is no formula at all.
    for (const wchar_t* name :
         {L"JOVPRICE", L"", L"jovpseudohistdate", L"jovhgrowthfinyvaliddateornext", L"jovnosuchformula"}) {
        // Starts at 0 so that the -1 expected below can only come from the call.
        LONG id = 0;
        EXPECT_FALSE(FindFieldByName(*catalogue_, name, id)) << name;
        EXPECT_EQ(id, -1) << name;
    }
}

TEST_F(FieldNameIndexTest, PrefixesNameTheFamilyKind) {
    LONG id = 0;
    ASSERT_TRUE(FindFieldByName(*catalogue_, L"jovxhrsi", id));
    const CFx* family = catalogue_->LookupName(L"jovxhrsi");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(GetFamilyKindFromName(*family, L"jovxhrsi"), 5);
    // The kind is worked out from the name passed in, not from the key that found the entry: "rsi"
    // is found at position 6, which leaves the letters "rhi".
    EXPECT_EQ(GetFamilyKindFromName(*family, L"jovrhirsi"), 15);
    EXPECT_EQ(GetFamilyKindFromName(*family, L"jovrsi"), 0);    // "jov" alone
    EXPECT_EQ(GetFamilyKindFromName(*family, L"rsi"), 0);       // at the start
    EXPECT_EQ(GetFamilyKindFromName(*family, L"abcxhrsi"), 0);  // no "jov"
    EXPECT_EQ(GetFamilyKindFromName(*family, L"jovqrsi"), 0);   // unknown letters
}

}  // namespace
