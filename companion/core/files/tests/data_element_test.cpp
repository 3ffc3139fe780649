// How the reader takes one row's attributes and one tab's layout elements: old and missing
// values, names in other letter cases, legacy source names, bounded free texts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/helpers/number_text.h"
#include "companion/core/files/data_element.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/files/tests/portfolio_test_support.h"
#include "companion/core/rows/row_fields.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

// Fixture that tests one row's attributes through the whole load path: Row wraps the attributes in
// a one-tab file, loads it into document_ and hands back the row the tab owns. Expected values
// come from literals, from a second row filled through its setters, or from ParseNumber.
class RowAttributes : public ::testing::Test {
  protected:
    // The options must exist before the first call of Row, which dereferences them both for the
    // load and for the rows made by it. Each test gets a new set, so nothing carries over from one
    // test to the next.
    void SetUp() override { options_ = StartedOptions(); }

    // The one row of a file with that row's attributes.
    const CCompData& Row(const std::string& attributes) {
        // Drops the rows of the call before, so a reference that Row returned earlier dangles from
        // here on. Read everything needed from one row before asking for the next.
        document_ = {};
        // The symbol is put in front because a Data element without one gives no row at all, and
        // the size checks below would then fail.
        EXPECT_TRUE(LoadText(document_, *options_, OneRowFile("Symbol=\"IBM\" " + attributes)));
        EXPECT_EQ(document_.tabs.size(), 1u);
        EXPECT_EQ(document_.tabs[0]->rows.size(), 1u);
        return *document_.tabs[0]->rows[0];
    }
    // Reads bstrVal without looking at the variant's type, so it suits the text fields only; the
    // tests read flags through boolVal and numbers through Shown.
    CString Text(const CCompData& row, LONG fieldId) { return CString(row.GetFieldValue(fieldId).bstrVal); }

    // Declared before document_ and therefore destroyed after it, so the options outlive the rows
    // that were loaded with them.
    std::unique_ptr<CGlobalOptionsCompanion> options_;
    CPortfolioDocument document_;
};

