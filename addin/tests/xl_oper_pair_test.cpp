// The value pair and its free functions against the host's callbacks, in both calling
// conventions: texts and their limits, appending and adding, returns with their freeing rules,
// Excel calls and their argument limits, form conversions and copies.

#include "addin/xl_oper_pair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "addin/addin_state.h"
#include "addin/xll_life_cycle.h"
#include "addin/xloper_functions.h"
#include "platform/excel/excel_host.h"
#include "platform/win/text_convert.h"

namespace {

using jov::excel::ExcelHost;
using jov::excel::ExcelValue;

class XlOperPairTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        host_ = std::make_unique<ExcelHost>();
        SetExcel12EntryPt(ExcelHost::Excel12EntryPoint());
        DllMainLvr(nullptr, DLL_PROCESS_ATTACH, nullptr);
        excel12Mode = GetParam();
    }
    void TearDown() override {
        excel12Mode = false;
        DllMainLvr(nullptr, DLL_PROCESS_DETACH, nullptr);
        EXPECT_EQ(host_->OutstandingHostMemory(), 0u) << "the pair left Excel's memory unfreed";
        host_.reset();
    }
    // The live half's text as UTF-8, or "<not text>".
    static std::string Text(XlOperPair& pair) {
        XCHAR* wide = pair.AsWideText();
        if (!wide) return "<not text>";
        std::u16string units(wide);
        std::free(wide);
        return jov::Utf8FromWide(jov::WideFromUtf16(units));
    }
    static int HeldLength(const XlOperPair& pair) {
        if (excel12Mode) return pair.oper12.val.str ? pair.oper12.val.str[0] : 0;
        return pair.oper.val.str ? static_cast<unsigned char>(pair.oper.val.str[0]) : 0;
    }
    int CallsOf(int function) const {
        int n = 0;
        for (const auto& call : host_->Calls()) n += call.function == function;
        return n;
    }

    std::unique_ptr<ExcelHost> host_;
};

TEST_P(XlOperPairTest, SetTextKeepsToTheFormsLimit) {
    XlOperPair pair;
    std::string longText(excel12Mode ? 40000 : 300, 'x');
    pair.SetText(longText.c_str());
    EXPECT_EQ(HeldLength(pair), excel12Mode ? 32767 : 255);
    pair.SetText("");
    EXPECT_TRUE(pair.IsNil());
    pair.SetText(nullptr);
    EXPECT_TRUE(pair.IsNil());
}

TEST_P(XlOperPairTest, AppendTextStopsAtTheLimit) {
    const int limit = excel12Mode ? 32767 : 255;
    XlOperPair pair(std::string(limit - 5, 'a').c_str());
    pair.AppendText("0123456789");
    EXPECT_EQ(HeldLength(pair), limit);
    EXPECT_EQ(Text(pair).substr(limit - 5), "01234");
    pair.AppendText("more");  // already full: unchanged
    EXPECT_EQ(HeldLength(pair), limit);
}

TEST_P(XlOperPairTest, AppendTextTurnsANumberIntoExcelsText) {
    XlOperPair pair;
    pair.SetNumber(12.5);
    pair.AppendText(" units");
    EXPECT_EQ(Text(pair), "12.5 units");
    EXPECT_TRUE(excel12Mode ? pair.oper12OwnedByDll : pair.operOwnedByDll);
}

TEST_P(XlOperPairTest, AddJoinsTextsAndAddsNumbers) {
    XlOperPair number, twelve("12"), letters("abc");
    number.SetNumber(30);
    number.Add(twelve);
    EXPECT_EQ(number.AsNumber(), 42);
    number.Add(letters);  // cannot be a number: unchanged
    EXPECT_EQ(number.AsNumber(), 42);
    XlOperPair joined("abc"), tail("def");
    joined.Add(tail);
    EXPECT_EQ(Text(joined), "abcdef");
    EXPECT_TRUE(excel12Mode ? joined.oper12OwnedByDll : joined.operOwnedByDll);
    XlOperPair integer;
    integer.SetInt(2);
    integer.Add(twelve);
    EXPECT_EQ(integer.AsNumber(), 14);
}

TEST_P(XlOperPairTest, ReadsNumbersAndIntegers) {
    XlOperPair nil, text("12"), letters("abc"), error;
    error.SetError(xlerrNA);
    EXPECT_EQ(nil.AsInt(), 0);
    EXPECT_EQ(nil.AsNumber(), 0.0);
    EXPECT_EQ(text.AsInt(), 12);
    EXPECT_EQ(text.AsNumber(), 12.0);
    EXPECT_EQ(letters.AsInt(), 0);
    EXPECT_EQ(error.AsInt(), xlerrNA);
}

