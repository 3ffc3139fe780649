// The chart-settings record: parsing of the Item argument.

#include "common/addin_seam/chart_settings_request.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartSettingsRequestTest, ParsesAxisGroupAndCommand) {
    struct Case {
        const wchar_t* item;
        int error;
        const wchar_t* message;
        int axisType;
        int axisGroup;
        const wchar_t* command;
    } cases[] = {
        // Excel's axis types: category (X) 1, value (Y) 2.
        {L"x:max", 0, L"", 1, 1, L"Max"},
        {L" Y2 : MIN ", 0, L"", 2, 2, L"Min"},
        {L"X2:min", 0, L"", 1, 2, L"Min"},
        {L"Z:MAX", 1, L"Item is invalid (axis)", 2, 1, L"Max"},
        {L"Z:TOP", 1, L"Item is invalid (command)", 2, 1, L""},
        {L"X", 1, L"Item is invalid (missing)", 2, 1, L""},
        {L":MAX", 1, L"Item is invalid", 2, 1, L""},
        {L"XMAX", 1, L"Item is invalid", 2, 1, L""},
    };
    for (const Case& c : cases) {
        ChartSettingsRequest r(L"Prices", L"", c.item);
        EXPECT_EQ(r.id, 1000008);
        EXPECT_EQ(r.error, c.error) << c.item;
        EXPECT_EQ(CString(r.message), c.message) << c.item;
        EXPECT_EQ(r.axisType, c.axisType) << c.item;
        EXPECT_EQ(r.axisGroup, c.axisGroup) << c.item;
        EXPECT_EQ(CString(r.command), c.command) << c.item;
        EXPECT_FALSE(r.automatic);
        EXPECT_EQ(r.value, 0.0);
    }
    ChartSettingsRequest upper(L"S", L"C", L" y:max ");
    EXPECT_EQ(CString(upper.item), L"Y:MAX");
}

}  // namespace
