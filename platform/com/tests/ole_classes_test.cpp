// COleVariant, COleSafeArray, COleDateTime and COleDateTimeSpan.

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/ole_date_time.h"
#include "platform/com/ole_exception.h"
#include "platform/com/ole_safe_array.h"
#include "platform/com/ole_variant.h"

namespace {

TEST(OleVariant, ConstructorsChooseTheTypes) {
    EXPECT_EQ(COleVariant().vt, VT_EMPTY);
    EXPECT_EQ(COleVariant(L"x").vt, VT_BSTR);
    EXPECT_EQ(COleVariant(short(3)).vt, VT_I2);
    EXPECT_EQ(COleVariant(short(1), VT_BOOL).boolVal, VARIANT_TRUE);
    EXPECT_EQ(COleVariant(LONG(0x800A07FA), VT_ERROR).vt, VT_ERROR);
    EXPECT_EQ(COleVariant(2.5).vt, VT_R8);
    EXPECT_EQ(COleVariant(BYTE(7)).vt, VT_UI1);
    COleVariant text(CString(L"a\0b", 3));
    EXPECT_EQ(SysStringLen(text.bstrVal), 3u) << "embedded NUL kept";
}

TEST(OleVariant, CopiesAndMovesOwnTheirValue) {
    COleVariant a(L"quote");
    COleVariant b(a);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_TRUE(a == b);
    COleVariant c(std::move(a));
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_STREQ(c.bstrVal, L"quote");
    VARIANT raw = c.Detach();
    EXPECT_EQ(c.vt, VT_EMPTY);
    COleVariant d;
    d.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_STREQ(d.bstrVal, L"quote");
}

TEST(OleVariant, ChangeTypeThrowsOnFailure) {
    COleVariant v(L"12.5");
    v.ChangeType(VT_R8);
    EXPECT_EQ(v.dblVal, 12.5);
    COleVariant bad(L"twelve");
    try {
        bad.ChangeType(VT_I4);
        FAIL() << "expected an exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        wchar_t text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, 64));
        EXPECT_STREQ(text, L"Type mismatch.");
        e->Delete();
    }
    EXPECT_EQ(bad.vt, VT_BSTR) << "unchanged after the failure";
}

TEST(OleSafeArray, CreateOneDimFromData) {
    double values[3] = {1.5, -2.0, 3.25};
    COleSafeArray sa;
    sa.CreateOneDim(VT_R8, 3, values, 1);
    EXPECT_EQ(sa.vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(sa.GetOneDimSize(), 3u);
    LONG i = 3;
    double got = 0;
    sa.GetElement(&i, &got);
    EXPECT_EQ(got, 3.25);
    sa.ResizeOneDim(5);
    EXPECT_EQ(sa.GetOneDimSize(), 5u);
    LONG bad = 0;
    // The exception is thrown by pointer and owned by the catcher, who must delete it.
    bool thrown = false;
    try {
        sa.GetElement(&bad, &got);
    } catch (COleException* e) {
        thrown = true;
        EXPECT_EQ(e->m_sc, DISP_E_BADINDEX);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(OleSafeArray, TwoDimensionalVariantGridCopiesDeeply) {
    COleSafeArray sa;
    DWORD counts[2] = {15, 3};
    sa.Create(VT_VARIANT, 2, counts);
    LONG idx[2] = {1, 0};
    COleVariant symbol(L"IBM");
    sa.PutElement(idx, &symbol);
    COleSafeArray copy(sa);
    COleVariant got;
    copy.GetElement(idx, &got);
    EXPECT_STREQ(got.bstrVal, L"IBM");
    EXPECT_NE(copy.parray, sa.parray);
    LONG ub = 0;
    copy.GetUBound(2, &ub);
    EXPECT_EQ(ub, 2);
}

TEST(OleDateTime, FieldsAndValidity) {
    COleDateTime t(2024, 3, 5, 18, 30, 15);
    ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
    EXPECT_EQ(t.GetHour(), 18);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 15);
    EXPECT_EQ(t.GetDayOfWeek(), 3);
    EXPECT_EQ(COleDateTime(2023, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2023, 2, 29, 0, 0, 0).GetYear(), -1);
    EXPECT_EQ(COleDateTime(1e9).GetStatus(), COleDateTime::invalid);
}

TEST(OleDateTime, ArithmeticWithSpans) {
    COleDateTime t(2024, 2, 28, 12, 0, 0);
    COleDateTime next = t + COleDateTimeSpan(1, 12, 0, 0);
    EXPECT_EQ(next.GetDay(), 1);
    EXPECT_EQ(next.GetMonth(), 3);
    EXPECT_EQ(next.GetHour(), 0);
    COleDateTimeSpan span = next - t;
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 12);
    EXPECT_DOUBLE_EQ(span.GetTotalHours(), 36.0);
    EXPECT_EQ(span.Format(L"%D days %H:%M:%S"), CString(L"1 days 12:00:00"));
    // Across the epoch, where serials stop being linear.
    COleDateTime before(1899, 12, 29, 18, 0, 0);
    COleDateTime after = before + COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(after.GetDay(), 30);
    EXPECT_EQ(after.GetHour(), 6);
    EXPECT_TRUE(before < after);
    EXPECT_DOUBLE_EQ((after - before).GetTotalHours(), 12.0);
}

TEST(OleDateTime, FormatAndParse) {
    COleDateTime t(2024, 3, 5, 9, 7, 0);
    EXPECT_EQ(t.Format(L"%Y-%m-%d %H:%M"), CString(L"2024-03-05 09:07"));
    EXPECT_EQ(t.Format(L"%#m/%#d/%Y"), CString(L"3/5/2024"));
    EXPECT_EQ(t.Format(), CString(L"3/5/2024 9:07:00 AM"));
    COleDateTime parsed;
    EXPECT_TRUE(parsed.ParseDateTime(L"March 5, 2024 9:07 AM"));
    EXPECT_TRUE(parsed == t);
    EXPECT_FALSE(parsed.ParseDateTime(L"not a date"));
    EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(parsed.Format(L"%Y"), CString(L"Invalid DateTime"));
}

}  // namespace
