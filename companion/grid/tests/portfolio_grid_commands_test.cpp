// The portfolio grid's context menu, its row clipboard, its four column layouts and the custom
// column headers.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "companion/core/files/grid_element.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/grid/tests/portfolio_grid_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

namespace ids = jov::companion::ids;

// The ids come back in menu order, so comparing them with a list checks the order too. The enabled
// check runs on every item as a side effect: an entry that does not apply has to be absent from
// the menu, not greyed out.
std::vector<UINT> MenuIds(const GridMenu& menu) {
    std::vector<UINT> shown;
    for (const GridMenuItem& item : menu) {
        shown.push_back(item.id);
        EXPECT_TRUE(item.enabled) << item.id;
    }
    return shown;
}

TEST_F(PortfolioGridTest, TheContextMenuOffersWhatTheClickedRowAndTheSelectionAllow) {
    Enter(L"IBM");
    Enter(L"MSFT");
    grid_->ClearSelection();
    grid_->OnRightButtonDown(GridHit::Nothing, -1, -1, POINT{});  // below the rows: no menu
    EXPECT_TRUE(grid_->shownMenus.empty());
    // The click selects the entry row, which cannot be deleted on its own.
    grid_->OnRightButtonDown(GridHit::Cell, 2, 0, POINT{});
    ASSERT_EQ(grid_->shownMenus.size(), 1u);
    // Row 2 is the entry row after IBM and MSFT. Delete (2000) is missing because of it, and paste
    // (3003) because nothing has been copied yet.
    EXPECT_EQ(MenuIds(grid_->shownMenus.back()), (std::vector<UINT>{1000, 1100, 3000, 3001, 3002}));

    grid_->OnRightButtonDown(GridHit::Cell, 1, 3, POINT{});
    EXPECT_EQ(grid_->GetCurrentRow(), 1);
    EXPECT_EQ(grid_->shownMenus.back().at(2).text, CString(L"Delete Row"));
    // The click made the row current and selected it.
    EXPECT_EQ(MenuIds(grid_->shownMenus.back()), (std::vector<UINT>{1000, 1100, 2000, 3000, 3001, 3002}));

    // This copies MSFT's row, selected by the click before, into the owner's clipboard, so the
    // next menu ends with 3003.
    grid_->OnContextCommand(CBCGGridPFolio::kCopySelectedRows);
    grid_->OnRightButtonDown(GridHit::Cell, 0, 0, POINT{});
    EXPECT_EQ(MenuIds(grid_->shownMenus.back()),
              (std::vector<UINT>{1000, 1100, 2000, 3000, 3001, 3002, 3003}));
    EXPECT_EQ(grid_->shownMenus.back().back().text, CString(L"Selected Rows - Paste"));

    // Delete works on the current row, which the last click set to place 0, so IBM goes and MSFT
    // moves up. The entry row is then at place 1.
    grid_->OnContextCommand(CBCGGridPFolio::kDeleteRow);
    EXPECT_EQ(SymbolAt(0), CString(L"MSFT"));

    // Ctrl+M shows the menu of the current row, wherever the last click was.
    grid_->SetCurrentPlace(1);  // the entry row
    grid_->OnKeyDown('M', true, false);
    EXPECT_EQ(grid_->GetCurrentRow(), 1);
    // 2000 is gone again on the entry row, while 3003 stays because deleting a row leaves the
    // clipboard filled.
    EXPECT_EQ(MenuIds(grid_->shownMenus.back()), (std::vector<UINT>{1000, 1100, 3000, 3001, 3002, 3003}));
}

TEST_F(PortfolioGridTest, CutRowsPasteAtTheEndWithTheirFields) {
    Enter(L"IBM");
    Enter(L"Blank Line");
    Enter(L"MSFT");
    Type(0, 1004, L"12.5");
    Type(0, 1024, L"note");
    // Rows 0 and 1, both ends included: the position and the blank line.
    grid_->SetSelection({GridRange{0, 0, 1, 4}});
    grid_->OnContextCommand(CBCGGridPFolio::kCutSelectedRows);
    ASSERT_NE(view_.clipboard, nullptr);
    std::size_t copied = 0;
    // The clipboard document holds one Data child for each row cut, the blank line included, so
    // two are expected.
    for (const pugi::xml_node data : view_.clipboard->document_element().children("Data")) {
        (void)data;
        ++copied;
    }
    EXPECT_EQ(copied, 2u);
    ASSERT_EQ(grid_->GetRowCount(), 2);
    EXPECT_EQ(SymbolAt(0), CString(L"MSFT"));

    // The typing above has set this flag already; cleared here, it shows below whether the paste
    // sets it.
    view_.modified = false;
    grid_->OnContextCommand(CBCGGridPFolio::kPasteRows);
    ASSERT_EQ(grid_->GetRowCount(), 4);
    EXPECT_EQ(SymbolAt(1), CString(L"IBM"));
    EXPECT_EQ(grid_->GetRowInfoAt(2)->kind, ClvAttachedRowInfo::kBlankLine);
    EXPECT_EQ(grid_->GetRowInfoAt(3)->kind, ClvAttachedRowInfo::kEntryRow);
    // The typed 12.5 comes back through the XML document and is shown with three decimals.
    EXPECT_EQ(Text(1, 1004), CString(L"12.500"));
    EXPECT_EQ(Text(1, 1024), CString(L"note"));
    // Pasted rows get keys of their own: the cut ones still wait to be freed under theirs.
    EXPECT_EQ(grid_->GetRowInfoAt(1)->rowKey, kKeyBase + 103);
    EXPECT_TRUE(view_.modified);
    const std::lock_guard lock(view_.gridData.GetRowLock());
    // Five records: the two cut ones, out of the grid but still in the map, MSFT and the two
    // pasted ones. The entry row has none. The typed rows used keys 100 to 102 above the base, so
    // the pasted IBM got 103.
    EXPECT_EQ(view_.gridData.GetRowCount(), 5u);
}

