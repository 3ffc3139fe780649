// Looking a field up in the catalogue together with the id it was asked for.

#include "companion/core/quotes/field_entry.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/catalogue/field_catalog.h"
#include "tests/support/cstring_print.h"

namespace {

TEST(LookupFieldEntry, PairsTheEntryWithTheIdAskedFor) {
    const auto catalogue = std::make_unique<CFieldCatalog>();

    const CFieldEntry symbol = LookupFieldEntry(catalogue.get(), 1000);
    ASSERT_NE(symbol.entry, nullptr);
    EXPECT_EQ(CString(symbol.entry->shortLabel), L"Symbol");
    EXPECT_EQ(symbol.fieldId, 1000);

    // A family member finds its family's entry and keeps its own id.
    const CFieldEntry highestHigh = LookupFieldEntry(catalogue.get(), 10034);
    ASSERT_NE(highestHigh.entry, nullptr);
    EXPECT_EQ(highestHigh.entry, catalogue->GetFieldDef(10034));
    EXPECT_EQ(highestHigh.fieldId, 10034);

    const CFieldEntry unknown = LookupFieldEntry(catalogue.get(), 999999);
    EXPECT_EQ(unknown.entry, nullptr);
    EXPECT_EQ(unknown.fieldId, 999999);

    const CFieldEntry noCatalogue = LookupFieldEntry(nullptr, 1000);
    EXPECT_EQ(noCatalogue.entry, nullptr);
    EXPECT_EQ(noCatalogue.fieldId, 1000);
}

}  // namespace
