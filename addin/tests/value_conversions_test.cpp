// Excel values as VARIANTs, date arguments, the calling cell's sheet and the diagnostics.

#include "addin/value_conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "addin/addin_state.h"
#include "addin/diagnostics.h"
#include "addin/xll_life_cycle.h"
#include "addin/xloper_functions.h"
#include "linked_addin.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/text_convert.h"

namespace {

using jov::excel::ExcelValue;
using jov::test::LinkedAddin;

TEST(XloperToVariantTest, ValuesAndArrays) {
    XLOPER12 elements[6];
    for (int i = 0; i < 6; ++i) {
        elements[i].xltype = xltypeNum;
        elements[i].val.num = i + 1;
    }
    XLOPER12 array{};
    array.xltype = xltypeMulti;
    array.val.array = {elements, 2, 3};
    VARIANT v;
    ASSERT_TRUE(Xloper12ToVariant(&array, &v, true));
    ASSERT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
    LONG upper = 0;
    SafeArrayGetUBound(v.parray, 1, &upper);
    EXPECT_EQ(upper, 1);
    SafeArrayGetUBound(v.parray, 2, &upper);
    EXPECT_EQ(upper, 2);
    LONG indices[2] = {1, 2};
    VARIANT element;
    SafeArrayGetElement(v.parray, indices, &element);
    EXPECT_EQ(element.dblVal, 6);  // second row, third cell
    VariantClear(&v);
    EXPECT_FALSE(Xloper12ToVariant(&array, &v, false));
    EXPECT_EQ(v.vt, VT_EMPTY);

    XLOPER truth{};
    truth.xltype = xltypeBool;
    truth.val.xbool = 1;
    ASSERT_TRUE(XloperToVariant(&truth, &v, false));
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    XLOPER na{};
    na.xltype = xltypeErr;
    na.val.err = xlerrNA;
    ASSERT_TRUE(XloperToVariant(&na, &v, false));
    EXPECT_EQ(v.vt, VT_ERROR);
    EXPECT_EQ(static_cast<std::uint32_t>(v.scode), 0x800A07FAu);
    char text[] = {5, 'h', 0xC3 - 256, 0xA9 - 256, 'l', 'o'};  // "hélo" in UTF-8, 5 bytes
    XLOPER str{};
    str.xltype = xltypeStr;
    str.val.str = text;
    ASSERT_TRUE(XloperToVariant(&str, &v, false));
    EXPECT_EQ(std::wstring(v.bstrVal), L"h\u00e9lo");
    VariantClear(&v);
    XLOPER missing{};
    missing.xltype = xltypeMissing;
    EXPECT_FALSE(XloperToVariant(&missing, &v, true));
}

class LinkedValueTest : public ::testing::Test {
  protected:
    void SetUp() override { addin_ = std::make_unique<LinkedAddin>("16.0", std::map<std::string, void*>{}); }
    std::unique_ptr<LinkedAddin> addin_;
};

TEST_F(LinkedValueTest, ReadDateArgumentReadsNumbersDatesAndReferences) {
    XCHAR text[kArgumentTextUnits];
    double number = -1;
    bool dateRead = false;
    XCHAR date[] =
        u"\x000f"
        u"19 January 2024";
    XLOPER12 argument{};
    argument.xltype = xltypeStr;
    argument.val.str = date;
    EXPECT_TRUE(ReadDateArgument(&argument, &number, text, &dateRead));
    EXPECT_EQ(number, 45310);
    EXPECT_TRUE(dateRead);
    EXPECT_EQ(std::u16string(text), u"19 January 2024");

    XCHAR letters[] =
        u"\x0003"
        u"abc";
    argument.val.str = letters;
    EXPECT_TRUE(ReadDateArgument(&argument, &number, text, &dateRead));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(dateRead);
    EXPECT_EQ(std::u16string(text), u"abc");

    addin_->host->Book().SetCell(addin_->host->CellAt(4, 1), ExcelValue::Number(5));
    XLOPER12 reference{};
    reference.xltype = xltypeSRef;
    reference.val.sref = {1, {4, 4, 1, 1}};
    EXPECT_FALSE(ReadDateArgument(&reference, &number, text, &dateRead));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(std::u16string(text), u"0");

    // A reference to a date text reads as the date, as the text itself does.
    addin_->host->Book().SetCell(addin_->host->CellAt(5, 1), ExcelValue::TextUtf8("19 January 2024"));
    reference.val.sref = {1, {5, 5, 1, 1}};
    dateRead = false;
    EXPECT_TRUE(ReadDateArgument(&reference, &number, text, &dateRead));
    EXPECT_EQ(number, 45310);
    EXPECT_TRUE(dateRead);
    EXPECT_EQ(std::u16string(text), u"19 January 2024");
    addin_->host->Book().SetCell(addin_->host->CellAt(5, 1), ExcelValue::TextUtf8("abc"));
    EXPECT_TRUE(ReadDateArgument(&reference, &number, text, &dateRead));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(dateRead);

    XLOPER12 nothing{};
    nothing.xltype = xltypeMissing;
    EXPECT_FALSE(ReadDateArgument(&nothing, &number, text, &dateRead));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(addin_->host->OutstandingHostMemory(), 0u);
}

TEST_F(LinkedValueTest, DiagnosticsNameTheThreadAndTheSlot) {
    XLOPER argument{};
    argument.xltype = xltypeNum;
    argument.val.num = 3;
    LPXLOPER answer = ThreadSafeFunction(nullptr, &argument);
    ASSERT_EQ(answer->xltype, xltypeMulti | xlbitDLLFree);
    ASSERT_EQ(answer->val.array.columns, 4);
    EXPECT_EQ(answer->val.array.lparray[3].val.num,
              static_cast<double>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(answer))));
    EXPECT_GE(answer->val.array.lparray[2].val.num, answer->val.array.lparray[1].val.num);
    xlAutoFree(answer);

    XLOPER12 text{};
    text.xltype = xltypeStr;
    XCHAR x[] = u"\x0001x";
    text.val.str = x;
    EXPECT_EQ(ThreadSafeFunction12(nullptr, &text)->val.err, xlerrNum);
    XLOPER12 zero{};
    zero.xltype = xltypeNum;
    LPXLOPER12 array = ThreadUnsafeFunction12(nullptr, &zero);
    ASSERT_EQ(array->xltype, xltypeMulti | xlbitDLLFree);
    xlAutoFree12(array);
}