TEST_P(XlOperPairTest, ReturnOfNilCarriesNoOwnershipBit) {
    XlOperPair pair;
    if (excel12Mode) {
        LPXLOPER12 slot = pair.ReturnXloper12();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->xltype, xltypeNil);
    } else {
        LPXLOPER slot = pair.ReturnXloper();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->xltype, xltypeNil);
    }
}

TEST_P(XlOperPairTest, ReturnedLibraryArraysAreMarkedForXlAutoFree) {
    // An array of three texts built by the library, returned in the form Excel asked for.
    XlOperPair pair;
    auto* elements = static_cast<XLOPER12*>(std::calloc(3, sizeof(XLOPER12)));
    for (int i = 0; i < 3; ++i) {
        elements[i].xltype = xltypeStr;
        elements[i].val.str = BytesToCountedWide(("t" + std::to_string(i)).c_str());
    }
    XLOPER12 array{};
    array.xltype = xltypeMulti;
    array.val.array = {elements, 1, 3};
    if (excel12Mode) {
        pair.oper12 = array;
        pair.oper12OwnedByDll = true;
    } else {
        Xloper12ToXloper(&pair.oper, &array);
        pair.operOwnedByDll = true;
        FreeXloper12Memory(&array);
    }
    LPXLOPER12 slot = pair.ReturnXloper12();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->xltype, xltypeMulti | xlbitDLLFree);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slot->val.array.lparray[i].xltype, xltypeStr | xlbitDLLFree);
    EXPECT_TRUE(pair.IsNil());
    xlAutoFree12(slot);  // releases the three texts and the array (checked under valgrind)
}

TEST_P(XlOperPairTest, BorrowedValuesAreCopiedOnReturn) {
    XCHAR text[] = {3, u'a', u'b', u'c', 0};
    XLOPER12 argument{};
    argument.xltype = xltypeStr;
    argument.val.str = text;
    XlOperPair pair(&argument);
    LPXLOPER12 slot = pair.ReturnXloper12();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->xltype, xltypeStr | xlbitDLLFree);
    EXPECT_NE(slot->val.str, text);
    EXPECT_EQ(std::u16string(slot->val.str + 1, slot->val.str[0]), u"abc");
    EXPECT_EQ(text[1], u'a');  // the argument is untouched
    xlAutoFree12(slot);
}

TEST_P(XlOperPairTest, ExcelCallsRespectTheFormsArgumentLimit) {
    const int limit = excel12Mode ? 255 : 30;
    std::vector<XlOperPair> pairs(256);
    std::vector<XlOperPair*> arguments;
    for (auto& pair : pairs) {
        pair.SetNumber(1);
        arguments.push_back(&pair);
    }
    host_->ClearCalls();
    XlOperPair result;
    EXPECT_EQ(result.CallRegister(limit + 1, arguments.data()), -1);
    EXPECT_EQ(result.CallExcelArgs(xlfRegister, -1, arguments.data()), -1);
    EXPECT_EQ(CallsOf(xlfRegister), 0);
    EXPECT_NE(result.CallRegister(limit, arguments.data()), -1);
    ASSERT_EQ(CallsOf(xlfRegister), 1);
    EXPECT_EQ(host_->Calls().back().arguments.size(), static_cast<size_t>(limit));
}

TEST_P(XlOperPairTest, AlertTypesOutsideOneToThreeBecomeTwo) {
    for (int type : {0, 7, 3}) {
        XlOperPair message("hello");
        EXPECT_TRUE(message.Alert(type));
    }
    XlOperPair number;
    number.SetNumber(5);
    number.Alert(1);
    ASSERT_EQ(host_->Alerts().size(), 4u);
    EXPECT_EQ(host_->Alerts()[0].type, 2);
    EXPECT_EQ(host_->Alerts()[1].type, 2);
    EXPECT_EQ(host_->Alerts()[2].type, 3);
    EXPECT_EQ(host_->Alerts()[3].text, "5");
}

TEST_P(XlOperPairTest, CallExcelKeepsExcelsResultAndFreesIt) {
    XlOperPair version;
    XlOperPair which;
    which.SetInt(2);
    XlOperPair* arguments[] = {&which};
    EXPECT_EQ(version.CallExcelArgs(xlfGetWorkspace, 1, arguments), xlretSuccess);
    EXPECT_EQ(Text(version), "16.0");
    EXPECT_TRUE(excel12Mode ? version.oper12OwnedByExcel : version.operOwnedByExcel);
    // The pair gives Excel's memory back when it goes (checked in TearDown).
}

