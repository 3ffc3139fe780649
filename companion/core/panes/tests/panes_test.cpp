// The Summary pane's list of a tab's totals, and the pane item's edit rules with and without an
// owning Fields pane.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "companion/core/panes/summary_totals_list.h"
#include "companion/core/panes/totals_prop.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

// A fixed locale, so the expected texts do not depend on the settings of the machine running the
// tests.
NumberLocale EnglishUnitedStates() { return NumberLocale{L".", L",", 3, true}; }

TEST(SummaryTotalsList, FourGroupsOfFifteenItemsAllZero) {
    CSummaryTotalsList summary(EnglishUnitedStates());
    const auto& groups = summary.GetList().GetGroups();
    ASSERT_EQ(groups.size(), 4u);
    const std::vector<std::vector<CString>> expected = {
        {L"Totals (Unsold + Realized)", L"Purchase Cost", L"Value", L"Gain/Loss", L"Gain/Loss %"},
        {L"Unsold", L"Purchase Cost", L"Market Value", L"Market Gain/Loss", L"Market Gain/Loss %"},
        {L"Sold", L"Purchase Cost", L"Market Value", L"Market Gain/Loss", L"Market Gain/Loss %"},
        {L"Realized G/L", L"Realized Value", L"Realized G/L", L"Realized G/L%"},
    };
    // The expected rows begin with the group's name, followed by its item labels, so the item at i
    // is compared with entry i + 1.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_TRUE(groups[g]->IsGroup());
        EXPECT_TRUE(groups[g]->IsExpanded());
        EXPECT_EQ(groups[g]->GetName(), expected[g][0]);
        const auto& items = groups[g]->GetSubItems();
        // An assertion that stops the test, since the loop below indexes expected by item; the
        // last group has 4 entries and so 3 items.
        ASSERT_EQ(items.size(), expected[g].size() - 1) << g;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->GetName(), expected[g][i + 1]);
            EXPECT_FALSE(items[i]->IsAllowEdit());
            EXPECT_EQ(items[i]->FormatProperty(), CString(L"0.000"));
        }
    }
    // The record's order behind the list's: the unsold group shows positions 12 to 15.
    EXPECT_EQ(summary.GetItem(12), groups[1]->GetSubItems()[0].get());
    // Position 9 opens the fourth group, and 16 is one past the last position, for which GetItem
    // gives null.
    EXPECT_EQ(summary.GetItem(9), groups[3]->GetSubItems()[0].get());
    EXPECT_EQ(summary.GetItem(16), nullptr);
    EXPECT_EQ(summary.GetItem(1)->GetFieldId(), -1);
}

TEST(SummaryTotalsList, ShowsATabsTotalsAndTellsWhetherAnythingChanged) {
    CSummaryTotalsList summary(EnglishUnitedStates());
    CPortfolioTotals totals;
    totals.unsoldMarketGain = -1234.5;
    totals.totalGain = -1234.5;
    totals.unsoldPurchaseCost = 10000;
    EXPECT_TRUE(summary.ShowTotals(totals));
    EXPECT_EQ(summary.GetItem(14)->FormatProperty(), CString(L"(1,234.500)"));
    EXPECT_EQ(summary.GetItem(3)->FormatProperty(), CString(L"(1,234.500)"));
    EXPECT_EQ(summary.GetItem(12)->FormatProperty(), CString(L"10,000.000"));
    // The same values again: no item changes, the pane does not repaint.
    EXPECT_FALSE(summary.ShowTotals(totals));
    // One changed value is enough; every later item is still set.
    totals.realizedGainPercent = 5;
    // The gain is position 10 and the percentage position 11, so a ShowTotals that stopped at the
    // first change would leave the item at 11 showing 0.
    totals.realizedGain = 2;
    EXPECT_TRUE(summary.ShowTotals(totals));
    EXPECT_EQ(summary.GetItem(10)->FormatProperty(), CString(L"2.000"));
    EXPECT_EQ(summary.GetItem(11)->FormatProperty(), CString(L"5.000"));
    // Decimals not above 0 show two.
    summary.GetValueFormat().m_nDecimals = 0;
    // The items hold a pointer to the list's format, so the new setting shows without another
    // ShowTotals.
    EXPECT_EQ(summary.GetItem(14)->FormatProperty(), CString(L"(1,234.50)"));
}

// One unsold row of 100 at 50 costs 5,000 and at the price of 45 is worth 4,500: a loss of 500, or
// 10 percent. Nothing is sold, so position 8 stays 0.
TEST(SummaryTotalsList, ShowsTheTotalsOfATabsPass) {
    auto options = StartedOptions();
    FakeDataThread thread;
    thread.Price(45.0);
    CCompGridData tab(1);
    auto row = std::make_unique<CCompData>(*options);
    row->SetSymbol(L"IBM");
    row->SetFieldNumber(rows::kPurchasePrice, 50);
    row->SetFieldNumber(rows::kQuantity, 100);
    tab.AttachRow(1, std::move(row));
    tab.RunPass(&thread, nullptr);
    CSummaryTotalsList summary(EnglishUnitedStates());
    EXPECT_TRUE(summary.ShowTotals(tab));
    EXPECT_EQ(summary.GetItem(13)->FormatProperty(), CString(L"4,500.000"));
    EXPECT_EQ(summary.GetItem(4)->FormatProperty(), CString(L"(10.000)"));
    EXPECT_EQ(summary.GetItem(8)->FormatProperty(), CString(L"0.000"));
}

