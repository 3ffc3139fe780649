// Grids whose columns are not bound to a cursor: their field columns, the four layout slots they
// switch between, captions set and reset, the source pickers of their cells, and the hooks the
// base calls when the user moves or resizes a column and when it sorts in memory.

#include <gtest/gtest.h>

#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "common/grid/grid_base.h"
#include "common/grid/grid_column_layout.h"
#include "common/grid/source_options.h"
#include "tests/support/cstring_print.h"

namespace {

// Wires a column layout to a catalogue and a column model without a window or a cursor. The layout
// is handed the addresses of both and a handler that captures this, so the struct must stay where
// it was built: a copy's layout would still point into the first one. Both stand before the layout
// so that they are destroyed after it. The tests act through the layout and read the outcome from
// the view or from the count of applied layouts.
struct SlotGrid {
    CFieldCatalog catalog;
    CGridColumnModel view;
    CGridColumnLayout layout;
    int applied = 0;

    SlotGrid() {
        layout.SetGrid(&view);
        layout.SetCatalog(&catalog);
        layout.SetLayoutAppliedHandler([this] { ++applied; });
        // The order here fixes the column numbers the tests use: 1000 is column 0, 1003 column 1,
        // 1002 column 2 and 1004 column 3.
        for (const std::int32_t id : {1000, 1003, 1002, 1004}) layout.AddFieldColumn(id, 80);
        layout.CreateColumns(L"");
    }
};

TEST(GridLayoutSlots, FieldColumnsWithoutCursorTakeTheirKindsAlignment) {
    SlotGrid grid;
    const CGridColumnInfo& symbol = *grid.layout.GetColumn(0);
    EXPECT_EQ(symbol.CursorField(), -999);
    EXPECT_FALSE(symbol.m_bHidden || symbol.m_bFixed || symbol.m_bEditable);
    EXPECT_EQ(symbol.GetCaption(), CString(L"Symbol"));
    EXPECT_EQ(symbol.m_nAlignClass, 0);
    EXPECT_EQ(grid.layout.GetColumn(1)->m_nAlignClass, 1);  // a price
    EXPECT_EQ(grid.layout.GetColumn(2)->m_nAlignClass, 2);  // a date
    // The classes do not follow ranges of format numbers: 104 gives 2 between 103 and 105, which
    // both give 0, and 118 gives 1 where 119 gives 0.
    struct Case {
        std::int32_t format;
        std::int32_t alignClass;
    } cases[] = {{101, 0}, {103, 0}, {107, 0}, {111, 0}, {104, 2}, {113, 2}, {105, 0},
                 {115, 0}, {117, 0}, {102, 1}, {106, 1}, {118, 1}, {119, 0}};
    for (const Case& c : cases) EXPECT_EQ(AlignClassForFormat(c.format), c.alignClass) << c.format;
}

TEST(GridLayoutSlots, OnlyTheActiveSlotsTextsRearrangeTheColumns) {
    SlotGrid grid;
    const std::vector<std::int32_t> all = {0, 1, 2, 3};
    // An order text is an X and the ids to show; a widths text holds id;width pairs. Slot 2 is not
    // active yet, so both are stored and nothing moves.
    grid.layout.SetLayoutSlot(2, L"X1000,1004", L"1004;55");
    EXPECT_EQ(grid.view.GetShownColumns(), all);
    EXPECT_EQ(grid.applied, 0);
    EXPECT_EQ(grid.layout.GetLayoutSlot(2).order, CString(L"X1000,1004"));

    ASSERT_TRUE(grid.layout.ActivateLayoutSlot(2));
    // Columns the order text leaves out are hidden: it names 1000 and 1004, so columns 0 and 3
    // remain.
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(grid.view.GetColumnWidth(3), 55);
    EXPECT_EQ(grid.applied, 1);
    // Setting the active slot applies at once, order first, then widths.
    grid.layout.SetLayoutSlot(2, L"X1003,1000", L"1000;0");
    // Column 1 was hidden until now and returns, so an order text replaces the whole set of shown
    // columns.
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{1, 0}));
    // The width of 0 in the text is raised to 10.
    EXPECT_EQ(grid.view.GetColumnWidth(0), 10);
    // Empty texts leave the columns as they are.
    ASSERT_TRUE(grid.layout.ActivateLayoutSlot(0));
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{1, 0}));
    grid.layout.CaptureActiveSlot();
    EXPECT_EQ(grid.layout.GetLayoutSlot(0).order, CString(L"X1003,1000"));
    // Captured widths follow the shown order and leave hidden columns out, so the 55 of column 3
    // is not written.
    EXPECT_EQ(grid.layout.GetLayoutSlot(0).widths, CString(L"1003;80,1000;10"));

    // The slots run from 0 to 3. With a number outside them activating fails, setting is ignored
    // and reading gives empty texts; slot 0 stays active.
    EXPECT_FALSE(grid.layout.ActivateLayoutSlot(4));
    grid.layout.SetLayoutSlot(-1, L"X1004", L"");
    EXPECT_EQ(grid.layout.GetActiveSlot(), 0);
    EXPECT_EQ(grid.layout.GetLayoutSlot(7).order, CString());
}

