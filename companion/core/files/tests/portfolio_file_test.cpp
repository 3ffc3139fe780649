// The portfolio file as a whole: its exact text, reading it back, what is left out, a broken
// file, and a save that cannot complete.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "companion/core/files/portfolio_file.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/files/tests/portfolio_test_support.h"
#include "companion/core/rows/row_fields.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

// Fixture that saves and loads whole documents on disk and compares the file's bytes, the rebuilt
// model and the warnings. AddTab and AddRow build a document in memory, BuildTwoTabs combines them
// into the sample for the round trip, and other tests feed hand-written text to the loader.
class PortfolioFile : public ::testing::Test {
  protected:
    void SetUp() override { options_ = StartedOptions(); }

    // The tab owns the row through a unique_ptr, so the reference returned stays good while more
    // rows are added: a growing vector moves the pointers, not the rows.
    CCompData& AddRow(CPortfolioTab& tab, const wchar_t* symbol) {
        tab.rows.push_back(std::make_unique<CCompData>(*options_));
        tab.rows.back()->SetSymbol(symbol);
        return *tab.rows.back();
    }
    // The reference survives later calls for the same reason as a row's: the document holds
    // pointers to its tabs.
    CPortfolioTab& AddTab(CPortfolioDocument& document, const wchar_t* title) {
        document.tabs.push_back(std::make_unique<CPortfolioTab>());
        document.tabs.back()->title = title;
        return *document.tabs.back();
    }
    // Two tabs with rows and one without.
    void BuildTwoTabs(CPortfolioDocument& document) {
        // The quotation marks in the title check that it is encoded like the free texts; the file
        // shows each as [/034].
        CPortfolioTab& first = AddTab(document, L"My \"Best\"");
        first.layouts[0] = {L"X1000,1001", L"1000;80,1001;60"};
        CCompData& ibm = AddRow(first, L"IBM");
        ibm.SetFieldNumber(rows::kQuantity, 12.5);
        ibm.SetFieldNumber(rows::kPurchasePrice, 100);
        // Has no finite decimal form. The writer gives "0.333333", so the value read back is
        // 0.333333 and no longer a third.
        ibm.SetFieldNumber(rows::kFees, 1.0 / 3.0);
        ibm.SetFieldText(rows::kShort, L"Short");
        ibm.SetFieldText(rows::kCustomText1, L"say \"hi\" <&>");
        AddRow(first, CCompData::kBlankLineSymbol);
        // Stands between the two filled tabs, so leaving it out must neither disturb their order
        // nor leave an empty Grid element.
        AddTab(document, L"Empty");
        CPortfolioTab& second = AddTab(document, L"Second");
        // The active slot is 2 while slot 0 stays empty, so the file must show ActiveGrid "2"
        // beside two empty layout values.
        second.activeLayout = 2;
        CCompData& call = AddRow(second, L"MSFT");
        call.SetFieldText(rows::kEquityType, CCompData::kOptionCall);
        call.SetOptionUnderlyingStock(L"MSFT");
        call.SetOptionStrikePrice(-3.25);
        call.SetFieldText(rows::kFreezeWhenSold, L"1");
    }

    // The documents are local to the tests and are destroyed before this member, so their rows do
    // not outlive the options they were made with.
    std::unique_ptr<CGlobalOptionsCompanion> options_;
};

