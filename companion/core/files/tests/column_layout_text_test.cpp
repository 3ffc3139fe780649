// Applying a layout's texts to a grid's columns: legacy ids, unknown ids, a text without its
// leading "X", widths too small.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "companion/core/files/column_layout_text.h"

namespace {

const std::set<LONG> kColumns = {1000, 1001, 1003, 10000, 10034, 10047};
bool Exists(LONG id) { return kColumns.count(id) != 0; }

TEST(ColumnLayoutText, OrderTextMapsLegacyIdsAndSkipsUnknownAndEmptyEntries) {
    const auto order = ReadColumnOrderText(L"X1000,,300,334,347,999,1003,", Exists);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(*order, (std::vector<LONG>{1000, 10000, 10034, 10047, 1003}));
    EXPECT_EQ(ReadColumnOrderText(L"X", Exists), std::vector<LONG>{});
    // A text that does not begin with "X" leaves the columns as they are.
    EXPECT_FALSE(ReadColumnOrderText(L"1000,1001", Exists).has_value());
    EXPECT_FALSE(ReadColumnOrderText(L"", Exists).has_value());
}

TEST(ColumnLayoutText, WidthTextGivesTooSmallWidthsTheNarrowest) {
    const auto widths = ReadColumnWidthText(L"1000;80,1003;0,1001;-5,300;70,999;50,1000", Exists);
    EXPECT_EQ(widths, (std::vector<std::pair<LONG, int>>{{1000, 80}, {1003, 10}, {1001, 10}, {10000, 70}}));
}

}  // namespace