TEST(GridLayoutSlots, CaptionsSetAndResetToTheCatalogueLabel) {
    SlotGrid grid;
    grid.layout.SetColumnCaption(1003, L"Paid");
    EXPECT_EQ(grid.layout.GetColumn(1)->GetCaption(), CString(L"Paid"));
    grid.layout.ResetColumnCaption(1003);
    EXPECT_EQ(grid.layout.GetColumn(1)->GetCaption(), CString(L"Purchase @"));
    // An id without column changes nothing.
    grid.layout.ResetColumnCaption(4711);
    grid.layout.SetColumnCaption(4711, L"x");
    for (std::int32_t column = 0; column < grid.layout.GetColumnCount(); ++column)
        EXPECT_EQ(grid.layout.GetColumn(column)->GetCaption(),
                  CString(grid.catalog.GetFieldDef(grid.layout.GetColumn(column)->m_nId)->shortLabel));
}

struct NamedSource {
    CString name;
};

TEST(GridLayoutSlots, SourcePickersOfferEverySourceThenTheDefault) {
    const std::vector<NamedSource> sources = {{L"YAHOO"}, {L"IQFEED"}};
    CGridColumnInfo text;
    text.m_nFormat = GridFormat::kText;
    CjovBCGPGridItem0 cell(&text, GridCellValue(CString()));
    // Filling replaces earlier choices, so this one must be missing from the list below.
    cell.AddOption(L"stale");
    FillSourceCellOptions(sources, cell);
    EXPECT_EQ(cell.GetOptions(), (std::vector<CString>{L"YAHOO", L"IQFEED", L"<default>"}));
    EXPECT_TRUE(cell.m_bFixedList);
    EXPECT_TRUE(cell.AllowsEdit());
    // A copy keeps the choices; the original's later changes are its own.
    CjovBCGPGridItem0 copy = cell;
    cell.RemoveAllOptions();
    EXPECT_TRUE(cell.GetOptions().empty());
    EXPECT_EQ(copy.GetOptions().size(), 3u);

    // The column's format decides whether filling makes a cell editable: the text cell above
    // became so, a check box does not.
    CGridColumnInfo check;
    check.m_nFormat = GridFormat::kCheckBox;
    CjovBCGPGridItem0 box(&check, GridCellValue(false));
    FillSourceCellOptions(sources, box);
    EXPECT_FALSE(box.AllowsEdit());
}

// A grid of three rows that keeps row 1 last and records the user's column changes.
class PinnedRowGrid : public CjovBCGPGridCtrl {
  public:
    PinnedRowGrid() {
        GetLayout().AddColumn(L"Name", GridFormat::kText, 0, 80, 1, -1);
        GetLayout().GetColumn(0)->m_bDecorate = true;
        GetLayout().AddColumn(L"Plain", GridFormat::kText, 0, 80, 2, -1);
        SetupGrid();
        SetVirtualRowCount(3);
    }
    void FillVirtualRow(GridRow& row, std::int32_t index) override {
        static const wchar_t* names[] = {L"b", L"z", L"a"};
        row.items[0].m_value = GridCellValue(CString(names[index]));
    }
    int CompareItems(std::int32_t rowA, const GridCellValue& a, std::int32_t rowB, const GridCellValue& b,
                     bool ascending) const override {
        // The pin ignores the direction, since the base does its own reversing from the ascending
        // argument. Two equal rows, or two rows other than 1, go on to the base.
        if ((rowA == 1) != (rowB == 1)) return rowA == 1 ? 1 : -1;
        return CjovBCGPGridCtrl::CompareItems(rowA, a, rowB, b, ascending);
    }
    void DecorateItem(std::int32_t row, CjovBCGPGridItem0& item) override {
        decorated.push_back(row);
        // The image number carries the source row, so a test can read from the drawn item which
        // row was asked for.
        item.m_nImage = row;
    }
    void OnColumnWidthSet(std::int32_t column, std::int32_t width) override {
        widths.push_back({column, width});
    }
    void OnColumnDragEnded() override { ++drags; }

    std::vector<std::int32_t> decorated;
    std::vector<std::pair<std::int32_t, std::int32_t>> widths;
    int drags = 0;
};

TEST(GridHooks, CompareDecorateAndColumnChanges) {
    PinnedRowGrid grid;
    EXPECT_FALSE(grid.IsSorted());
    // Descending comes last because the places checked after the loop depend on it. It is also the
    // pass that proves the pin: without it the order would be z, b, a.
    for (const bool ascending : {true, false}) {
        grid.Sort(0, ascending, false);
        EXPECT_TRUE(grid.IsSorted());
        std::vector<CString> shown;
        for (std::int32_t place = 0; place < 3; ++place) shown.push_back(grid.GetCellText(place, 0).text);
        EXPECT_EQ(shown, ascending ? (std::vector<CString>{L"a", L"b", L"z"})
                                   : (std::vector<CString>{L"b", L"a", L"z"}));
    }
    EXPECT_EQ(grid.RowAtPlace(0), 0);
    EXPECT_EQ(grid.RowAtPlace(1), 2);
    EXPECT_EQ(grid.PlaceOfRow(2), 1);

    // Decoration is asked with the source row, for the columns that ask for it only.
    grid.decorated.clear();
    // Place 1 holds source row 2 after the descending sort, hence image 2. The second column did
    // not set m_bDecorate and keeps -1.
    EXPECT_EQ(grid.GetDrawnItem(1, 0)->m_nImage, 2);
    EXPECT_EQ(grid.GetDrawnItem(1, 1)->m_nImage, -1);
    EXPECT_EQ(grid.decorated, std::vector<std::int32_t>{2});

    grid.OnColumnResized(1, 120);
    EXPECT_EQ(grid.GetLayout().GetGrid()->GetColumnWidth(1), 120);
    EXPECT_EQ(grid.widths, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 120}}));
    grid.OnColumnMoved(1, 0);
    EXPECT_EQ(grid.GetLayout().GetGrid()->GetShownColumns(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(grid.drags, 1);
}

}  // namespace