INSTANTIATE_TEST_SUITE_P(BothForms, XlOperPairTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Excel12" : "Older"; });

TEST(XloperFunctionsTest, OlderFormConversionsCapArraysAndReferences) {
    // A 3 x 300 array keeps the first 256 columns of each row.
    std::vector<XLOPER12> elements(900);
    for (int i = 0; i < 900; ++i) {
        elements[i].xltype = xltypeNum;
        elements[i].val.num = i;
    }
    XLOPER12 wide{};
    wide.xltype = xltypeMulti;
    wide.val.array = {elements.data(), 3, 300};
    XLOPER narrow;
    ASSERT_TRUE(Xloper12ToXloper(&narrow, &wide));
    EXPECT_EQ(narrow.val.array.rows, 3);
    EXPECT_EQ(narrow.val.array.columns, 256);
    EXPECT_EQ(narrow.val.array.lparray[256].val.num, 300);  // row 2, column 1
    FreeXloperMemory(&narrow);

    XLMREF12 area{1, {{0, 4, 300, 301}}};
    XLOPER12 reference{};
    reference.xltype = xltypeRef;
    reference.val.mref = {&area, 7};
    EXPECT_FALSE(Xloper12ToXloper(&narrow, &reference));
    area.reftbl[0] = {0, 70000, 2, 300};
    ASSERT_TRUE(Xloper12ToXloper(&narrow, &reference));
    EXPECT_EQ(narrow.val.mref.lpmref->reftbl[0].colLast, 255);
    EXPECT_EQ(narrow.val.mref.lpmref->reftbl[0].rwLast, 65535);
    EXPECT_EQ(narrow.val.mref.idSheet, 7u);
    FreeXloperMemory(&narrow);
}

TEST(XloperFunctionsTest, TextsKeepTheirCharactersBetweenForms) {
    const char* text = "Zürich 5€";
    XCHAR* wide = BytesToCountedWide(text);
    XLOPER12 x12{};
    x12.xltype = xltypeStr;
    x12.val.str = wide;
    XLOPER x;
    ASSERT_TRUE(Xloper12ToXloper(&x, &x12));
    EXPECT_EQ(std::string(x.val.str + 1, static_cast<unsigned char>(x.val.str[0])), text);
    XLOPER12 back;
    ASSERT_TRUE(XloperToXloper12(&back, &x));
    EXPECT_EQ(std::u16string(back.val.str + 1, back.val.str[0]), std::u16string(wide + 1, wide[0]));
    FreeXloperMemory(&x);
    FreeXloper12Memory(&back);
    std::free(wide);

    // Joins stop at the limit, counted strings at theirs.
    char first[] = {3, 'a', 'b', 'c', 0};
    char second[] = {2, 'd', 'e', 0};
    char* joined = JoinCountedBytes(first, second);
    EXPECT_EQ(std::string(joined + 1, 5), "abcde");
    std::free(joined);
    EXPECT_EQ(JoinCountedBytes(nullptr, second), nullptr);
    EXPECT_EQ(WideToCountedBytes(u""), nullptr);
}

TEST(XloperFunctionsTest, CopiesOwnTheirMemory) {
    EXPECT_FALSE(CopyXloper(nullptr, nullptr));
    XLOPER same{};
    EXPECT_FALSE(CopyXloper(&same, &same));
    char text[] = {2, 'h', 'i'};  // no terminator: the copy must not read past the count
    XLOPER elements[2]{};
    elements[0].xltype = xltypeStr | xlbitXLFree;
    elements[0].val.str = text;
    XLMREF area{1, {{0, 0, 0, 0}}};
    elements[1].xltype = xltypeRef;
    elements[1].val.mref = {&area, 1};
    XLOPER array{};
    array.xltype = xltypeMulti | xlbitDLLFree;
    array.val.array = {elements, 1, 2};
    XLOPER copy;
    ASSERT_TRUE(CopyXloper(&copy, &array));
    EXPECT_EQ(copy.xltype, xltypeMulti);
    EXPECT_EQ(copy.val.array.lparray[0].xltype, xltypeStr);
    EXPECT_NE(copy.val.array.lparray[0].val.str, text);
    EXPECT_EQ(copy.val.array.lparray[0].val.str[3], '\0');
    EXPECT_EQ(copy.val.array.lparray[1].xltype, xltypeNil);  // references inside arrays are dropped
    FreeXloperMemory(&copy);
}

}  // namespace
