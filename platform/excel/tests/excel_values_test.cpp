// The host's value model: typed formula text, dates, general number text, the two XLL forms.

#include <gtest/gtest.h>

#include "platform/excel/formula_text.h"
#include "platform/excel/value_coercion.h"
#include "platform/excel/workbook.h"
#include "platform/excel/xloper_values.h"

namespace jov::excel {
namespace {

// One argument of each kind the parser tells apart, so a change to argument reading shows up at a
// fixed index. The operand count is asserted before the indexing below, since a shorter vector
// would be read past its end.
TEST(FormulaText, ReadsOneCall) {
    ParsedFormula f;
    std::string error;
    ASSERT_TRUE(ParseFormula(
        "=jovFx(\"jovhClose\", \"MSFT\", , -1, 2.5e1, TRUE, #N/A, B2, 'My Sheet'!$C$3:D4)", f, error))
        << error;
    ASSERT_EQ(f.root.kind, FormulaNode::Kind::kCall);
    EXPECT_EQ(f.root.name, "jovFx");
    const std::vector<FormulaNode>& a = f.root.operands;
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0].value, ExcelValue::TextUtf8("jovhClose"));
    // The gap between two commas keeps a slot of its own, which is why nine operands are expected
    // and the later arguments stay at their positions.
    EXPECT_EQ(a[2].kind, FormulaNode::Kind::kMissing);
    EXPECT_EQ(a[3].value, ExcelValue::Number(-1));
    EXPECT_EQ(a[4].value, ExcelValue::Number(25));
    EXPECT_EQ(a[5].value, ExcelValue::Bool(true));
    EXPECT_EQ(a[6].value, ExcelValue::Error(xlerrNA));
    EXPECT_EQ(a[7].kind, FormulaNode::Kind::kReference);
    // Rows and columns count from zero, so B2 is row 1, column 1.
    EXPECT_EQ(a[7].area, (CellArea{1, 1, 1, 1}));
    EXPECT_EQ(a[8].sheet, "My Sheet");
    // The order is first row, last row, first column, last column: C3:D4 gives rows 2 to 3, then
    // columns 2 to 3. The dollar signs leave no trace in the area, and the sheet name comes
    // without its quotes.
    EXPECT_EQ(a[8].area, (CellArea{2, 3, 2, 3}));
}

// The tree written back in prefix form, to compare whole formulas at once.
std::string Shape(const FormulaNode& node) {
    using K = FormulaNode::Kind;
    // Writes the operator and then each operand through Shape again, so nesting in the tree
    // becomes nesting of parentheses. A call without arguments gives just its name, as in "(h)".
    auto join = [&](const char* op) {
        std::string text = std::string("(") + op;
        for (const FormulaNode& operand : node.operands) text += " " + Shape(operand);
        return text + ")";
    };
    switch (node.kind) {
        case K::kValue:
            // Texts appear without quotes, so the text "2" and the number 2 look the same here; a
            // test that must tell them apart has to compare the node's value.
            return node.value.DisplayText();
        case K::kReference:
            // Only the first cell is written, without sheet or block end: C3:D4 would read C3.
            return Workbook::CellText(node.area.firstRow, node.area.firstColumn);
        case K::kMissing:
            return "_";
        case K::kCall:
            return join(node.name.c_str());
        case K::kNegate:
            return join("neg");
        case K::kAdd:
            return join("+");
        case K::kSubtract:
            return join("-");
        case K::kMultiply:
            return join("*");
        case K::kDivide:
            return join("/");
    }
    return "?";
}

// Operators of equal rank must group from the left: 10-4-3 is (10-4)-3 = 3, where grouping from
// the right would give 9. A minus before a number is folded into the constant, so --2 is 2, while
// before a reference it stays a "neg" node. A leading plus leaves no node.
TEST(FormulaText, ReadsArithmeticWithExcelsPrecedence) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"=1+2*3", "(+ 1 (* 2 3))"},
        {"=(1+2)*3", "(* (+ 1 2) 3)"},
        {"=10-4-3", "(- (- 10 4) 3)"},
        {"=8/4/2", "(/ (/ 8 4) 2)"},
        {"=-A1*2", "(* (neg A1) 2)"},
        {"=--2", "2"},
        {"=+A2-1", "(- A2 1)"},
        {"=DATE(2024,3,1)+1", "(+ (DATE 2024 3 1) 1)"},
        {"=jovhClose(\"IBM\", A2 - 1, \"YAHOO\")", "(jovhClose IBM (- A2 1) YAHOO)"},
        {"=f(g(1), , h())", "(f (g 1) _ (h))"},
        {"45352", "45352"},
        {"=1E3+2.5", "(+ 1000 2.5)"},
    };
    for (const auto& c : cases) {
        ParsedFormula f;
        std::string error;
        ASSERT_TRUE(ParseFormula(c.text, f, error)) << c.text << ": " << error;
        EXPECT_EQ(Shape(f.root), c.shape) << c.text;
    }
}