TEST_F(PortfolioGridTest, SharedLayoutsComeFromAndGoToTheSettings) {
    // The column text lists field ids in display order, the width text pairs of field id and
    // width. Slot 1 gets both here, while slot 2 is left empty.
    options_->SetString(ids::kView1Columns, L"X1000,1003,1002");
    options_->SetString(ids::kView1Widths, L"1000;120,1003;0");
    options_->SetString(ids::kView2Columns, L"");
    options_->SetString(ids::kView2Widths, L"");
    MakeGrid();
    const std::vector<std::int32_t> defaults = grid_->GetLayout().GetGrid()->GetShownColumns();

    grid_->SwitchLayout(1);
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetShownColumns(),
              (std::vector<std::int32_t>{ColumnOf(1000), ColumnOf(1003), ColumnOf(1002)}));
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetColumnWidth(ColumnOf(1000)), 120);
    // The stored width 0 for 1003 comes out as 10, so a zero in the setting does not make a shown
    // column invisible.
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetColumnWidth(ColumnOf(1003)), 10);
    // Slot 0 kept the tab's own columns when it was left.
    EXPECT_FALSE(grid_->GetLayout().GetLayoutSlot(0).order.IsEmpty());
    grid_->SwitchLayout(0);
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetShownColumns(), defaults);

    // An empty shared layout leaves the columns as they are; a change there is stored for all tabs.
    grid_->SwitchLayout(2);
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetShownColumns(), defaults);
    grid_->OnColumnMoved(ColumnOf(1003), 1);
    // Only the move counts: making the grid and switching layouts three times told the owner
    // nothing.
    EXPECT_EQ(view_.layoutChanges, 1);
    const CString order = grid_->GetLayout().GetColumnOrderText();
    // The moved column lands at position 1, right behind the fixed symbol, and pushes 1001 back by
    // one. Fifteen characters cover exactly these three ids.
    EXPECT_EQ(order.Left(15), CString(L"X1000,1003,1001"));
    EXPECT_EQ(options_->GetString(ids::kView2Columns), order);
    grid_->OnColumnResized(ColumnOf(1001), 95);
    EXPECT_EQ(view_.layoutChanges, 2);
    EXPECT_NE(options_->GetString(ids::kView2Widths).Find(L"1001;95"), -1);

    // Another tab's grid reads the shared layout.
    TestPortfolioGrid other(*options_, view_, kKeyBase + 100000);
    other.SetupGrid();
    other.SwitchLayout(2);
    EXPECT_EQ(other.GetLayout().GetColumnOrderText(), order);
    options_->SetString(ids::kView1Columns, L"");
    options_->SetString(ids::kView1Widths, L"");
    options_->SetString(ids::kView2Columns, L"");
    options_->SetString(ids::kView2Widths, L"");
}

TEST_F(PortfolioGridTest, TheOwnLayoutOfAGridElementBecomesSlotZero) {
    CPortfolioTab written;
    written.layouts[0] = CPortfolioLayout{L"X1000,1004", L"1004;66"};
    written.rows.push_back(std::make_unique<CCompData>(*options_));
    written.rows.back()->SetSymbol(L"IBM");
    pugi::xml_document file;
    ASSERT_TRUE(WriteGridElement(written, file));
    const pugi::xml_node grid = file.child("Grid");
    grid_->ReadGridElement(grid);
    EXPECT_EQ(SymbolAt(0), CString(L"IBM"));
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetShownColumns(),
              (std::vector<std::int32_t>{ColumnOf(1000), ColumnOf(1004)}));
    EXPECT_EQ(grid_->GetLayout().GetGrid()->GetColumnWidth(ColumnOf(1004)), 66);
    CPortfolioTab tab;
    grid_->StoreLayouts(tab);
    // Storing gives back the text that was read, so a load followed by a save keeps the layout.
    EXPECT_EQ(tab.layouts[0].order, CString(L"X1000,1004"));
    EXPECT_EQ(tab.activeLayout, 0);
}

TEST_F(PortfolioGridTest, CustomHeadersReplaceTheCaptionsUntilCleared) {
    options_->SetString(ids::kHeaderCustomText1, L"Broker");
    grid_->ApplyCustomHeaders();
    EXPECT_EQ(grid_->GetLayout().GetColumn(ColumnOf(1024))->GetCaption(), CString(L"Broker"));
    // 1025 keeps its default caption, because only the setting for 1024 was filled.
    EXPECT_EQ(grid_->GetLayout().GetColumn(ColumnOf(1025))->GetCaption(), CString(L"Custom Value 1"));
    options_->SetString(ids::kHeaderCustomText1, L"");
    grid_->ApplyCustomHeaders();
    EXPECT_EQ(grid_->GetLayout().GetColumn(ColumnOf(1024))->GetCaption(), CString(L"Custom Text 1"));
}

TEST_F(PortfolioGridTest, TheFieldsPaneShowsTheCurrentPosition) {
    Enter(L"IBM");
    Enter(L"Blank Line");
    grid_->SetCurrentPlace(0);
    EXPECT_EQ(view_.fieldsPaneRecords.back(), grid_->GetRowInfoAt(0)->record);
    grid_->SetCurrentPlace(1);
    // A blank line has a record too, but the pane is given null for it, as there are no fields to
    // show.
    EXPECT_EQ(view_.fieldsPaneRecords.back(), nullptr);
}

}  // namespace