// Pins the format byte by byte, then checks that loading restores the model and that a second save
// changes nothing. A change to attribute order, indentation or line ends fails here even if the
// reader would still accept the file.
TEST_F(PortfolioFile, WritesTheLaidOutTextAndReadsItBack) {
    CPortfolioDocument document;
    BuildTwoTabs(document);
    const std::filesystem::path path = PortfolioPath();
    ASSERT_TRUE(SavePortfolioFile(document, CString(path.wstring())));

    // The run of attributes that both full rows have in common, as neither sets a date, sale,
    // alert or historic source.
    const std::string zeros =
        " Date=\"0\" SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" AlertLow=\"0\""
        " AlertTrailingStop=\"0\" HistoricSymbol=\"\" HistoricSource=\"\"";
    // Most attributes are written even at their default, but some only when they apply: the stock
    // row has no option attributes and no DoNotRefreshOnceSold, and the option row, which is not
    // short, has no Short. A blank line has its symbol alone.
    const std::string expected =
        "<jovCompanionDataFile>\r\n"
        "   <Grid Title=\"My [/034]Best[/034]\">\r\n"
        "      <ColumnSettings Value=\"58313030302C31303031\"/>\r\n"
        "      <ColumnWidths Value=\"313030303B38302C313030313B3630\"/>\r\n"
        "      <ActiveGrid Value=\"0\"/>\r\n"
        "      <Data Symbol=\"IBM\" Source=\"\" Quantity=\"12.5\" Price=\"100\" Fees=\"0.333333\"" +
        zeros +
        " CustomText1=\"say [/034]hi[/034] &lt;&amp;&gt;\" CustomValue1=\"0\" CustomText2=\"\""
        " CustomValue2=\"0\" Short=\"1\" EquityType=\"Stock\"/>\r\n"
        "      <Data Symbol=\"Blank Line\"/>\r\n"
        "   </Grid>\r\n"
        "   <Grid Title=\"Second\">\r\n"
        "      <ColumnSettings Value=\"\"/>\r\n"
        "      <ColumnWidths Value=\"\"/>\r\n"
        "      <ActiveGrid Value=\"2\"/>\r\n"
        "      <Data Symbol=\"MSFT\" Source=\"\" Quantity=\"0\" Price=\"0\" Fees=\"0\"" +
        zeros +
        " CustomText1=\"\" CustomValue1=\"0\" CustomText2=\"\" CustomValue2=\"0\""
        " EquityType=\"Option - Call\" OptionUnderlyingStock=\"MSFT\" OptionStrikePrice=\"-3.25\""
        " DoNotRefreshOnceSold=\"1\"/>\r\n"
        "   </Grid>\r\n"
        "</jovCompanionDataFile>\r\n";
    // ReadBytes opens the file in binary mode, so the \r\n line ends are compared as they stand on
    // disk.
    EXPECT_EQ(ReadBytes(path), expected);

    CPortfolioDocument loaded;
    ASSERT_TRUE(LoadPortfolioFile(loaded, CString(path.wstring()), *options_, nullptr));
    ASSERT_EQ(loaded.tabs.size(), 2u);
    const CPortfolioTab& first = *loaded.tabs[0];
    EXPECT_EQ(first.title, L"My \"Best\"");
    EXPECT_EQ(first.layouts[0].order, L"X1000,1001");
    EXPECT_EQ(first.layouts[0].widths, L"1000;80,1001;60");
    EXPECT_EQ(first.activeLayout, 0);
    ASSERT_EQ(first.rows.size(), 2u);
    const CCompData& ibm = *first.rows[0];
    EXPECT_EQ(ibm.GetSymbol(), L"IBM");
    EXPECT_DOUBLE_EQ(Shown(ibm, rows::kQuantity), 12.5);
    EXPECT_DOUBLE_EQ(Shown(ibm, rows::kPurchasePrice), 100);
    EXPECT_DOUBLE_EQ(Shown(ibm, rows::kFees), 0.333333);
    EXPECT_TRUE(ibm.IsShort());
    EXPECT_EQ(CString(ibm.GetFieldValue(rows::kCustomText1).bstrVal), L"say \"hi\" <&>");
    EXPECT_EQ(ibm.GetRealtimeUpdateMark(), -1);
    EXPECT_EQ(first.rows[1]->GetKind(), CCompData::kBlankLine);

    const CPortfolioTab& second = *loaded.tabs[1];
    EXPECT_EQ(second.title, L"Second");
    EXPECT_EQ(second.activeLayout, 2);
    ASSERT_EQ(second.rows.size(), 1u);
    EXPECT_EQ(CString(second.rows[0]->GetFieldValue(rows::kEquityType).bstrVal), CCompData::kOptionCall);
    EXPECT_EQ(second.rows[0]->GetOptionUnderlyingStock(), L"MSFT");
    EXPECT_DOUBLE_EQ(second.rows[0]->GetOptionStrikePrice(), -3.25);
    EXPECT_EQ(second.rows[0]->GetFieldValue(rows::kFreezeWhenSold).boolVal, VARIANT_TRUE);

    // Saving what was read gives the same text again.
    ASSERT_TRUE(SavePortfolioFile(loaded, CString(PortfolioPath("again.jvp").wstring())));
    // Holds although the first save shortened the fees: 0.333333 is written as "0.333333" again,
    // so only the first save loses digits.
    EXPECT_EQ(ReadBytes(PortfolioPath("again.jvp")), expected);
}

TEST_F(PortfolioFile, TabsWithoutRowsAreLeftOutAndLoadingReplacesEveryTab) {
    CPortfolioDocument document;
    AddTab(document, L"Empty");
    CPortfolioTab& gone = AddTab(document, L"Deleted rows only");
    // The tab's row list is not empty here; the writer has to look at the deleted mark to see that
    // nothing is left to write.
    AddRow(gone, L"IBM").MarkDeleted();
    const std::filesystem::path path = PortfolioPath();
    ASSERT_TRUE(SavePortfolioFile(document, CString(path.wstring())));
    EXPECT_EQ(ReadBytes(path), "<jovCompanionDataFile/>\r\n");

    // The root alone is a file with no tab; the document's old tabs are gone.
    EXPECT_TRUE(LoadPortfolioFile(document, CString(path.wstring()), *options_, nullptr));
    // The document held two tabs before the load, so this shows that loading replaces the tabs and
    // does not add to them.
    EXPECT_TRUE(document.tabs.empty());
}

