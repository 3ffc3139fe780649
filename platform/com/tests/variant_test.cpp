#include "platform/com/variant.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"

namespace {

VARIANT Make(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
VARIANT I4(LONG x) {
    auto v = Make(VT_I4);
    v.lVal = x;
    return v;
}
VARIANT I2(SHORT x) {
    auto v = Make(VT_I2);
    v.iVal = x;
    return v;
}
VARIANT R8(double x) {
    auto v = Make(VT_R8);
    v.dblVal = x;
    return v;
}
VARIANT Bool(bool x) {
    auto v = Make(VT_BOOL);
    v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT Text(const wchar_t* s) {
    auto v = Make(VT_BSTR);
    v.bstrVal = SysAllocString(s);
    return v;
}

TEST(Variant, CopyDuplicatesTextAndArrays) {
    VARIANT a = Text(L"MSFT");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_STREQ(b.bstrVal, L"MSFT");
    VariantClear(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_STREQ(b.bstrVal, L"MSFT");

    VARIANT arr = Make(VT_ARRAY | VT_I4);
    arr.parray = SafeArrayCreateVector(VT_I4, 0, 4);
    ASSERT_EQ(VariantCopy(&b, &arr), S_OK) << "clears the text it held";
    EXPECT_NE(b.parray, arr.parray);
    VariantClear(&arr);
    VariantClear(&b);
}

TEST(Variant, ByReferenceIsNotOwned) {
    double d = 2.5;
    VARIANT ref = Make(VT_R8 | VT_BYREF);
    ref.pdblVal = &d;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &ref), S_OK);
    EXPECT_EQ(copy.pdblVal, &d);
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_EQ(copy.vt, VT_R8);
    EXPECT_EQ(copy.dblVal, 2.5);
    EXPECT_EQ(VariantClear(&ref), S_OK);
}

TEST(Variant, ClearRejectsUnknownTypes) {
    VARIANT v = Make(0x7F);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    v = Make(VT_VARIANT);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << "VT_VARIANT only by reference or in an array";
}

TEST(Variant, ValidTypesAreTheAutomationBasesWithArrayAndReferenceFlags) {
    using jov::com::IsValidVariantType;
    const VARTYPE bases[] = {VT_I2,       VT_I4,    VT_R4,   VT_R8,      VT_CY,      VT_DATE, VT_BSTR,
                             VT_DISPATCH, VT_ERROR, VT_BOOL, VT_UNKNOWN, VT_DECIMAL, VT_I1,   VT_UI1,
                             VT_UI2,      VT_UI4,   VT_I8,   VT_UI8,     VT_INT,     VT_UINT};
    const VARTYPE flagSets[] = {0, VT_ARRAY, VT_BYREF, VT_ARRAY | VT_BYREF};
    for (VARTYPE base : bases)
        for (VARTYPE flags : flagSets)
            EXPECT_TRUE(IsValidVariantType(static_cast<VARTYPE>(base | flags))) << base << " with " << flags;
    for (VARTYPE plain : {VARTYPE{VT_EMPTY}, VARTYPE{VT_NULL}}) {
        EXPECT_TRUE(IsValidVariantType(plain));
        EXPECT_FALSE(IsValidVariantType(static_cast<VARTYPE>(plain | VT_ARRAY)));
        EXPECT_FALSE(IsValidVariantType(static_cast<VARTYPE>(plain | VT_BYREF)));
    }
    EXPECT_FALSE(IsValidVariantType(VT_VARIANT)) << "only by reference or in an array";
    EXPECT_TRUE(IsValidVariantType(VT_VARIANT | VT_BYREF));
    EXPECT_TRUE(IsValidVariantType(VT_VARIANT | VT_ARRAY));
    for (int unknown : {15, 24, 31, 32, 36, 0x7F, 0xFFF})
        EXPECT_FALSE(IsValidVariantType(static_cast<VARTYPE>(unknown))) << unknown;
    EXPECT_FALSE(IsValidVariantType(VT_I4 | 0x1000)) << "a flag other than array and reference";
    EXPECT_FALSE(IsValidVariantType(VT_I4 | 0x8000));
}

struct Conversion {
    const char* name;
    VARIANT (*make)();
    VARTYPE to;
    HRESULT hr;
    const wchar_t* text;  // expected text of a VT_BSTR answer
    double number;        // expected number otherwise (read through VT_R8)
};

const Conversion kConversions[] = {
    {"R8 2.5 to I4 rounds to even", [] { return R8(2.5); }, VT_I4, S_OK, nullptr, 2},
    {"R8 3.5 to I4 rounds to even", [] { return R8(3.5); }, VT_I4, S_OK, nullptr, 4},
    {"R8 -2.5 to I2", [] { return R8(-2.5); }, VT_I2, S_OK, nullptr, -2},
    {"R8 40000 to I2 overflows", [] { return R8(40000); }, VT_I2, DISP_E_OVERFLOW, nullptr, 0},
    {"I4 -1 to UI1 overflows", [] { return I4(-1); }, VT_UI1, DISP_E_OVERFLOW, nullptr, 0},
    {"true to I4 is -1", [] { return Bool(true); }, VT_I4, S_OK, nullptr, -1},
    {"true to UI1 is 255", [] { return Bool(true); }, VT_UI1, S_OK, nullptr, 255},
    {"I2 7 to BOOL", [] { return I2(7); }, VT_BOOL, S_OK, nullptr, -1},
    {"text number to R8", [] { return Text(L"  1,234.5e1 "); }, VT_R8, S_OK, nullptr, 12345},
    {"text in parentheses is negative", [] { return Text(L"(12)"); }, VT_I4, S_OK, nullptr, -12},
    {"text word to I4", [] { return Text(L"abc"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr, 0},
    {"empty text to R8", [] { return Text(L""); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr, 0},
    {"text True to BOOL", [] { return Text(L"true"); }, VT_BOOL, S_OK, nullptr, -1},
    {"text 0 to BOOL", [] { return Text(L"0"); }, VT_BOOL, S_OK, nullptr, 0},
    {"empty to I4", [] { return Make(VT_EMPTY); }, VT_I4, S_OK, nullptr, 0},
    {"empty to text", [] { return Make(VT_EMPTY); }, VT_BSTR, S_OK, L"", 0},
    {"null to I4", [] { return Make(VT_NULL); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr, 0},
    {"R8 to text", [] { return R8(0.1); }, VT_BSTR, S_OK, L"0.1", 0},
    {"big R8 to text", [] { return R8(1.5e20); }, VT_BSTR, S_OK, L"1.5E+20", 0},
    {"R8 with 15 digits", [] { return R8(123456789.123456789); }, VT_BSTR, S_OK, L"123456789.123457", 0},
    {"I4 to text", [] { return I4(-42); }, VT_BSTR, S_OK, L"-42", 0},
    {"bool to text", [] { return Bool(true); }, VT_BSTR, S_OK, L"-1", 0},
    {"date to text",
     [] {
         auto v = Make(VT_DATE);
         v.date = 45356.75;
         return v;
     },
     VT_BSTR, S_OK, L"3/5/2024 6:00:00 PM", 0},
    {"text to date", [] { return Text(L"2024-03-05 18:00"); }, VT_DATE, S_OK, nullptr, 45356.75},
    {"R8 outside the date range", [] { return R8(3e6); }, VT_DATE, DISP_E_OVERFLOW, nullptr, 0},
    {"error stays an error only",
     [] {
         auto v = Make(VT_ERROR);
         v.scode = 0x800A07FA;
         return v;
     },
     VT_I4, DISP_E_TYPEMISMATCH, nullptr, 0},
    {"R8 to R4 overflow", [] { return R8(1e300); }, VT_R4, DISP_E_OVERFLOW, nullptr, 0},
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class ChangeType : public ::testing::TestWithParam<Conversion> {};

TEST_P(ChangeType, FollowsAutomationRules) {
    const Conversion& c = GetParam();
    VARIANT src = c.make();
    VARIANT dst;
    VariantInit(&dst);
    HRESULT hr = VariantChangeType(&dst, &src, 0, c.to);
    ASSERT_EQ(hr, c.hr) << std::hex << hr;
    if (SUCCEEDED(hr)) {
        ASSERT_EQ(dst.vt, c.to);
        if (c.text) {
            EXPECT_STREQ(dst.bstrVal ? dst.bstrVal : L"", c.text);
        } else {
            VARIANT asReal;
            VariantInit(&asReal);
            ASSERT_EQ(VariantChangeType(&asReal, &dst, 0, VT_R8), S_OK);
            EXPECT_DOUBLE_EQ(asReal.dblVal, c.number);
        }
    }
    VariantClear(&src);
    VariantClear(&dst);
}

INSTANTIATE_TEST_SUITE_P(Rules, ChangeType, ::testing::ValuesIn(kConversions), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Variant, ChangeTypeInPlaceAndFromReference) {
    VARIANT v = Text(L"17");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 17);

    BSTR held = SysAllocString(L"3.25");
    VARIANT ref = Make(VT_BSTR | VT_BYREF);
    ref.pbstrVal = &held;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
    EXPECT_EQ(out.dblVal, 3.25);
    EXPECT_STREQ(held, L"3.25") << "the referenced text is untouched";
    SysFreeString(held);

    VARIANT alpha = Bool(false);
    ASSERT_EQ(VariantChangeType(&alpha, &alpha, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_STREQ(alpha.bstrVal, L"False");
    VariantClear(&alpha);
}

TEST(Variant, FailedChangeLeavesDestinationAlone) {
    VARIANT src = Text(L"nope");
    VARIANT dst = I4(5);
    EXPECT_EQ(VariantChangeType(&dst, &src, 0, VT_R8), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(dst.vt, VT_I4);
    EXPECT_EQ(dst.lVal, 5);
    VariantClear(&src);
}

}  // namespace