// XYZ1234567 has the form of a cell but lies outside Excel's grid, which ends at XFD1048576, so it
// is read as a name. The literal with the curly quotes is split before AAPL because a hex escape
// takes in every hex digit after it, and A is one.
TEST(FormulaText, RefusesWhatIsNoFormulaWithItsReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"=", "empty"},
        {"jovPrice", "unknown name jovPrice"},
        {"jovPrice(\"a\"", ", or ) expected"},
        {"jovPrice(\"a)", "not closed"},
        {"f(#BAD!)", "unknown error value #BAD!"},
        {"f(XYZ1234567)", "unknown name XYZ1234567"},
        {"=1+", "ends where a value was expected"},
        {"=(1+2", ") expected"},
        {"=1 2", "unexpected 2"},
        {"=0x1F", "bad number"},
        {"=2*/3", "unexpected /"},
        // A character beyond ASCII is named whole (quotes copied from a document, say).
        {"=jovPrice(\xe2\x80\x9c"
         "AAPL\xe2\x80\x9d)",
         "unexpected \xe2\x80\x9c"},
        {"=1 \xc3\xa9", "unexpected \xc3\xa9 after the formula"},
    };
    for (const auto& c : cases) {
        ParsedFormula f;
        std::string error;
        EXPECT_FALSE(ParseFormula(c.text, f, error)) << c.text;
        // The reason is looked for within the message, so the wording around it may change without
        // breaking the cases.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// Excel takes 64 levels of nesting and 8,192 characters; one more is refused.
TEST(FormulaText, TakesExcelsLimitsAndRefusesOneMore) {
    auto nested = [](const std::string& open, int levels) {
        std::string text = "=";
        for (int i = 0; i < levels; ++i) text += open;
        text += "1";
        return text + std::string(static_cast<std::size_t>(levels), ')');
    };
    // The count starts at 3 because the equals sign and the two quotes are characters of the
    // formula too: for 8192, 8189 letters are added. A letter counts once however many bytes it
    // has.
    auto longest = [](std::size_t characters, const std::string& letter) {
        std::string text = "=\"";
        for (std::size_t i = 3; i < characters; ++i) text += letter;
        return text + "\"";
    };
    // Parentheses, calls and leading minus signs each use up levels, so each is tried at 64 and at
    // 65.
    const struct {
        std::string text;
        const char* reason;  // nullptr: taken
    } cases[] = {
        {nested("(", 64), nullptr},
        {nested("(", 65), "more than 64 levels of nesting"},
        {nested("f(", 64), nullptr},
        {nested("f(", 65), "more than 64 levels of nesting"},
        {"=" + std::string(64, '-') + "1", nullptr},
        {"=" + std::string(65, '-') + "A1", "more than 64 levels of nesting"},
        {longest(8192, "x"), nullptr},
        // Characters, not bytes: 8,192 letters of two bytes each are still one formula.
        {longest(8192, "\xc3\xa9"), nullptr},
        {longest(8193, "x"), "the formula has 8193 characters; a formula holds at most 8192"},
    };
    for (const auto& c : cases) {
        ParsedFormula f;
        std::string error;
        // One comparison covers both outcomes: parsing must succeed exactly when the case has no
        // reason.
        EXPECT_EQ(ParseFormula(c.text, f, error), c.reason == nullptr)
            << c.text.substr(0, 80) << ": " << error;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// A time after the date is dropped: 10:30 leaves 45310 whole. 1 March 1900 is 61, not 60, because
// Excel's calendar counts a 29 February 1900 that never existed.
TEST(DateValue, ReadsTheUsualWrittenForms) {
    // Serials from Excel's own calendar: 19 January 2024 is 45310, 1 January 1900 is 1.
    struct Case {
        const char* text;
        double serial;
    } cases[] = {{"19 January 2024", 45310}, {"2024-01-19", 45310}, {"1/19/2024", 45310},
                 {"Jan 19, 2024", 45310},    {"19-Jan-24", 45310},  {"19 jan 2024 10:30", 45310},
                 {"1 January 1900", 1},      {"1 March 1900", 61},  {"29 February 2024", 45351}};
    for (const Case& c : cases) {
        std::optional<double> d = DateValue(ExcelValue::TextUtf8(c.text).text);
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.serial) << c.text;
    }
    // Refused are a day its month lacks, a month 13, an unknown month name, an empty text and a
    // date without a year.
    for (const char* text : {"abc", "31 February 2024", "2024-13-01", "19 Foo 2024", "", "19 January"})
        EXPECT_FALSE(DateValue(ExcelValue::TextUtf8(text).text).has_value()) << text;
}

// Numbers are rounded to 15 significant digits, which turns 0.30000000000000004 into 0.3 and ends
// the 18-digit number in ...346E+17. Exponents have a sign and at least two digits.
TEST(GeneralNumberText, WritesAsExcelShowsNumbers) {
    EXPECT_EQ(GeneralNumberText(150), "150");
    EXPECT_EQ(GeneralNumberText(0.5), "0.5");
    EXPECT_EQ(GeneralNumberText(-3.25), "-3.25");
    EXPECT_EQ(GeneralNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(GeneralNumberText(1e20), "1E+20");
    EXPECT_EQ(GeneralNumberText(0), "0");
    EXPECT_EQ(GeneralNumberText(1.5e-7), "1.5E-07");
    EXPECT_EQ(GeneralNumberText(123456789012345678.0), "1.23456789012346E+17");
    EXPECT_EQ(GeneralNumberText(174.75), "174.75");
}

// Each value is read back before its XLOPER is released, as the release gives up the memory the
// texts and arrays lie in. Both forms draw on the same HostMemory, so the final count of zero
// shows that every allocation was returned.
TEST(XloperValues, RoundTripsBothForms) {
    HostMemory memory;
    ExcelValue array =
        ExcelValue::Array(1, 3, {ExcelValue::Number(1), ExcelValue::TextUtf8("two"), ExcelValue::Bool(true)});
    for (const ExcelValue& v :
         {ExcelValue::Number(2.5), ExcelValue::TextUtf8("héllo"), ExcelValue::Error(xlerrNA),
          ExcelValue::Int(-7), ExcelValue::Missing(), ExcelValue::Nil(), array,
          ExcelValue::Reference(0x5100, {{1, 2, 3, 4}}), ExcelValue::SheetReference({0, 0, 0, 0})}) {
        XLOPER x;
        ValueToXloper(v, x, memory);
        EXPECT_EQ(ValueFromXloper(x), v);
        ReleaseXloper(x, memory);
        XLOPER12 x12;
        ValueToXloper12(v, x12, memory);
        EXPECT_EQ(ValueFromXloper12(x12), v);
        ReleaseXloper12(x12, memory);
    }
    EXPECT_EQ(memory.Outstanding(), 0u);
}

// The older form holds a text's length in one byte, so at most 255 bytes fit. Here 254 letters and
// a two-byte one make 256; cutting at 255 would leave half a character, so the whole letter goes.
TEST(XloperValues, OlderFormCutsTextsAtWholeCharacters) {
    HostMemory memory;
    std::string text(254, 'a');
    text += "é";  // two bytes: would end at byte 256
    XLOPER x;
    ValueToXloper(ExcelValue::TextUtf8(text), x, memory);
    // The first byte is the length; without the cast a signed char would read 254 as -2.
    EXPECT_EQ(static_cast<unsigned char>(x.val.str[0]), 254);
    // A reference beyond the older grid cannot be written in it.
    ValueToXloper(ExcelValue::Reference(1, {{70000, 70000, 0, 0}}), x, memory);
    // Rows in the older form are 16 bits wide, where 70000 would wrap to 4464 and name another
    // cell; an error value is written instead.
    EXPECT_EQ(x.xltype, xltypeErr);
}

// The last argument selects the integer range: 40000 is refused with false, where 32767 is the
// largest, and taken with true. Fractions are cut, not rounded, so 3.9 becomes 3. An error value
// is not turned into text.
TEST(ValueCoercion, ConvertsAsXlCoerceDoes) {
    EXPECT_EQ(*CoerceValue(ExcelValue::Number(12), xltypeStr, true), ExcelValue::TextUtf8("12"));
    EXPECT_EQ(*CoerceValue(ExcelValue::TextUtf8(" 12 "), xltypeNum, true), ExcelValue::Number(12));
    EXPECT_EQ(*CoerceValue(ExcelValue::TextUtf8("5%"), xltypeNum, true), ExcelValue::Number(0.05));
    EXPECT_FALSE(CoerceValue(ExcelValue::TextUtf8("abc"), xltypeNum, true).has_value());
    EXPECT_EQ(*CoerceValue(ExcelValue::Number(3.9), xltypeInt, false), ExcelValue::Int(3));
    EXPECT_FALSE(CoerceValue(ExcelValue::Number(40000), xltypeInt, false).has_value());
    EXPECT_EQ(*CoerceValue(ExcelValue::Number(40000), xltypeInt, true), ExcelValue::Int(40000));
    EXPECT_EQ(*CoerceValue(ExcelValue::Bool(true), xltypeStr, true), ExcelValue::TextUtf8("TRUE"));
    EXPECT_FALSE(CoerceValue(ExcelValue::Error(xlerrNA), xltypeStr, true).has_value());
}

}  // namespace
}  // namespace jov::excel
