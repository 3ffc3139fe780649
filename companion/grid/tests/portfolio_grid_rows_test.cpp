// The portfolio grid's columns, its entry row, the edits of its rows, sorting, moving and
// deleting rows, and the texts and colours of its cells.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

#include "common/grid/jov_bcgp_prop.h"
#include "common/grid/source_options.h"
#include "companion/core/rows/comp_data.h"
#include "companion/grid/tests/portfolio_grid_test_support.h"
#include "platform/win/messages.h"
#include "tests/support/cstring_print.h"

namespace {

using Kind = ClvAttachedRowInfo::Kind;

TEST_F(PortfolioGridTest, ThirtyDefaultColumnsWithTheSymbolFixedAndFrozen) {
    const std::vector<CString> expected = {
        L"Symbol",       L"Source",        L"Name",           L"Exchange",       L"Purchase Date",
        L"Purchase @",   L"Buy Qty",       L"Buy Fees",       L"Cost",           L"Last Price",
        L"Value",        L"G/(L)",         L"G/(L) %",        L"Alert Low$",     L"Alert High$",
        L"Alert TS%",    L"Trailing Stop", L"Highest Close",  L"Lowest Close",   L"Close",
        L"Sell Date",    L"Sell Price",    L"Sell Fees",      L"Realized Value", L"Sell G/(L)",
        L"Sell G/(L) %", L"Custom Text 1", L"Custom Value 1", L"Short",          L"Type"};
    const std::vector<std::int32_t> shown = grid_->GetLayout().GetGrid()->GetShownColumns();
    std::vector<CString> captions;
    for (const std::int32_t column : shown)
        captions.push_back(grid_->GetLayout().GetColumn(column)->GetCaption());
    EXPECT_EQ(captions, expected);
    EXPECT_GT(grid_->GetLayout().GetColumnCount(), 150);  // the hidden ones wait in the chooser
    EXPECT_EQ(grid_->GetLayout().GetColumn(ColumnOf(1041))->GetCaption(), CString(L"Custom Text 2"));
    EXPECT_FALSE(grid_->IsColumnShown(ColumnOf(1041)));

    const std::int32_t symbol = ColumnOf(1000);
    EXPECT_EQ(shown.front(), symbol);
    EXPECT_TRUE(grid_->GetLayout().GetColumn(symbol)->m_bFixed);
    EXPECT_FALSE(grid_->CanHideColumn(symbol));
    // The symbol column can be neither hidden nor dragged elsewhere, so it stays first, where the
    // one frozen column has to be.
    EXPECT_FALSE(grid_->CanDropColumn(symbol, ColumnOf(1003)));
    EXPECT_EQ(grid_->GetFrozenColumnCount(), 1);
}

TEST_F(PortfolioGridTest, TheEntryRowMakesPositionsBlankLinesAndANewEntryRow) {
    ASSERT_EQ(grid_->GetRowCount(), 1);
    EXPECT_EQ(grid_->GetEntryRow().kind, Kind::kEntryRow);
    GridRow* entry = grid_->GetVirtualRow(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->items.front().GetOptions(), std::vector<CString>{L"Blank Line"});
    EXPECT_FALSE(grid_->CanEditCell(0, ColumnOf(1003)));
    // No value at all, as opposed to false: the entry row has no check state, while a position's
    // box is either on or off.
    EXPECT_FALSE(grid_->GetCheckState(0, ColumnOf(1027)).has_value());

    Enter(L"IBM");
    ASSERT_EQ(grid_->GetRowCount(), 2);
    const ClvAttachedRowInfo* ibm = grid_->GetRowInfoAt(0);
    EXPECT_EQ(ibm->kind, Kind::kPosition);
    // Row keys start at the tab's key base plus 100 and go up by one for each row made, so the
    // next row below gets kKeyBase + 101.
    EXPECT_EQ(ibm->rowKey, kKeyBase + 100);
    EXPECT_EQ(grid_->GetRowInfoAt(1)->kind, Kind::kEntryRow);
    EXPECT_EQ(grid_->GetCurrentRow(), 1);
    {
        // The row lock guards the records. It is a plain mutex, so the block ends before the next
        // grid calls, which would wait forever if they took it again on this thread.
        const std::lock_guard lock(view_.gridData.GetRowLock());
        EXPECT_EQ(view_.gridData.FindRow(ibm->rowKey), ibm->record);
        EXPECT_EQ(ibm->record->GetKind(), CCompData::kPosition);
    }
    EXPECT_EQ(Text(0, 1000), CString(L"IBM"));
    EXPECT_TRUE(grid_->CanEditCell(0, ColumnOf(1003)));
    EXPECT_TRUE(view_.modified);
    EXPECT_EQ(view_.wakeMessages, 1);
    EXPECT_EQ(view_.askedKeyBases, std::vector<DWORD>{kKeyBase});

    // The ticker DD typed in lower case is a position too.
    Enter(L"dd");
    ASSERT_EQ(grid_->GetRowCount(), 3);
    EXPECT_EQ(grid_->GetRowInfoAt(1)->kind, Kind::kPosition);
    EXPECT_EQ(SymbolAt(1).CompareNoCase(L"DD"), 0);
    EXPECT_EQ(grid_->GetRowInfoAt(1)->rowKey, kKeyBase + 101);

    Enter(L"Blank Line");
    ASSERT_EQ(grid_->GetRowCount(), 4);
    EXPECT_EQ(grid_->GetRowInfoAt(2)->kind, Kind::kBlankLine);
    // This runs over the hidden columns too: a blank line shows no text and takes no edit
    // anywhere, not even in its symbol cell.
    for (std::int32_t column = 0; column < grid_->GetLayout().GetColumnCount(); ++column) {
        EXPECT_FALSE(grid_->CanEditCell(2, column)) << column;
        EXPECT_EQ(grid_->GetCellText(2, column).text, CString()) << column;
    }
    EXPECT_EQ(grid_->GetEntryRow().kind, Kind::kEntryRow);
    // The pass asked for by the first edit has not started: no second wake-up is queued.
    EXPECT_EQ(view_.wakeMessages, 1);
    // Clearing the flag plays the data thread starting its pass. The next edit finds it clear and
    // posts a new wake-up, so a burst of edits costs one message per pass: the three entries above
    // made one.
    view_.passPending = false;
    Type(0, 1004, L"5");
    EXPECT_EQ(view_.wakeMessages, 2);
}

TEST_F(PortfolioGridTest, ClearingASymbolDeletesThatRowOnceTheEditIsOver) {
    Enter(L"IBM");
    Enter(L"MSFT");
    // Copied by value, because the row leaves the grid below and its record is still read
    // afterwards.
    const ClvAttachedRowInfo ibm = *grid_->GetRowInfoAt(0);
    ASSERT_TRUE(Type(0, 1000, L""));
    // Enter moved on to MSFT's row; the posted deletion still takes IBM's.
    ASSERT_EQ(grid_->GetPostedMessages().size(), 1u);
    EXPECT_EQ(grid_->GetPostedMessages().front().message, CBCGGridPFolio::kDeleteRowMessage);
    // Still three rows: the deletion is only posted, so the row does not vanish while its own cell
    // is ending the edit.
    EXPECT_EQ(grid_->GetRowCount(), 3);
    grid_->DispatchPostedMessages();
    ASSERT_EQ(grid_->GetRowCount(), 2);
    EXPECT_EQ(SymbolAt(0), CString(L"MSFT"));
    const std::lock_guard lock(view_.gridData.GetRowLock());
    // The record is only marked deleted and stays in the map, which is why the pointer can still
    // be read here.
    EXPECT_TRUE(ibm.record->IsDeleted());
    EXPECT_FALSE(grid_->GetRowInfoAt(0)->record->IsDeleted());
}

// On the desktop nothing but the thread's message loop delivers the deletion; a grid that goes
// first leaves its post behind harmlessly.
TEST_F(PortfolioGridTest, TheThreadsMessageLoopDeliversAClearedSymbolsDeletion) {
    // Empties the thread's queue without blocking: PeekMessage returns false once nothing is left,
    // and the null window handle takes the messages of any window of this thread.
    auto pump = [] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    Enter(L"IBM");
    Enter(L"MSFT");
    ASSERT_TRUE(Type(0, 1000, L""));
    EXPECT_EQ(grid_->GetRowCount(), 3) << "the edit is over before the row goes";
    pump();
    EXPECT_TRUE(grid_->GetPostedMessages().empty());
    ASSERT_EQ(grid_->GetRowCount(), 2);
    EXPECT_EQ(SymbolAt(0), CString(L"MSFT"));

    ASSERT_TRUE(Type(0, 1000, L""));
    // The old grid is destroyed with its deletion still queued. The pump must then neither reach
    // it nor take a row from the new grid, which has just its entry row.
    MakeGrid();
    pump();
    EXPECT_EQ(grid_->GetRowCount(), 1);
}

TEST_F(PortfolioGridTest, ASymbolTypedOverAnotherSwitchesBetweenPositionAndBlankLine) {
    Enter(L"IBM");
    Type(0, 1000, L"Blank Line");
    EXPECT_EQ(grid_->GetRowInfoAt(0)->kind, Kind::kBlankLine);
    EXPECT_FALSE(grid_->CanEditCell(0, ColumnOf(1003)));
    // Even the symbol cell is closed to edits now, so the row cannot be turned back by typing into
    // it.
    EXPECT_FALSE(grid_->CanEditCell(0, ColumnOf(1000)));
    EXPECT_EQ(grid_->GetRowCount(), 2);
}

TEST_F(PortfolioGridTest, SortingEitherWayKeepsTheEntryRowLast) {
    for (const CString symbol : {L"IBM", L"AAPL", L"MSFT"}) Enter(symbol);
    // The quantities, IBM 30, AAPL 10 and MSFT 20, give another order than the symbols do, so a
    // sort by the wrong column would show.
    Type(0, 1004, L"30");
    Type(1, 1004, L"10");
    Type(2, 1004, L"20");
    struct Case {
        std::int32_t fieldId;
        bool ascending;
        std::vector<CString> shown;
    } cases[] = {
        {1000, true, {L"AAPL", L"IBM", L"MSFT", L"<entry>"}},
        {1000, false, {L"MSFT", L"IBM", L"AAPL", L"<entry>"}},
        {1004, true, {L"AAPL", L"MSFT", L"IBM", L"<entry>"}},
        {1004, false, {L"IBM", L"MSFT", L"AAPL", L"<entry>"}},
    };
    for (const Case& c : cases) {
        // Each case sorts what the case before left, and the last one, 1004 descending, stays in
        // force for the row typed after the loop.
        grid_->Sort(ColumnOf(c.fieldId), c.ascending, false);
        std::vector<CString> shown;
        for (std::int32_t place = 0; place < grid_->GetRowCount(); ++place) shown.push_back(SymbolAt(place));
        EXPECT_EQ(shown, c.shown) << c.fieldId << " " << c.ascending;
    }
    // A row typed into a sorted grid takes its sorted place (no quantity: last when descending);
    // the new entry row is last again.
    Enter(L"ZZ");
    std::vector<CString> shown;
    for (std::int32_t place = 0; place < grid_->GetRowCount(); ++place) shown.push_back(SymbolAt(place));
    EXPECT_EQ(shown, (std::vector<CString>{L"IBM", L"MSFT", L"AAPL", L"ZZ", L"<entry>"}));
}

TEST_F(PortfolioGridTest, MovingRowsUpAndDown) {
    for (const CString symbol : {L"A", L"B", L"C"}) Enter(symbol);
    using D = CBCGGridPFolio::Direction;
    // Places 0 to 2 are A, B and C. C, just above the entry row, cannot go down, and the entry row
    // at place 3 moves neither way.
    struct Case {
        std::int32_t place;
        bool up;
        bool down;
    } cases[] = {{0, false, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        grid_->SetCurrentPlace(c.place);
        EXPECT_EQ(grid_->CanMoveRow(D::kUp), c.up) << c.place;
        EXPECT_EQ(grid_->CanMoveRow(D::kDown), c.down) << c.place;
    }
    grid_->SetCurrentPlace(2, 3);
    grid_->MoveRow(D::kUp);
    EXPECT_EQ(SymbolAt(1), CString(L"C"));
    EXPECT_EQ(SymbolAt(2), CString(L"B"));
    // The moved row stays current and its selected column 3 goes along, so a repeated move acts on
    // the same row.
    EXPECT_EQ(grid_->GetCurrentRow(), 1);
    EXPECT_EQ(grid_->GetSelection().back().left, 3);
    grid_->MoveRow(D::kDown);
    EXPECT_EQ(SymbolAt(2), CString(L"C"));

    // Once a sort decides the order, moving by hand is refused for all three rows.
    grid_->Sort(ColumnOf(1000), true, false);
    for (std::int32_t place = 0; place < 3; ++place) {
        grid_->SetCurrentPlace(place);
        EXPECT_FALSE(grid_->CanMoveRow(D::kUp));
        EXPECT_FALSE(grid_->CanMoveRow(D::kDown));
    }
}

TEST_F(PortfolioGridTest, DeletingTheCurrentAndTheSelectedRowsKeepsTheEntryRow) {
    for (const CString symbol : {L"A", L"B", L"C", L"D"}) Enter(symbol);
    // Fetched now, since the grid has no row info for B once it is deleted; the record itself
    // outlives the row.
    const CCompData* b = grid_->GetRowInfoAt(1)->record;
    grid_->SetCurrentPlace(1);
    grid_->DeleteCurrentRow();
    EXPECT_EQ(grid_->GetRowCount(), 4);
    // The pane must not hold on to a record that is going to be freed, so it is given null.
    EXPECT_EQ(view_.fieldsPaneRecords.back(), nullptr);
    grid_->SetCurrentPlace(3);  // the entry row stays
    grid_->DeleteCurrentRow();
    EXPECT_EQ(grid_->GetRowCount(), 4);

    grid_->SetSelection({GridRange{1, 0, 3, 2}});  // C, D and the entry row
    // The entry row lies in the range but is skipped: C and D go, leaving A and the entry row.
    grid_->DeleteSelectedRows();
    ASSERT_EQ(grid_->GetRowCount(), 2);
    EXPECT_EQ(SymbolAt(0), CString(L"A"));
    EXPECT_EQ(grid_->GetRowInfoAt(1)->kind, Kind::kEntryRow);
    const std::lock_guard lock(view_.gridData.GetRowLock());
    EXPECT_TRUE(b->IsDeleted());
    std::size_t deleted = 0;
    view_.gridData.ForEachRow([&deleted](DWORD, const CCompData& row) { deleted += row.IsDeleted(); });
    EXPECT_EQ(deleted, 3u);
}

TEST_F(PortfolioGridTest, CellTextsOfQuantityCostAndGain) {
    Enter(L"IBM");
    Type(0, 1004, L"12");
    // A whole quantity is shown without decimals, a fractional one with three: 12 stays 12, 12.5
    // becomes 12.500.
    EXPECT_EQ(Text(0, 1004), CString(L"12"));
    Type(0, 1004, L"12.5");
    EXPECT_EQ(Text(0, 1004), CString(L"12.500"));
    // No purchase price was typed. Field 1006 shows nothing for that, whereas 1008 shows a zero
    // amount.
    EXPECT_EQ(Text(0, 1006), CString());
    EXPECT_EQ(Text(0, 1008), CString(L"0.00"));
}

TEST_F(PortfolioGridTest, ASoldRowIsDrawnOnItsOwnBackground) {
    Enter(L"IBM");
    Enter(L"MSFT");
    {
        const std::lock_guard lock(view_.gridData.GetRowLock());
        // A number in field 1010 is what makes the row count as sold. It goes straight into the
        // record, so no editor takes part.
        grid_->GetRowInfoAt(0)->record->SetFieldNumber(1010, 45000);
    }
    // This looks at another column than the one written, as the colour belongs to the whole row.
    const CjovBCGPGridItem0* sold = grid_->GetDrawnItem(0, ColumnOf(1003));
    ASSERT_NE(sold, nullptr);
    ASSERT_TRUE(sold->m_background.has_value());
    EXPECT_EQ(*sold->m_background, (GridRgb{229, 234, 249}));
    EXPECT_FALSE(grid_->GetDrawnItem(1, ColumnOf(1003))->m_background.has_value());
    EXPECT_FALSE(grid_->GetDrawnItem(2, ColumnOf(1003))->m_background.has_value());
}

TEST_F(PortfolioGridTest, SourceCellsOfferEverySourceThenTheDefault) {
    Enter(L"IBM");
    struct Case {
        std::int32_t fieldId;
        const CSourceList& sources;
    } cases[] = {{1001, options_->GetRealtimeSourceList()}, {1023, options_->GetHistoricSourceList()}};
    for (const Case& c : cases) {
        std::vector<CString> expected;
        for (const auto& entry : c.sources) expected.push_back(entry.name);
        // Without this check an empty source list would pass, with the default entry as the only
        // choice on both sides.
        ASSERT_FALSE(expected.empty());
        expected.push_back(L"<default>");
        const CjovBCGPGridItem0& cell =
            grid_->GetVirtualRow(0)->items[static_cast<size_t>(ColumnOf(c.fieldId))];
        EXPECT_EQ(cell.GetOptions(), expected) << c.fieldId;
        EXPECT_TRUE(cell.m_bFixedList);
        EXPECT_TRUE(grid_->CanEditCell(0, ColumnOf(c.fieldId)));
        // The cell's editor drops the same list down and takes no typed text.
        const std::optional<GridInPlaceEditor> editor =
            grid_->BeginInplaceEdit(0, ColumnOf(c.fieldId), GridBeginEdit::kKey);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->choices, expected);
        EXPECT_TRUE(editor->fixedList);
        grid_->OnEndInplaceEdit(editor->text, GridKey::kEscape, false);

        // The panes' source items offer the same choices.
        CjovBCGPProp item(L"Source", jov::ui::PropValue(CString()), 10, 0);
        // Both settings are the opposite of what the fill must leave: it has to replace the stale
        // choice instead of adding to it, and to turn free typing off.
        item.AllowEdit(true);
        item.AddOption(L"stale");
        FillSourcePropertyOptions(c.sources, item);
        EXPECT_EQ(item.GetOptions(), expected);
        EXPECT_FALSE(item.IsAllowEdit());
    }
    const CjovBCGPGridItem0& type = grid_->GetVirtualRow(0)->items[static_cast<size_t>(ColumnOf(1033))];
    EXPECT_EQ(type.GetOptions(), (std::vector<CString>{L"Stock", L"Option - Call", L"Option - Put"}));
    // Choosing "<default>" leaves the row on the default source.
    Type(0, 1001, L"<default>");
    // The default choice comes back as no source at all, so the cell shows an empty text and not
    // the words chosen.
    EXPECT_EQ(Text(0, 1001), CString());
}

TEST_F(PortfolioGridTest, TheShortCheckBoxTogglesTheRecord) {
    Enter(L"IBM");
    EXPECT_TRUE(grid_->ToggleCheckBox(0, ColumnOf(1027), true));
    {
        const std::lock_guard lock(view_.gridData.GetRowLock());
        EXPECT_TRUE(grid_->GetRowInfoAt(0)->record->IsShort());
    }
    EXPECT_EQ(grid_->GetCheckState(0, ColumnOf(1027)), std::optional<bool>(true));
}

}  // namespace
