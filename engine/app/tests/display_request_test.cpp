#include "engine/app/display_request.h"

#include <gtest/gtest.h>

#include "common/client/request_array.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

// A code 2002 request of 15 rows whose cell (c, r) holds 100 * r + c.
void FillRequest(CRequestArray& request) {
    request.SetRowCount(15);
    ASSERT_TRUE(request.CreateHeader(kRequestDisplaySettings, L"", 0, 0));
    for (LONG row = 1; row <= 15; ++row) {
        request.AddRow(0, 0);
        for (int cell = 1; cell <= 8; ++cell) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_I4;
            v.lVal = 100 * row + cell;
            LONG index[2] = {cell, row};
            SafeArrayPutElement(request.GetArray(), index, &v);
        }
    }
}

TEST(DisplayRequest, ValuesComeFromTheirCellsInBlockOrder) {
    CRequestArray request;
    FillRequest(request);
    DisplaySettingsBlock block;
    InitDisplaySettingsBlock(block);
    EXPECT_TRUE(ReadDisplaySettings(request, block));
    // Block positions (1-based) and their cells, from the block's layout.
    struct Case {
        int position;
        int value;
    } cases[] = {{1, 101},   {6, 106},   {7, 306},   {9, 308},   {10, 201},  {13, 204},
                 {14, 301},  {18, 305},  {19, 401},  {20, 501},  {21, 503},  {22, 502},
                 {23, 504},  {24, 403},  {25, 402},  {26, 404},  {27, 601},  {42, 904},
                 {43, 1101}, {50, 1204}, {51, 1501}, {54, 1504}, {55, 1301}, {62, 1404}};
    for (const Case& c : cases) EXPECT_EQ(block.values[c.position - 1], c.value) << "position " << c.position;
}

TEST(DisplayRequest, RepeatedValuesSetNoChangedFlagAndOtherTypesReadZero) {
    CRequestArray request;
    FillRequest(request);
    DisplaySettingsBlock block;
    InitDisplaySettingsBlock(block);
    ReadDisplaySettings(request, block);
    block.changed = 0;  // copied to the GUI
    EXPECT_FALSE(ReadDisplaySettings(request, block));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"7");
    LONG index[2] = {1, 1};
    SafeArrayPutElement(request.GetArray(), index, &text);
    VariantClear(&text);
    EXPECT_TRUE(ReadDisplaySettings(request, block));
    EXPECT_EQ(block.values[0], 0);
}

}  // namespace