// "Short" and a non-zero number such as "1" or "2" make a short row. "Long", "0", an empty value
// and a missing attribute all leave the row long.
TEST_F(RowAttributes, ShortReadsTheWordsOrALeadingWholeNumber) {
    const struct {
        const char* attribute;
        bool isShort;
    } cases[] = {
        {"Short=\"Short\"", true}, {"Short=\"1\"", true}, {"Short=\"2\"", true}, {"Short=\"Long\"", false},
        {"Short=\"0\"", false},    {"Short=\"\"", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(Row(c.attribute).IsShort(), c.isShort);
    }
}

// A missing attribute and an unusable value both end in the default instead of failing the load:
// Quantity "many" gives 0, and an EquityType that is absent or empty gives the stock type.
TEST_F(RowAttributes, MissingValuesTakeTheirDefaults) {
    const CCompData& row = Row("Quantity=\"many\" Price=\"1,234.5\"");
    EXPECT_EQ(Text(row, rows::kEquityType), CCompData::kStock);
    EXPECT_DOUBLE_EQ(Shown(row, rows::kQuantity), 0);  // no number
    // The comma counts as a group separator and not as the end of the number, so "1,234.5" is
    // 1234.5 and not 1.
    EXPECT_DOUBLE_EQ(Shown(row, rows::kPurchasePrice), 1234.5);
    EXPECT_EQ(Text(row, rows::kSource), L"");
    EXPECT_EQ(row.GetFieldValue(rows::kFreezeWhenSold).boolVal, VARIANT_FALSE);
    // This call reloads document_ and so ends the life of `row`; checks on `row` belong above this
    // line.
    EXPECT_EQ(Text(Row("EquityType=\"\""), rows::kEquityType), CCompData::kStock);
    EXPECT_EQ(Text(Row("EquityType=\"Option - Put\""), rows::kEquityType), CCompData::kOptionPut);
}

// The replacement compares letter case, so "MSN" becomes "YAHOO" while "msn" stays as it is. The
// two attributes also differ: "GOOGLE" is replaced as Source but kept as HistoricSource, whereas
// "MSN" is replaced in both.
TEST_F(RowAttributes, LegacySourceNamesBecomeYahooExactlyAsWritten) {
    const struct {
        const char* attributes;
        LONG fieldId;
        const wchar_t* read;
    } cases[] = {
        {"Source=\"MSN\"", rows::kSource, L"YAHOO"},
        {"Source=\"YAHOO-INT\"", rows::kSource, L"YAHOO"},
        {"Source=\"GOOGLE\"", rows::kSource, L"YAHOO"},
        {"Source=\"msn\"", rows::kSource, L"msn"},
        {"Source=\"IQFEED\"", rows::kSource, L"IQFEED"},
        {"HistoricSource=\"MSN\"", rows::kHistoricSource, L"YAHOO"},
        {"HistoricSource=\"GOOGLE\"", rows::kHistoricSource, L"GOOGLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(Text(Row(c.attributes), c.fieldId), c.read);
    }
}

TEST_F(RowAttributes, FreeTextsAreDecodedAndCut) {
    // Long enough to reach the limit on custom texts, so the length read must equal
    // kMaxCustomTextLength exactly. The text is cut and the row is still loaded.
    const std::string longText(6000, 'a');
    const CCompData& row = Row("CustomText1=\"" + longText + "\" customtext2=\"[/034]x[/034] &quot;&#10;\"");
    EXPECT_EQ(Text(row, rows::kCustomText1).GetLength(), CCompData::kMaxCustomTextLength);
    // Two decodings meet here: the XML parser resolves &quot; and &#10;, and the reader turns each
    // [/034] into a quotation mark. The value becomes a quoted x, a blank, one more quotation mark
    // and a line feed. The attribute name in lower case is matched as well.
    EXPECT_EQ(Text(row, rows::kCustomText2), L"\"x\" \"\n");
    // The word "yes" sets the flag just as "1" does in other tests, and "0" leaves it off. Both
    // calls replace the row used above.
    EXPECT_EQ(Row("DoNotRefreshOnceSold=\"yes\"").GetFieldValue(rows::kFreezeWhenSold).boolVal, VARIANT_TRUE);
    EXPECT_EQ(Row("DoNotRefreshOnceSold=\"0\"").GetFieldValue(rows::kFreezeWhenSold).boolVal, VARIANT_FALSE);
}

// Loading must leave a row in the same state as typing its values in, so one row is read from a
// full set of attributes and another gets the same values through its setters. It runs once with a
// sale of zeros and once with a real sale, since the freeze flag is set in both and matters for a
// sold row.
TEST_F(RowAttributes, ARowReadIsTheRowItsFieldsEnteredOneByOneMake) {
    const struct {
        const char* sale;  // the attributes, then their numbers
        double sellPrice;
        double sellFees;
        double sellDate;
    } cases[] = {
        {"SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\"", 0, 0, 0},
        {"SellPrice=\"2.25\" SellFees=\"1.25\" SellDate=\"45100\"", 2.25, 1.25, 45100},  // frozen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sale);
        const CCompData& read = Row(
            "Source=\"MSN\" Quantity=\"2\" Price=\"1.5\" Fees=\"5\" Date=\"45000.5\" " + std::string(c.sale) +
            " AlertHigh=\"3\" AlertLow=\"1\" AlertTrailingStop=\"12.5\" HistoricSymbol=\"IBM.US\" "
            "HistoricSource=\"MSN\" CustomText1=\"a [/034]note[/034]\" CustomValue1=\"-7.5\" "
            "CustomText2=\"b\" CustomValue2=\"42\" Short=\"1\" EquityType=\"Option - Call\" "
            "OptionUnderlyingStock=\"IBM\" OptionUnderlyingSource=\"IQFEED\" "
            "OptionExpirationDate=\"45200\" OptionStrikePrice=\"150\" DoNotRefreshOnceSold=\"1\"");

        // Filled in the order in which the attributes stand in the text, with the freeze flag
        // last, after the sale fields have their values.
        CCompData entered(*options_);
        entered.SetSymbol(L"IBM");
        // The value the reader is expected to make of "MSN", not the text in the file; the setter
        // is given the result. The same holds for the historic source and for the decoded
        // quotation marks of the first custom text.
        entered.SetFieldText(rows::kSource, L"YAHOO");
        entered.SetFieldNumber(rows::kQuantity, 2);
        entered.SetFieldNumber(rows::kPurchasePrice, 1.5);
        entered.SetFieldNumber(rows::kFees, 5);
        entered.SetFieldNumber(rows::kPurchaseDate, 45000.5);
        entered.SetFieldNumber(rows::kSellPrice, c.sellPrice);
        entered.SetFieldNumber(rows::kSellFees, c.sellFees);
        entered.SetFieldNumber(rows::kSellDate, c.sellDate);
        entered.SetFieldNumber(rows::kHighAlert, 3);
        entered.SetFieldNumber(rows::kLowAlert, 1);
        entered.SetFieldNumber(rows::kTrailingStopAlert, 12.5);
        entered.SetFieldText(rows::kHistoricSymbol, L"IBM.US");
        entered.SetFieldText(rows::kHistoricSource, L"YAHOO");
        entered.SetFieldText(rows::kCustomText1, L"a \"note\"");
        entered.SetFieldNumber(rows::kCustomValue1, -7.5);
        entered.SetFieldText(rows::kCustomText2, L"b");
        entered.SetFieldNumber(rows::kCustomValue2, 42);
        entered.SetFieldText(rows::kShort, L"1");
        entered.SetFieldText(rows::kEquityType, L"Option - Call");
        entered.SetOptionUnderlyingStock(L"IBM");
        entered.SetOptionUnderlyingSource(L"IQFEED");
        entered.SetOptionExpirationDate(45200);
        entered.SetOptionStrikePrice(150);
        entered.SetFieldText(rows::kFreezeWhenSold, L"1");
        // Compares the rows as a whole, so a field that the reader handles differently from its
        // setter shows up without a check of its own.
        ExpectSameRow(read, entered);
    }
}

// A default that is written out must act like an edit to that default. The new row shows that it
// leaves the same state as the setters, and the edited row shows that it also clears a value that
// was there before.
TEST_F(RowAttributes, DefaultValuesReadAsTheirEditsMakeThemIntoANewRowAndOverAnEditedOne) {
    // The option's underlying stock, underlying source and strike price have no attribute here, so
    // none of the rows compared below is given a value for them.
    const std::string defaults =
        "Source=\"\" Quantity=\"0\" Price=\"-0\" Fees=\"0\" Date=\"0\" SellPrice=\"0\" SellFees=\"0\" "
        "SellDate=\"-0\" AlertHigh=\"0\" AlertLow=\"0\" AlertTrailingStop=\"0\" HistoricSymbol=\"\" "
        "HistoricSource=\"\" CustomText1=\"\" CustomValue1=\"-0\" CustomText2=\"\" CustomValue2=\"0\" "
        "Short=\"\" EquityType=\"Stock\" OptionExpirationDate=\"-0\" DoNotRefreshOnceSold=\"0\"";
    CCompData entered(*options_);
    entered.SetSymbol(L"IBM");
    entered.SetFieldText(rows::kSource, L"");
    for (LONG fieldId : {rows::kQuantity, rows::kFees, rows::kPurchaseDate, rows::kSellPrice, rows::kSellFees,
                         rows::kHighAlert, rows::kLowAlert, rows::kTrailingStopAlert, rows::kCustomValue2})
        entered.SetFieldNumber(fieldId, 0);
    // Kept apart from the loop above because these attributes are written as "-0". The literal has
    // to be -0.0, since the integer -0 is plain 0 and would lose the sign.
    for (LONG fieldId : {rows::kPurchasePrice, rows::kSellDate, rows::kCustomValue1})
        entered.SetFieldNumber(fieldId, -0.0);
    for (LONG fieldId :
         {rows::kHistoricSymbol, rows::kHistoricSource, rows::kCustomText1, rows::kCustomText2, rows::kShort})
        entered.SetFieldText(fieldId, L"");
    entered.SetFieldText(rows::kEquityType, L"Stock");
    entered.SetOptionExpirationDate(-0.0);
    entered.SetFieldText(rows::kFreezeWhenSold, L"0");

    const CCompData& read = Row(defaults);
    ExpectSameRow(read, entered);
    // A value of -0 is kept as read, as its edit keeps it.
    for (LONG fieldId : {rows::kPurchasePrice, rows::kSellDate, rows::kCustomValue1})
        EXPECT_TRUE(std::signbit(Shown(read, fieldId))) << fieldId;
    // Zero and negative zero compare equal, so an ordinary comparison would pass even if the sign
    // were lost; only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(read.GetOptionExpirationDate()));

    // Read over a row that holds values of its own, the same attributes set every field.
    CCompData edited(*options_);
    // Starts from values that differ from the defaults. A reader that skipped an attribute because
    // it equals the default would pass with a new row but leave, for example, Quantity at 5 here.
    edited.SetSymbol(L"IBM");
    edited.SetFieldText(rows::kSource, L"IQFEED");
    edited.SetFieldNumber(rows::kQuantity, 5);
    edited.SetFieldNumber(rows::kCustomValue1, 7);
    for (LONG fieldId :
         {rows::kHistoricSymbol, rows::kHistoricSource, rows::kCustomText1, rows::kCustomText2})
        edited.SetFieldText(fieldId, L"x");
    edited.SetFieldText(rows::kShort, L"1");
    edited.SetFieldText(rows::kEquityType, L"Option - Put");
    edited.SetOptionExpirationDate(45200);
    edited.SetFieldText(rows::kFreezeWhenSold, L"1");
    // Row cannot be used for this, as each load builds its rows anew; the element is parsed here
    // and given straight to ReadDataElement, which takes the symbol as a separate argument. The
    // tree owns the element and must live until the call returns.
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_string(("<Data Symbol=\"IBM\" " + defaults + "/>").c_str()));
    ReadDataElement(edited, L"IBM", tree.first_child());
    ExpectSameRow(edited, entered);
    EXPECT_TRUE(std::signbit(Shown(edited, rows::kPurchasePrice)));
}

// ParseNumber is the reference, so the tables hold only texts and no expected numbers. If its
// rules change, the reader has to change with them or this test fails.
TEST_F(RowAttributes, NumbersReadAsParseNumberReadsThem) {
    const char* texts[] = {
        "12.5",     "-3.25",
        "100",      "007.50",
        "-0",       "0.000001",
        "0.333333", "123456789012345678.25",
        "1,234.5",  "(12.5)",
        "$5",       "1.5E3",
        " 7",       "12.",
        "+5",       ".5",
        "-",        "1.2.3",
        "5-",       "abc",
        "",         "99999999999999999999999999999999999999999999999999999999999999999999999.5",
    };
    // Around the longest decimals read as their digits over a power of ten.
    const char* edges[] = {"0.1",
                           "2.675",
                           "-0.0",
                           "45000.123456789",
                           "999999999999999",
                           "1234567890123456",
                           "1.00000000000001",
                           "0.000000000000001",
                           "9007199254740993",
                           "0.1000000000000001"};
    // Joins ordinary and odd forms with the edge cases so that all get the same check. Some edges
    // have no exact double, such as 9007199254740993, so both ways of reading must also round
    // alike.
    std::vector<const char*> all(std::begin(texts), std::end(texts));
    all.insert(all.end(), std::begin(edges), std::end(edges));
    for (const char* text : all) {
        SCOPED_TRACE(text);
        const double read = Shown(Row("Quantity=\"" + std::string(text) + "\""), rows::kQuantity);
        const double parsed = ParseNumber(CString(text));
        // Exact equality on purpose: a tolerance would hide a last-bit difference between the two
        // ways of reading.
        EXPECT_EQ(read, parsed);
        // Needed for "-0" and "-0.0", where the comparison above cannot see a lost sign.
        EXPECT_EQ(std::signbit(read), std::signbit(parsed));
    }
}

// What the writer gives a huge number (hundreds of digits) is read back as that number.
TEST_F(RowAttributes, TheWrittenFormOfAHugeNumberReadsBackAsIt) {
    const struct {
        const char* attribute;
        LONG fieldId;
        double number;
    } cases[] = {{"Date", rows::kPurchaseDate, 4.5e303},
                 {"Quantity", rows::kQuantity, -1.25e280},
                 {"Quantity", rows::kQuantity, 1e200}};
    for (const auto& c : cases) {
        // The text comes from the formatter itself, so the test covers the pair of formatting and
        // reading and not a spelling chosen by hand.
        const std::wstring written = FormatNumberTrimmed(c.number).str();
        // Traces the length only, because the text itself runs to hundreds of digits.
        SCOPED_TRACE(written.size());
        const std::string digits(written.begin(), written.end());  // the form holds ASCII only
        EXPECT_EQ(Shown(Row(std::string(c.attribute) + "=\"" + digits + "\""), c.fieldId), c.number);
    }
}

// The XML library keeps both attributes when a name occurs twice, so the reader has to choose:
// with Quantity "7" and then "9" the row holds 7. A name must match in full apart from letter
// case, so "Pric" and "Prices" both leave the price at 0.
TEST_F(RowAttributes, NamesInAnyOrderAndCaseTheFirstOfTwoCountsUnknownNamesAreIgnored) {
    const struct {
        const char* attributes;
        double quantity;
        double price;
    } cases[] = {
        {"Price=\"2\" Quantity=\"7\"", 7, 2},                   // out of the written order
        {"QUANTITY=\"7\" pRiCe=\"2\"", 7, 2},                   // other letter cases
        {"Quantity=\"7\" Quantity=\"9\" Price=\"2\"", 7, 2},    // the first of two
        {"Quantitx=\"7\" Prices=\"2\" Quantity1=\"3\"", 0, 0},  // names of other letters or lengths
        {"Q=\"7\" Pric=\"2\"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const CCompData& row = Row(c.attributes);
        EXPECT_DOUBLE_EQ(Shown(row, rows::kQuantity), c.quantity);
        EXPECT_DOUBLE_EQ(Shown(row, rows::kPurchasePrice), c.price);
    }
}

// Of the three Data elements only the blank line becomes a row; a missing symbol and an empty one
// are both skipped. LoadText is called directly because Row would add a symbol.
TEST_F(RowAttributes, BlankLinesAndRowsWithoutSymbol) {
    CPortfolioDocument document;
    ASSERT_TRUE(
        LoadText(document, *options_,
                 "<jovCompanionDataFile><Grid Title=\"T\"><Data Symbol=\"Blank Line\" Quantity=\"5\"/>"
                 "<Data Quantity=\"5\"/><Data Symbol=\"\"/></Grid></jovCompanionDataFile>"));
    ASSERT_EQ(document.tabs[0]->rows.size(), 1u);
    EXPECT_EQ(document.tabs[0]->rows[0]->GetKind(), CCompData::kBlankLine);
    // The file gives this row Quantity "5", but a blank line takes nothing from its other
    // attributes.
    EXPECT_DOUBLE_EQ(Shown(*document.tabs[0]->rows[0], rows::kQuantity), 0);
}

// A tab has the layout slots 0 to 3. A value outside them, such as "4" or "-1", or one that is no
// number falls back to slot 0, so activeLayout stays a valid index into layouts.
TEST_F(RowAttributes, ActiveGridOneToThreeSwitchesTheLayoutOthersKeepTheOwn) {
    const struct {
        const char* value;
        int active;
    } cases[] = {{"2", 2}, {"3", 3}, {"0", 0}, {"4", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CPortfolioDocument document;
        // "X1000" and "1000;90", hex-coded in lower case.
        const std::string children =
            "<ColumnSettings Value=\"5831303030\"/><ColumnWidths Value=\"313030303b3930\"/>"
            "<ActiveGrid Value=\"" +
            std::string(c.value) + "\"/>";
        ASSERT_TRUE(LoadText(document, *options_, OneRowFile("Symbol=\"IBM\"", children)));
        EXPECT_EQ(document.tabs[0]->activeLayout, c.active);
        // The texts land in slot 0 even when slot 2 or 3 is the active one, since the file keeps
        // only the tab's own layout. Two hex digits make one character, 58 for X and 31 for 1, and
        // the lower-case 3b must read like the 3B the writer produces.
        EXPECT_EQ(document.tabs[0]->layouts[0].order, L"X1000");
        EXPECT_EQ(document.tabs[0]->layouts[0].widths, L"1000;90");
    }
}

}  // namespace