// Elements are matched without regard to letter case, and unknown ones are passed over at both
// levels: Other inside the tab and Note beside it change nothing.
TEST_F(PortfolioFile, NamesInAnyCaseAndOtherRootsOrElements) {
    CPortfolioDocument document;
    ASSERT_TRUE(
        LoadText(document, *options_,
                 "<JOVCOMPANIONDATAFILE><GRID title=\"A\"><Other/><DATA symbol=\"IBM\" QUANTITY=\"3\"/>"
                 "</GRID><Note/></JOVCOMPANIONDATAFILE>"));
    ASSERT_EQ(document.tabs.size(), 1u);
    EXPECT_EQ(document.tabs[0]->title, L"A");
    ASSERT_EQ(document.tabs[0]->rows.size(), 1u);
    EXPECT_EQ(document.tabs[0]->rows[0]->GetSymbol(), L"IBM");
    EXPECT_DOUBLE_EQ(Shown(*document.tabs[0]->rows[0], rows::kQuantity), 3);

    // Another root opens as a file without tabs.
    EXPECT_TRUE(LoadText(document, *options_, "<Portfolio><Grid Title=\"A\"/></Portfolio>"));
    // The result says only that the file had a top-level element, not that it was a portfolio:
    // this load succeeds and still removes the tab read above.
    EXPECT_TRUE(document.tabs.empty());
    // An empty file, or a missing one, holds nothing.
    EXPECT_FALSE(LoadText(document, *options_, ""));
    EXPECT_FALSE(
        LoadPortfolioFile(document, CString(PortfolioPath("missing.jvp").wstring()), *options_, nullptr));
}

TEST_F(PortfolioFile, ABrokenFileWarnsWithItsLineAndColumnAndLoadsNothing) {
    struct Case {
        std::string text;
        const wchar_t* where;
    } cases[] = {
        {"<jovCompanionDataFile>\r\n   <Grid Title=\"A\">\r\n   </Grip>\r\n</jovCompanionDataFile>\r\n",
         L"Line 3, Column 6. Error 201: Unexpected end tag"},
        {"<jovCompanionDataFile>\r\n   <Grid Title=\"A\">\r\n",
         L"Line 2, Column 20. Error 107: Missing end tag"},
        {"<jovCompanionDataFile>\n<Grid Title=A/>", L"Line 2, Column 13. Error 105: Illegal characters"},
        // Line ends within a value and references before the fault count as the file writes them.
        {"<jovCompanionDataFile>\n<Grid Title=\"A &amp;\r\nB\">\n</Grip>\n</jovCompanionDataFile>\n",
         L"Line 4, Column 3. Error 201: Unexpected end tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPortfolioDocument document;
        std::vector<CString> warnings;
        EXPECT_FALSE(LoadText(document, *options_, c.text, &warnings));
        EXPECT_TRUE(document.tabs.empty());
        ASSERT_EQ(warnings.size(), 1u);
        // Find gives the position of the match, so 0 means the message begins with this text. The
        // check below wants a position above 0, which rules out both a missing text, -1, and one
        // at the very start.
        EXPECT_EQ(warnings[0].Find(L"Error parsing file.\n\n"), 0) << warnings[0].ToUtf8();
        EXPECT_GT(warnings[0].Find(c.where), 0) << warnings[0].ToUtf8();
    }
}

// The title refers to one entity that names a file and one that holds a text. Both references stay
// in the title as written, and the document type in front of the root does not keep the tab from
// loading.
TEST_F(PortfolioFile, ADocumentTypeNeitherReadsOtherFilesNorExpandsEntities) {
    CPortfolioDocument document;
    ASSERT_TRUE(LoadText(document, *options_,
                         "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\"><!ENTITY f \"expanded\">]>"
                         "<jovCompanionDataFile><Grid Title=\"&e;&f;\"><Data Symbol=\"IBM\"/></Grid>"
                         "</jovCompanionDataFile>"));
    ASSERT_EQ(document.tabs.size(), 1u);
    EXPECT_EQ(document.tabs[0]->title, L"&e;&f;");
}

TEST_F(PortfolioFile, ASaveThatCannotCompleteLeavesTheOldFileAsItWas) {
    const std::filesystem::path path = PortfolioPath();
    // The writer never produces this comment, so equal bytes later prove that the old file was
    // left alone and not rewritten with similar content.
    const std::string old = "<jovCompanionDataFile/>\r\n<!-- the user's old portfolio -->";
    WriteBytes(path, old);
    // The file beside it that the new text goes to cannot be made: a folder has its name.
    std::filesystem::create_directory(path.string() + ".tmp");
    CPortfolioDocument document;
    // The row matters: without it the tab would be left out of the file and the last save would
    // have no tab to write.
    AddRow(AddTab(document, L"New"), L"IBM");
    EXPECT_FALSE(SavePortfolioFile(document, CString(path.wstring())));
    EXPECT_EQ(ReadBytes(path), old);

    // Into a folder that is a file nothing can be written either.
    EXPECT_FALSE(SavePortfolioFile(document, CString((path / "inside.jvp").wstring())));
    // The path above treats the portfolio file as a folder; that failed save must not damage the
    // file either.
    EXPECT_EQ(ReadBytes(path), old);

    // Once the way is free the save replaces the old file and leaves nothing beside it.
    std::filesystem::remove(path.string() + ".tmp");
    EXPECT_TRUE(SavePortfolioFile(document, CString(path.wstring())));
    EXPECT_NE(ReadBytes(path), old);
    // The finished text has taken the old file's place, so the name it was first written under
    // must be free again.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

}  // namespace