TEST_F(LinkedValueTest, EachThreadHasItsOwnReturnSlot) {
    XLOPER argument{};
    argument.xltype = xltypeNum;
    argument.val.num = 1;
    auto call = [&argument](double* thread, double* slot) {
        LPXLOPER answer = ThreadSafeFunction(nullptr, &argument);
        *thread = answer->val.array.lparray[0].val.num;
        *slot = answer->val.array.lparray[3].val.num;
        xlAutoFree(answer);
    };
    double thread1 = 0, slot1 = 0, thread2 = 0, slot2 = 0;
    call(&thread1, &slot1);
    std::thread other(call, &thread2, &slot2);  // run one after the other: the host is not shared
    other.join();
    EXPECT_NE(thread1, thread2);
    EXPECT_NE(slot1, slot2);
}

TEST(DiagnosticsTest, TypeNames) {
    XLOPER value{};
    value.xltype = xltypeRef;
    EXPECT_STREQ(oper_type_str(&value), "Unexpected type");
    EXPECT_STREQ(xloper_type_str(&value), "0x0008 xltypeRef");
    value.xltype = xltypeStr | xlbitDLLFree;
    EXPECT_STREQ(oper_type_str(&value), "Unexpected type");
    EXPECT_STREQ(xloper_type_str(&value), "Unexpected type");
    value.xltype = xltypeNil;
    EXPECT_STREQ(oper_type_str(&value), "0x0100 xltypeNil");
    EXPECT_EQ(oper_type_str(nullptr), nullptr);
}

TEST(DiagnosticsTest, TimeOfDayInHundredths) {
    double first = get_time_C();  // waits for the turn of a second
    double second = get_time_C();
    EXPECT_GE(second, first);
    EXPECT_LT(second - first, 2.0 / 86400.0);
    double coarse = get_system_time_C();
    EXPECT_NEAR(coarse, second, 2.0 / 86400.0);
}

TEST(CallerSheetNameTest, TakesTheSheetOutOfTheBookAndSheetText) {
    LinkedAddin addin("16.0", {{"SheetOf", reinterpret_cast<void*>(+[](LPXLOPER12) -> LPXLOPER12 {
                                    static XLOPER12 answer;
                                    answer.xltype = xltypeNum;
                                    answer.val.num = CallerSheetName().GetLength();
                                    return &answer;
                                })}});
    addin.host->Book().AddSheet("Prices");
    // Outside a cell there is no calling cell and no sheet.
    EXPECT_TRUE(CallerSheetName().IsEmpty());
    ASSERT_GT(addin.host->RegisterProcedure("SheetOf", "UU", "SheetOf"), 0.0);
    jov::excel::CellAddress cell{addin.host->Book().SheetId("Prices"), 0, 0};
    EXPECT_EQ(addin.host->Evaluate(cell, "=SheetOf(1)"), ExcelValue::Number(6));  // "Prices"
    EXPECT_EQ(addin.host->OutstandingHostMemory(), 0u);
}

}  // namespace
