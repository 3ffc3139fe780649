#include "platform/com/safe_array.h"

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace {

// A request-shaped array: 15 cells by 3 rows, the first index the cell.
SAFEARRAY* MakeGrid(LONG cellLbound = 0, LONG rowLbound = 0) {
    SAFEARRAYBOUND bounds[2] = {{15, cellLbound}, {3, rowLbound}};
    return SafeArrayCreate(VT_VARIANT, 2, bounds);
}

TEST(SafeArray, BoundsAndDimensionsAsCreated) {
    SAFEARRAY* psa = MakeGrid(-2, 5);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(VARIANT));
    LONG lb = 0, ub = 0;
    ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
    EXPECT_EQ(lb, -2);
    EXPECT_EQ(ub, 12);
    ASSERT_EQ(SafeArrayGetLBound(psa, 2, &lb), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, 2, &ub), S_OK);
    EXPECT_EQ(lb, 5);
    EXPECT_EQ(ub, 7);
    EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lb), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lb), DISP_E_BADINDEX);
    // Windows keeps the bounds last dimension first.
    EXPECT_EQ(psa->rgsabound[0].cElements, 3u);
    EXPECT_EQ(psa->rgsabound[1].cElements, 15u);
    VARTYPE vt = 0;
    ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_VARIANT);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, CellsOfOneRowAreAdjacent) {
    SAFEARRAY* psa = MakeGrid();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    for (LONG row = 0; row < 3; ++row)
        for (LONG cell = 0; cell < 15; ++cell) {
            v.lVal = row * 100 + cell;
            LONG idx[2] = {cell, row};
            ASSERT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
        }
    VARIANT* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(data[0].lVal, 0);
    EXPECT_EQ(data[14].lVal, 14);
    EXPECT_EQ(data[15].lVal, 100);
    EXPECT_EQ(data[15 * 2 + 4].lVal, 204);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED) << "locked while its data is accessed";
    ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, OutOfRangeIndexIsRejected) {
    SAFEARRAY* psa = MakeGrid(1, 1);
    VARIANT v;
    VariantInit(&v);
    LONG inside[2] = {15, 3}, below[2] = {0, 1}, above[2] = {1, 4};
    EXPECT_EQ(SafeArrayGetElement(psa, inside, &v), S_OK);
    EXPECT_EQ(SafeArrayGetElement(psa, below, &v), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(psa, above, &v), DISP_E_BADINDEX);
    SafeArrayDestroy(psa);
}

TEST(SafeArray, ElementsAreCopiedInAndOutDeeply) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 10, 2);
    BSTR text = SysAllocString(L"quote");
    LONG i = 11;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, text), S_OK);
    SysFreeString(text);  // the array holds its own copy
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
    EXPECT_STREQ(out, L"quote");
    SysFreeString(out);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    SafeArrayDestroy(psa);
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    EXPECT_STREQ(out, L"quote");
    SysFreeString(out);
    SafeArrayDestroy(copy);
}

TEST(SafeArray, VariantElementsOwnTheirText) {
    SAFEARRAY* psa = MakeGrid();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(L"AAPL");
    LONG idx[2] = {1, 0};
    ASSERT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
    VariantClear(&v);
    VARIANT got;
    VariantInit(&got);
    ASSERT_EQ(SafeArrayGetElement(psa, idx, &got), S_OK);
    EXPECT_EQ(got.vt, VT_BSTR);
    EXPECT_STREQ(got.bstrVal, L"AAPL");
    VariantClear(&got);
    SafeArrayDestroy(psa);
}

TEST(SafeArray, RedimKeepsLeadingElements) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        LONG value = i + 1;
        SafeArrayPutElement(psa, &i, &value);
    }
    SAFEARRAYBOUND bigger{5, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &bigger), S_OK);
    LONG ub = 0, value = -1, i = 2;
    SafeArrayGetUBound(psa, 1, &ub);
    EXPECT_EQ(ub, 4);
    SafeArrayGetElement(psa, &i, &value);
    EXPECT_EQ(value, 3);
    i = 4;
    SafeArrayGetElement(psa, &i, &value);
    EXPECT_EQ(value, 0);
    SafeArrayDestroy(psa);
}

TEST(SafeArray, RejectsKindsItCannotHold) {
    SAFEARRAYBOUND b{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &b), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &b), nullptr);
    SAFEARRAYBOUND huge[2] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
}

}  // namespace