// Stands in for the pane: showsRow and fails are set by a test, and edits collects the field ids
// in the order their edits were announced.
class FakeFieldsPane : public CTotalsPropOwner {
  public:
    bool ShowsRow() const override { return showsRow; }
    void OnItemEdited(CTotalsProp& item) override {
        // The id is recorded before the throw, so edits counts failed writes as well.
        edits.push_back(item.GetFieldId());
        if (fails) throw std::runtime_error("no memory for the text");
    }
    bool showsRow = false;
    bool fails = false;
    std::vector<std::int32_t> edits;
};

class FieldsPaneItem : public ::testing::Test {
  protected:
    // The item keeps the address of pane_, so it must not outlive the fixture.
    CTotalsProp Item(LONG fieldId, jov::ui::PropValue initial) {
        return CTotalsProp(*catalog_.GetFieldDef(fieldId), std::move(initial), &pane_);
    }
    CFieldCatalog catalog_;
    FakeFieldsPane pane_;
};

// Both gates ask the pane each time, so switching showsRow takes effect on an item that already
// exists.
TEST_F(FieldsPaneItem, NothingOpensOrTypesWithoutARow) {
    CTotalsProp price = Item(rows::kPurchasePrice, 0.0);
    EXPECT_EQ(price.GetName(), CString(L"Purchase @"));
    EXPECT_FALSE(price.OnEdit([] { return CString(L"12"); }));
    EXPECT_FALSE(price.PushChar(L'1'));
    EXPECT_FALSE(price.IsEditPending());
    pane_.showsRow = true;
    EXPECT_TRUE(price.PushChar(L'1'));
}

TEST_F(FieldsPaneItem, ReadOnlyItemsStayClosedButChoicesOpen) {
    pane_.showsRow = true;
    CTotalsProp cost = Item(rows::kCost, 0.0);
    // Cost is neither editable nor one of the choice fields, so the second test in OnEdit refuses
    // it although a row is shown.
    EXPECT_FALSE(cost.OnEdit([] { return CString(L"1"); }));
    CTotalsProp source = Item(rows::kSource, CString());
    ASSERT_FALSE(source.IsAllowEdit());  // the catalogue's source takes no typed text
    source.AddOption(L"YAHOO");
    EXPECT_TRUE(source.OnEdit([] { return CString(L"YAHOO"); }));
    EXPECT_TRUE(source.OnEndEdit());
    EXPECT_EQ(jov::ui::PropValueToText(source.GetValue()), CString(L"YAHOO"));
    EXPECT_EQ(pane_.edits, std::vector<std::int32_t>{rows::kSource});
}

TEST_F(FieldsPaneItem, AFinishedEditIsWrittenOnceAndAFailedWriteIsDropped) {
    pane_.showsRow = true;
    CTotalsProp price = Item(rows::kPurchasePrice, 0.0);
    ASSERT_TRUE(price.OnEdit([] { return CString(L"12.5"); }));
    EXPECT_TRUE(price.IsEditPending());
    EXPECT_TRUE(price.OnEndEdit());
    EXPECT_DOUBLE_EQ(jov::ui::PropValueToDouble(price.GetValue()), 12.5);
    EXPECT_FALSE(price.IsEditPending());
    EXPECT_FALSE(price.OnEndEdit());  // no edit open: nothing written again
    EXPECT_EQ(pane_.edits.size(), 1u);

    pane_.fails = true;
    ASSERT_TRUE(price.OnEdit([] { return CString(L"13"); }));
    // OnEndEdit catches the pane's exception and still returns true; the pending mark was cleared
    // before the call, so the edit is not tried again.
    EXPECT_NO_THROW(EXPECT_TRUE(price.OnEndEdit()));
    EXPECT_FALSE(price.IsEditPending());

    // The row went away while the user typed: nothing is written, the edit stays pending.
    pane_.fails = false;
    ASSERT_TRUE(price.OnEdit([] { return CString(L"14"); }));
    pane_.showsRow = false;
    EXPECT_TRUE(price.OnEndEdit());
    EXPECT_TRUE(price.IsEditPending());
    // The two entries are the edit to 12.5 and the failed one to 13; the edit to 14 was not
    // announced.
    EXPECT_EQ(pane_.edits.size(), 2u);
}

// Without an owner no row is needed, even for a read-only item. OnEndEdit does not read the editor
// back, as the item is neither editable nor has options, so the text 1,234.500 is never parsed.
TEST(SummaryItem, OpensWithoutAnOwnerAndKeepsItsValue) {
    CTotalsProp item(CString(L"Value"), 0.0, CSummaryTotalsList::kValueType);
    item.SetDoubleValue(1234.5);
    EXPECT_TRUE(item.OnEdit([] { return CString(L"1,234.500"); }));
    EXPECT_TRUE(item.PushChar(L'x'));
    EXPECT_TRUE(item.OnEndEdit());
    EXPECT_DOUBLE_EQ(jov::ui::PropValueToDouble(item.GetValue()), 1234.5);
}

}  // namespace
