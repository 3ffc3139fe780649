#include "common/grid/cursor_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>

#include "common/grid/calculator_edit.h"
#include "common/grid/grid_keys.h"
#include "platform/com/ole_date_time.h"
#include "platform/ui/calculator.h"
#include "platform/win/app.h"

namespace {

// A cursor over rows held in memory: symbol (text), close (number), day (date); it applies
// filters and the sort as the local databases do, and records what it was asked.
class FakeCursor : public IGridCursor {
  public:
    struct Record {
        CString symbol;
        double close;
        double day;
    };
    std::vector<Record> table;
    std::vector<Record> result;
    std::vector<CGridColumnFilterInfo> lastFilters;
    std::vector<CGridColDBSortInfo> lastSorts;
    int queries = 0;
    int seeks = 0;
    const Record* current = nullptr;

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override {
        ++queries;
        lastFilters.clear();
        lastSorts.clear();
        for (auto* f : filters) lastFilters.push_back(*f);
        for (auto* s : sorts) lastSorts.push_back(*s);
        result.clear();
        for (const Record& r : table)
            if (std::all_of(filters.begin(), filters.end(), [&](auto* f) { return Passes(*f, r); }))
                result.push_back(r);
        if (!sorts.empty()) {
            const auto* s = sorts.front();
            std::stable_sort(result.begin(), result.end(), [s](const Record& a, const Record& b) {
                const bool less = s->cursorField == 0 ? a.symbol.str() < b.symbol.str() : a.close < b.close;
                const bool more = s->cursorField == 0 ? b.symbol.str() < a.symbol.str() : b.close < a.close;
                return s->ascending ? less : more;
            });
        }
        return true;
    }
    std::int32_t GetRowCount() const override { return static_cast<std::int32_t>(result.size()); }
    bool SeekRow(std::int32_t row) override {
        ++seeks;
        if (row < 0 || row >= GetRowCount()) return false;
        current = &result[static_cast<size_t>(row)];
        return true;
    }
    CString GetText(std::int32_t field) override {
        return field == 0 && current ? current->symbol : CString();
    }
    double GetNumber(std::int32_t field) override {
        if (!current) return 0;
        return field == 1 ? current->close : field == 2 ? current->day : 0;
    }

  private:
    static bool Passes(const CGridColumnFilterInfo& f, const Record& r) {
        if (f.kind == CGridColumnFilterInfo::kTextFilter) {
            std::wstring a = r.symbol.str(), b = f.text.str();
            for (auto& c : a) c = static_cast<wchar_t>(std::towlower(c));
            for (auto& c : b) c = static_cast<wchar_t>(std::towlower(c));
            return f.textMode == CGridColumnFilterInfo::kBeginsWith ? a.rfind(b, 0) == 0
                                                                    : a.find(b) != std::wstring::npos;
        }
        const double v = f.columnIndex == 1 ? r.close : r.day;
        return f.numberMode == CGridColumnFilterInfo::kLess      ? v < f.number
               : f.numberMode == CGridColumnFilterInfo::kGreater ? v > f.number
                                                                 : v == f.number;
    }
};

class RecordingGrid : public CCursorGridCtrl {
  public:
    using CCursorGridCtrl::CCursorGridCtrl;
    void BuildContextMenu() override {
        AppendContextMenuItem(kCopy, L"Copy");
        AppendContextMenuItem(0, L"");
        AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
    }
    std::vector<std::pair<GridMenu, POINT>> shownMenus;
    std::vector<CString> clipboard;
    std::vector<std::pair<std::int32_t, std::int32_t>> changedItems;
    void OnItemChanged(std::int32_t row, std::int32_t column) override {
        changedItems.emplace_back(row, column);
    }
    // The day column's items are date pickers when asked.
    bool datePickers = true;
    void FillVirtualRow(GridRow& row, std::int32_t index) override {
        CCursorGridCtrl::FillVirtualRow(row, index);
        if (row.items.size() > 2) row.items[2].m_nDatePicker = datePickers ? 1 : 0;
    }
    bool editEmptyValues = true;
    bool OnEditEmptyValue(std::int32_t, std::int32_t) override { return editEmptyValues; }
    int popups = 0;
    bool popupHadMenu = false;
    jov::ui::GridFilterEdit popupEdit;

  protected:
    void TrackContextMenu(const GridMenu& menu, POINT at) override { shownMenus.emplace_back(menu, at); }
    bool PutTextOnClipboard(const CString& text) override {
        clipboard.push_back(text);
        return true;
    }
    void ShowFilterPopup(const GridMenu* menu, std::int32_t, const jov::ui::GridFilterEdit& edit) override {
        ++popups;
        popupHadMenu = menu != nullptr;
        popupEdit = edit;
    }
    std::int32_t MeasureText(const CString& text) const override { return 7 * text.GetLength(); }

  public:
    std::int32_t defaultFontHeight = -13;
    std::vector<std::int32_t> appliedFonts;
    std::vector<std::int32_t> headerLines;

  protected:
    std::int32_t GetDefaultFontHeight() const override { return defaultFontHeight; }
    void ApplyFont(std::int32_t height) override { appliedFonts.push_back(height); }
    void ApplyHeaderLines(std::int32_t lines) override { headerLines.push_back(lines); }
    std::int32_t ScaleForDpi(std::int32_t pixels) const override { return pixels * 2; }
};

class GridBaseTest : public ::testing::Test {
  protected:
    GridBaseTest() : grid_(&cursor_) {
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        const double march1 = COleDateTime(2024, 3, 1, 0, 0, 0).m_dt;
        const wchar_t* symbols[] = {L"ABC", L"abd", L"XAB", L"Abz", L"MSFT", L"ZZ", L"IBM"};
        for (int i = 0; i < 7; ++i)
            cursor_.table.push_back({symbols[i], 1000.5 * (i + 1) * (i % 2 ? -1 : 1), march1 - 3 + i});
        auto& layout = grid_.GetLayout();
        layout.AddColumn(L"Symbol", 101, 0, 80, 300900, 0);
        layout.AddColumn(L"Close", 106, 2, 80, 300901, 1);
        layout.AddColumn(L"Day", 110, 0, 80, 300902, 2);
        layout.AddColumn(L"Note", 101, 0, 80, 300903, CGridColumnFilterInfo::kNotFilterable);
        layout.AddColumn(L"Change", 102, 1, 80, 300904, 1);
        grid_.m_bContextMenuEnabled = true;
        grid_.SetupGrid();
        grid_.Requery();
    }
    ~GridBaseTest() override { NumberLocale::ResetUser(); }

    std::vector<CString> Column(std::int32_t column) {
        std::vector<CString> texts;
        for (int row = 0; row < grid_.GetVirtualRowCount(); ++row)
            texts.push_back(grid_.GetCellText(row, column).text);
        return texts;
    }
    void ApplyFilter(std::int32_t column, const std::function<void(CGridColumnFilterInfo&)>& edit) {
        grid_.OnHeaderMenuButtonClick(column);
        edit(grid_.GetEditedFilter());
        grid_.OnCommand(CjovBCGPGridCtrl::kApplyFilter);
    }

    FakeCursor cursor_;
    RecordingGrid grid_;
};

TEST(GridLineColor, IntensityDarkensAboveTenAndLightensBelow) {
    const struct {
        int intensity;
        GridRgb rgb;
    } cases[] = {{10, {229, 233, 238}}, {20, {205, 209, 214}}, {5, {235, 239, 244}},
                 {0, {241, 245, 250}},  {9, {230, 234, 239}},  {250, {1, 1, 1}}};
    for (const auto& c : cases) EXPECT_EQ(GridLineColor(c.intensity), c.rgb) << c.intensity;
    EXPECT_GT(GridLineColor(1).red, GridLineColor(9).red);
}

TEST_F(GridBaseTest, ThemeAppliesOnlyOnceColoursExist) {
    struct Theme : IGridTheme {
        bool has = false;
        int intensity = 20;
        bool HasGridColors() const override { return has; }
        std::int32_t GetLineIntensity() const override { return intensity; }
    } theme;
    grid_.SetTheme(&theme);
    grid_.ApplyColorTheme();
    EXPECT_EQ(grid_.GetLineColor(), (GridRgb{229, 233, 238}));
    theme.has = true;
    grid_.ApplyColorTheme();
    EXPECT_EQ(grid_.GetLineColor(), (GridRgb{205, 209, 214}));
}

TEST_F(GridBaseTest, CopyTakesTheSelectedBlockWithHeaders) {
    grid_.SetSelection({GridRange{2, 1, 4, 3}});
    ASSERT_TRUE(grid_.OnKeyDown('C', true, true));  // Ctrl+Shift+C
    ASSERT_EQ(grid_.clipboard.size(), 1u);
    EXPECT_EQ(grid_.clipboard[0].str(),
              L"Close\tDay\tNote\r\n"
              L"3,001.50\t29-Feb-24\t\r\n"
              L"(4,002.00)\t01-Mar-24\t\r\n"
              L"5,002.50\t02-Mar-24\t");
    grid_.m_bContextMenuEnabled = false;
    grid_.SetSelection({GridRange{0, 0, 0, 0}});
    EXPECT_TRUE(grid_.OnKeyDown('C', true, false));
    EXPECT_EQ(grid_.clipboard.back().str(), L"ABC");
    EXPECT_TRUE(grid_.shownMenus.empty());
}

TEST_F(GridBaseTest, CopyFollowsTheShownOrderAndLeavesOutUnreadableSeparators) {
    NumberLocale::SetUser(NumberLocale{L",", L" ", 3, true});
    FakeCursor cursor = cursor_;
    RecordingGrid grid(&cursor);
    grid.GetLayout().AddColumn(L"Symbol", 101, 0, 80, 1, 0);
    grid.GetLayout().AddColumn(L"Close", 102, 2, 80, 2, 1);
    grid.SetupGrid();
    grid.Requery();
    EXPECT_EQ(grid.GetCellText(6, 1).text.str(), L"7 003,50");
    grid.SetSelection({GridRange{6, 0, 6, 1}});
    grid.CopySelection(false);
    EXPECT_EQ(grid.clipboard.back().str(), L"IBM\t7003,50");
    EXPECT_EQ(grid.GetCellText(6, 1).text.str(), L"7 003,50");
}

TEST_F(GridBaseTest, ContextMenusByKeyboardAndRightClick) {
    grid_.OnSelChanged({GridRange{0, 0, 0, 0}}, true);
    EXPECT_TRUE(grid_.OnKeyDown('M', true, false));
    EXPECT_TRUE(grid_.shownMenus.empty());  // first row: no keyboard menu
    grid_.OnSelChanged({GridRange{1, 0, 1, 0}}, true);
    grid_.OnKeyDown('M', true, false);
    ASSERT_EQ(grid_.shownMenus.size(), 1u);
    EXPECT_EQ(grid_.shownMenus[0].second.x, 50);
    EXPECT_EQ(grid_.shownMenus[0].second.y, 50);
    EXPECT_EQ(grid_.shownMenus[0].first.size(), 3u);
    EXPECT_EQ(grid_.shownMenus[0].first[1].id, 0u);  // separator

    grid_.OnRightButtonDown(GridHit::Nothing, -1, -1, POINT{5, 500});
    EXPECT_EQ(grid_.shownMenus.size(), 1u);
    grid_.OnRightButtonDown(GridHit::SelectAllCorner, -1, -1, POINT{2, 2});
    EXPECT_EQ(grid_.shownMenus.size(), 2u);
    ASSERT_EQ(grid_.GetSelection().size(), 1u);
    EXPECT_EQ(grid_.GetSelection()[0].bottom, 6);
    EXPECT_EQ(grid_.GetSelection()[0].right, 4);
    EXPECT_EQ(grid_.GetContextMenu(), nullptr);
}

TEST_F(GridBaseTest, SortRunsInTheQueryAndReplacesTheOldSort) {
    grid_.OnHeaderMenuButtonClick(1);
    grid_.OnCommand(CjovBCGPGridCtrl::kSortAscending);
    grid_.OnHeaderMenuButtonClick(0);
    grid_.OnCommand(CjovBCGPGridCtrl::kSortDescending);
    ASSERT_EQ(cursor_.lastSorts.size(), 1u);
    EXPECT_EQ(cursor_.lastSorts[0].cursorField, 0);
    EXPECT_EQ(cursor_.lastSorts[0].ascending, 0);
    EXPECT_EQ(grid_.GetSortColumn(), 0);
    EXPECT_EQ(Column(0).front().str(), L"abd");  // the fake compares by character code
    EXPECT_EQ(grid_.GetHeaderMenuButtonImageIndex(0, true), 2);
    EXPECT_EQ(grid_.GetHeaderMenuButtonImageIndex(1, true), 0);

    const int queries = cursor_.queries;
    grid_.OnHeaderMenuButtonClick(3);  // no cursor field
    EXPECT_EQ(grid_.GetCommandState(CjovBCGPGridCtrl::kSortDescending), std::optional<bool>(false));
    grid_.OnCommand(CjovBCGPGridCtrl::kSortDescending);
    EXPECT_EQ(cursor_.queries, queries);
    EXPECT_EQ(grid_.GetSortColumn(), 0);
}

TEST_F(GridBaseTest, HeaderFiltersRunInTheQuery) {
    ApplyFilter(0, [](CGridColumnFilterInfo& f) {
        f.text = L"ab";
        f.textMode = CGridColumnFilterInfo::kBeginsWith;
    });
    EXPECT_EQ(Column(0), (std::vector<CString>{L"ABC", L"abd", L"Abz"}));
    EXPECT_EQ(grid_.GetHeaderMenuButtonImageIndex(0, false), 3);
    EXPECT_EQ(grid_.GetHeaderMenuButtonTooltip(0).str(), L"Filter by Symbol");
    EXPECT_EQ(grid_.GetHeaderMenuButtonDescription(0).str(), L"Filtered by ab");
    EXPECT_EQ(grid_.GetHeaderMenuButtonDescription(1).str(), L"Click to set new filter by this column");
    EXPECT_EQ(grid_.GetCommandState(CjovBCGPGridCtrl::kClearFilter), std::optional<bool>(true));

    ApplyFilter(2, [](CGridColumnFilterInfo& f) {
        f.number = COleDateTime(2024, 3, 1, 0, 0, 0).m_dt;
        f.numberMode = CGridColumnFilterInfo::kLess;
    });
    EXPECT_EQ(Column(0), (std::vector<CString>{L"ABC", L"abd"}));
    EXPECT_EQ(grid_.GetHeaderMenuButtonDescription(2).str(), L"Filtered by Friday, March 01, 2024");

    ApplyFilter(1, [](CGridColumnFilterInfo& f) { f.number = 0; });  // 0 is no filter
    EXPECT_EQ(cursor_.lastFilters.size(), 2u);

    grid_.OnHeaderMenuButtonClick(0);
    grid_.OnCommand(CjovBCGPGridCtrl::kClearFilter);
    ASSERT_EQ(cursor_.lastFilters.size(), 1u);
    EXPECT_EQ(cursor_.lastFilters[0].gridColumn, 2);
    EXPECT_EQ(cursor_.lastFilters[0].columnIndex, 2);
    EXPECT_EQ(grid_.GetVirtualRowCount(), 3);
}

TEST_F(GridBaseTest, OnlyASetFilterSaysThatNoItemMatches) {
    EXPECT_EQ(grid_.GetView().GetEmptyText(), CString()) << "no filter: an empty grid says nothing";
    ApplyFilter(0, [](CGridColumnFilterInfo& f) { f.text = L"nothing like it"; });
    EXPECT_EQ(grid_.GetVirtualRowCount(), 0);
    EXPECT_EQ(grid_.GetView().GetEmptyText(), CString(L"No items match your search."));
    grid_.OnHeaderMenuButtonClick(0);
    grid_.OnCommand(CjovBCGPGridCtrl::kClearFilter);
    EXPECT_EQ(grid_.GetView().GetEmptyText(), CString());
}

TEST_F(GridBaseTest, CancelKeepsTheGridAndReopeningShowsTheUnappliedText) {
    grid_.OnHeaderMenuButtonClick(0);
    grid_.GetEditedFilter().text = L"ms";  // typed, then Cancel: no command
    const int queries = cursor_.queries;
    grid_.OnHeaderMenuButtonClick(0);
    EXPECT_EQ(grid_.GetEditedFilter().text.str(), L"ms");
    EXPECT_EQ(cursor_.queries, queries);
    EXPECT_EQ(grid_.GetVirtualRowCount(), 7);
    grid_.OnHeaderMenuButtonClick(1);  // another column starts from its own filter
    EXPECT_TRUE(grid_.GetEditedFilter().text.IsEmpty());
    EXPECT_EQ(grid_.GetEditedFilter().gridColumn, 1);
}

TEST_F(GridBaseTest, AColumnTheCursorCannotFilterOpensADisabledFilterPage) {
    const struct {
        std::int32_t column;
        bool enabled;
        int kind;
    } cases[] = {
        {3, false, CGridColumnFilterInfo::kTextFilter},  // cursor field -999
        {0, true, CGridColumnFilterInfo::kTextFilter},
        {1, true, CGridColumnFilterInfo::kNumberFilter},
        {2, true, CGridColumnFilterInfo::kWholeNumberFilter},
    };
    for (const auto& c : cases) {
        grid_.OnHeaderMenuButtonClick(c.column);
        EXPECT_EQ(grid_.popupEdit.enabled, c.enabled) << c.column;
        EXPECT_EQ(grid_.popupEdit.kind, c.kind) << c.column;
    }
}

TEST_F(GridBaseTest, HeaderMenuComesFromTheResourceLibraryOrIsReportedMissingOnce) {
    std::vector<CString> status;
    SetGridStatusSink([&](const CString& line) { status.push_back(line); });
    SetGridHeaderMenuLoader(nullptr);
    grid_.OnHeaderMenuButtonClick(0);
    grid_.OnHeaderMenuButtonClick(1);
    EXPECT_EQ(grid_.popups, 2);
    EXPECT_FALSE(grid_.popupHadMenu);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_NE(status[0].str().find(L"libjovXtras.so"), std::wstring::npos);

    SetGridHeaderMenuLoader([] { return std::optional<GridMenu>(GridMenu{{7300, L"&Sort A to Z", true}}); });
    grid_.OnHeaderMenuButtonClick(0);
    EXPECT_TRUE(grid_.popupHadMenu);
    SetGridHeaderMenuLoader(nullptr);
    SetGridStatusSink(nullptr);
}

TEST_F(GridBaseTest, RowHeaderFitsTheRowCount) {
    grid_.FitRowHeaderWidth(99999);
    EXPECT_EQ(grid_.GetRowHeaderWidth(), 7 * 5 + 2 * 6);
    grid_.FitRowHeaderWidth(7);
    EXPECT_EQ(grid_.GetRowHeaderWidth(), 30);
}

TEST_F(GridBaseTest, OnlyShownRowsAreRead) {
    cursor_.seeks = 0;
    for (int row = 0; row < 3; ++row) grid_.GetCellText(row, 0);
    grid_.GetCellText(1, 1);
    EXPECT_EQ(cursor_.seeks, 3);
}

TEST_F(GridBaseTest, AccessibleNamesOfCells) {
    EXPECT_EQ(grid_.GetAccessibleName(500001 + 65536 * 1 + 2).str(), L"Close 3,001.50");
    EXPECT_EQ(grid_.GetAccessibleName(3).str(), L"Row 3");
}

}  // namespace

namespace {

// The column chooser's choices last: a column hidden there stays hidden after a restart, one
// shown again comes back after the others, and a fixed column cannot be hidden.
TEST(GridColumnChooserTest, HiddenColumnsStayHiddenAfterARestart) {
    CWinApp app(L"JOVEng1");
    app.SetRegistryKey(L"Vantrell JOV");
    FakeCursor cursor;
    const auto makeGrid = [&cursor] {
        auto grid = std::make_unique<RecordingGrid>(&cursor);
        grid->m_strLayoutKey = L"CHOOSERTEST";
        auto& layout = grid->GetLayout();
        layout.AddColumn(L"Symbol", 101, 0, 80, 300900, 0);
        layout.AddColumn(L"Close", 106, 2, 80, 300901, 1);
        layout.AddColumn(L"Day", 110, 0, 80, 300902, 2);
        layout.GetColumn(0)->m_bFixed = true;
        grid->SetupGrid();
        return grid;
    };
    const auto shown = [](RecordingGrid& grid) { return grid.GetLayout().GetGrid()->GetShownColumns(); };
    {
        auto grid = makeGrid();
        EXPECT_FALSE(grid->SetColumnShown(0, false)) << "fixed";
        EXPECT_FALSE(grid->SetColumnShown(7, false)) << "no such column";
        EXPECT_TRUE(grid->SetColumnShown(1, false));
        EXPECT_FALSE(grid->IsColumnShown(1));
        EXPECT_EQ(shown(*grid), (std::vector<std::int32_t>{0, 2}));
        EXPECT_FALSE(grid->ShowColumnsChooser()) << "no window to stand beside";
    }
    {
        auto grid = makeGrid();
        EXPECT_EQ(shown(*grid), (std::vector<std::int32_t>{0, 2}));
        EXPECT_TRUE(grid->SetColumnShown(1, true));
        EXPECT_TRUE(grid->SetColumnShown(1, true)) << "already shown";
    }
    auto grid = makeGrid();
    EXPECT_EQ(shown(*grid), (std::vector<std::int32_t>{0, 2, 1}));
}

// A date cell's calendar: F4 opens it on the current date cell, a second request closes it
// unchanged, Today at 14:30 stores the day alone, and other cells have none.
TEST_F(GridBaseTest, DateCellsAreEditedByTheirCalendar) {
    struct Calendar : CjovBCGPCalendarPopup {
        double date = 0;
        std::function<void(double)> answer;
        bool closed = false;
        void Close() override { closed = true; }
    };
    std::vector<std::unique_ptr<Calendar>> calendars;
    grid_.SetCellCalendarFactory(
        [&](double date, POINT, std::function<void(double)> onDate) -> CjovBCGPCalendarPopup* {
            calendars.push_back(std::make_unique<Calendar>());
            calendars.back()->date = date;
            calendars.back()->answer = std::move(onDate);
            return calendars.back().get();
        });
    const double march1 = COleDateTime(2024, 3, 1, 0, 0, 0).m_dt;
    grid_.SetSelection({GridRange{3, 2, 3, 2}});
    EXPECT_TRUE(grid_.OnKeyDown(0x73, false, false));
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_DOUBLE_EQ(calendars[0]->date, march1);
    EXPECT_TRUE(grid_.OpenCellCalendar(3, 2));  // the same cell again: closed, nothing stored
    EXPECT_TRUE(calendars[0]->closed);
    EXPECT_EQ(grid_.GetOpenCellCalendar(), nullptr);
    EXPECT_EQ(calendars.size(), 1u);

    ASSERT_TRUE(grid_.OpenCellCalendar(3, 2));
    ASSERT_EQ(calendars.size(), 2u);
    const double todayAtHalfPastTwo = march1 + 20 + 14.5 / 24;
    calendars[1]->answer(todayAtHalfPastTwo);
    EXPECT_TRUE(calendars[1]->closed);
    EXPECT_EQ(grid_.GetOpenCellCalendar(), nullptr);
    EXPECT_EQ(grid_.GetCellText(3, 2).text.str(), COleDateTime(march1 + 20).Format(L"%d-%b-%y").str());
    EXPECT_EQ(grid_.changedItems, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
    EXPECT_FALSE(grid_.OnCellDatePicked(march1)) << "no calendar open";

    EXPECT_FALSE(grid_.OpenCellCalendar(3, 0)) << "a text cell";
    EXPECT_FALSE(grid_.OpenCellCalendar(99, 2)) << "no such row";
    EXPECT_EQ(calendars.size(), 2u);

    // A date column whose items the grid did not make date pickers has no calendar.
    grid_.datePickers = false;
    grid_.ClearRowCache();
    EXPECT_FALSE(grid_.OnKeyDown(0x73, false, false));
    EXPECT_EQ(calendars.size(), 2u);
}

TEST_F(GridBaseTest, EditingStoresTheTypedTextAndContinuesInTheNextCell) {
    grid_.GetLayout().GetColumn(1)->m_bEditable = true;
    grid_.GetLayout().GetColumn(4)->m_bEditable = true;
    grid_.ClearRowCache();
    EXPECT_FALSE(grid_.BeginInplaceEdit(0, 0, GridBeginEdit::kKey)) << "a column that is not editable";
    std::optional<GridInPlaceEditor> editor = grid_.BeginInplaceEdit(0, 1, GridBeginEdit::kKey);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text.str(), L"1,000.50");
    EXPECT_EQ(editor->selection, GridEditSelection::kSelectAll);
    EXPECT_TRUE(grid_.IsInplaceEditing());

    const std::optional<GridCell> next = grid_.OnEndInplaceEdit(L"(12.5)", GridKey::kEnter, false);
    EXPECT_FALSE(grid_.IsInplaceEditing());
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (GridCell{1, 1}));
    EXPECT_EQ(grid_.GetCellText(0, 1).text.str(), L"(12.50)");
    EXPECT_TRUE(grid_.GetCellText(0, 1).red);
    EXPECT_EQ(grid_.changedItems, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}}));
    EXPECT_EQ(grid_.GetCurrentRow(), 1);

    editor = grid_.BeginInplaceEdit(1, 1, GridBeginEdit::kContinue);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selection, GridEditSelection::kCaretAtEnd);
    EXPECT_FALSE(grid_.OnEndInplaceEdit(L"5", GridKey::kEscape, false)) << "Escape stays";
    EXPECT_EQ(grid_.GetCellText(1, 1).text.str(), L"(2,001.00)") << "Escape leaves the value";
    EXPECT_EQ(grid_.changedItems.size(), 1u);

    ASSERT_TRUE(grid_.BeginInplaceEdit(2, 4, GridBeginEdit::kChar));
    EXPECT_FALSE(grid_.OnEndInplaceEdit(L"3,001.5", GridKey::kRight, false)) << "no column right of the last";
    EXPECT_TRUE(grid_.changedItems.size() == 1u) << "the same value is no change";

    EXPECT_TRUE(grid_.CanEndInplaceEditOnChar(GridKey::kTab));
    EXPECT_FALSE(grid_.CanEndInplaceEditOnChar('A'));
    EXPECT_EQ(grid_.OnInplaceEditKeyDown(GridKey::kLeft, false, 0, 0, 4), GridEditKeyAction::Grid);
    EXPECT_EQ(grid_.OnInplaceEditKeyDown('A', false, 0, 0, 4), GridEditKeyAction::Editor);
}

TEST_F(GridBaseTest, TheCellAfterAnEditFollowsTheShownColumns) {
    grid_.GetLayout().GetGrid()->SetShownColumns({0, 1, 2, 4});  // "Note" hidden
    const struct {
        GridCell from;
        UINT key;
        bool shift;
        std::optional<GridCell> next;
    } cases[] = {
        {{0, 4}, GridKey::kTab, false, GridCell{1, 0}},  // wraps to the next row
        {{1, 0}, GridKey::kTab, true, GridCell{0, 4}},   {{0, 0}, GridKey::kTab, true, std::nullopt},
        {{3, 2}, GridKey::kTab, false, GridCell{3, 4}},  // over the hidden column
        {{3, 2}, GridKey::kUp, false, GridCell{2, 2}},   {{3, 2}, GridKey::kEnter, false, GridCell{4, 2}},
        {{6, 2}, GridKey::kDown, false, std::nullopt},   {{3, 2}, GridKey::kLeft, false, GridCell{3, 1}},
        {{3, 0}, GridKey::kHome, false, std::nullopt},   {{3, 2}, GridKey::kEnd, false, GridCell{3, 4}},
        {{3, 2}, GridKey::kEscape, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid_.NextCellAfterEdit(c.from, c.key, c.shift), c.next)
            << c.from.row << "," << c.from.column << " " << static_cast<int>(c.key);
}

TEST(GridSetupTest, TheLargerFontIsFourUnitsLargerAndHeadersTakeTheirLines) {
    const struct {
        bool larger;
        std::int32_t defaultHeight;
        std::vector<std::int32_t> applied;
    } cases[] = {
        {true, -13, {-17}},  // a character height grows downwards
        {true, 16, {20}},
        {false, -13, {}},
    };
    for (const auto& c : cases) {
        FakeCursor cursor;
        RecordingGrid grid(&cursor);
        grid.GetLayout().AddColumn(L"Symbol", 101, 0, 80, 300900, 0);
        grid.m_bLargerFont = c.larger;
        grid.defaultFontHeight = c.defaultHeight;
        grid.SetupGrid();
        EXPECT_EQ(grid.appliedFonts, c.applied) << c.defaultHeight;
        EXPECT_EQ(grid.headerLines, (std::vector<std::int32_t>{1}));
    }
    FakeCursor cursor;
    RecordingGrid grid(&cursor);
    grid.GetLayout().AddColumn(L"Last\nPrice", 102, 2, 80, 300900, 0);
    grid.m_bExtendedHeader = true;
    grid.GetColumnsInfo().SetHeaderLineCount(2);
    grid.SetupGrid();
    EXPECT_EQ(grid.headerLines, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(grid.GetHeaderHeight(18), 36);
}

TEST_F(GridBaseTest, TheSortCommandOfTheSortedDirectionIsChecked) {
    EXPECT_FALSE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortAscending)) << "no menu column";
    grid_.Sort(1, false, false);
    grid_.OnHeaderMenuButtonClick(1);
    EXPECT_FALSE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortAscending));
    EXPECT_TRUE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortDescending));
    grid_.OnCommand(CjovBCGPGridCtrl::kSortAscending);
    EXPECT_TRUE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortAscending));
    EXPECT_FALSE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortDescending));
    grid_.OnHeaderMenuButtonClick(0);  // another column is not sorted
    EXPECT_FALSE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kSortAscending));
    EXPECT_FALSE(grid_.IsCommandChecked(CjovBCGPGridCtrl::kClearFilter));

    std::vector<CjovBCGPGridItem0*> items;
    std::vector<GridRow*> rows;
    grid_.SetSelection({GridRange{0, 0, 1, 1}});
    grid_.GetSelectedRowItems(items, &rows);
    EXPECT_TRUE(items.empty() && rows.empty()) << "a database grid's rows are the cursor's";
}

// A grid over records held in memory sorts them itself, by one column or, added, by several.
TEST(GridMemorySortTest, RowsSortInMemoryAndSelectedItemsFollowTheShownOrder) {
    class RecordGrid : public CjovBCGPGridCtrl {
      public:
        std::vector<std::pair<CString, double>> records{{L"b", 2}, {L"A", 1}, {L"c", 1}, {L"a", 2}};
        void FillVirtualRow(GridRow& row, std::int32_t index) override {
            row.items[0].m_value = GridCellValue(records[static_cast<size_t>(index)].first);
            row.items[1].m_value = GridCellValue(records[static_cast<size_t>(index)].second);
        }
        std::vector<std::wstring> Shown() {
            std::vector<std::wstring> texts;
            for (int row = 0; row < GetVirtualRowCount(); ++row)
                texts.push_back(GetCellText(row, 0).text.str());
            return texts;
        }
    } grid;
    grid.GetLayout().AddColumn(L"Name", 101, 0, 80, 300900, 0);
    grid.GetLayout().AddColumn(L"Rank", 102, 0, 80, 300901, 1);
    grid.SetupGrid();
    grid.SetVirtualRowCount(4);
    grid.Sort(0, true, false);
    EXPECT_EQ(grid.Shown(), (std::vector<std::wstring>{L"A", L"a", L"b", L"c"}))
        << "texts without regard to case";
    grid.Sort(1, false, false);
    EXPECT_EQ(grid.Shown(), (std::vector<std::wstring>{L"b", L"a", L"A", L"c"}))
        << "a new sort replaces the old";
    grid.Sort(0, true, true);
    EXPECT_EQ(grid.Shown(), (std::vector<std::wstring>{L"a", L"b", L"A", L"c"}))
        << "an added sort orders the ties";
    EXPECT_EQ(grid.GetSortColumn(), 0);

    std::vector<CjovBCGPGridItem0*> items;
    std::vector<GridRow*> rows;
    grid.SetSelection({GridRange{0, 0, 1, 1}});
    grid.GetSelectedRowItems(items, &rows);
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*items[0]->m_value.Text(), CString(L"a"));
    EXPECT_EQ(*items[3]->m_value.Number(), 2.0);
    EXPECT_EQ(&rows[1]->items[0], items[2]);
    grid.SetVirtualRowCount(4);  // new rows come in the source's order
    EXPECT_EQ(grid.Shown().front(), L"b");
}

TEST_F(GridBaseTest, TheNumberFieldReadsAndShowsNumbersInTheUsersSeparators) {
    NumberLocale::SetUser(NumberLocale{L",", L".", 3, true});
    grid_.OnHeaderMenuButtonClick(1);
    jov::ui::GridFilterEdit typed = grid_.popupEdit;
    EXPECT_TRUE(typed.numberText.IsEmpty()) << "no filter: an empty field";
    EXPECT_EQ(typed.decimalSeparator.str(), L",");
    typed.numberText = L"1.234,5";
    typed.comparison = CGridColumnFilterInfo::kGreater;
    grid_.KeepTypedFilter(typed);
    EXPECT_EQ(grid_.GetEditedFilter().number, 1234.5);
    EXPECT_EQ(grid_.GetEditedFilter().numberMode, CGridColumnFilterInfo::kGreater);
    grid_.OnCommand(CjovBCGPGridCtrl::kApplyFilter);
    grid_.OnHeaderMenuButtonClick(1);
    EXPECT_EQ(grid_.popupEdit.numberText.str(), L"1234,5");
}

TEST(CalculatorEditTest, UserCommandsAndTheUsersSeparators) {
    CjovBCGPCalculatorEdit field(NumberLocale{L",", L" ", 3, true});
    field.SetText(L"-1 234,5");
    EXPECT_EQ(field.GetValue(), -1234.5);
    const struct {
        UINT command;
        double before, after;
    } cases[] = {
        {CjovBCGPCalculatorEdit::kSinh, 1, std::sinh(1.0)},
        {CjovBCGPCalculatorEdit::kCosh, 1, std::cosh(1.0)},
        {CjovBCGPCalculatorEdit::kTanh, 1, std::tanh(1.0)},
        {CjovBCGPCalculatorEdit::kAbs, -2.5, 2.5},
        {104, -2.5, -2.5},  // not one of the four: the value stays
    };
    for (const auto& c : cases) {
        field.SetValue(c.before);
        field.OnCalculatorUserCommand(c.command);
        EXPECT_NEAR(field.GetValue(), c.after, 1e-12) << c.command;
    }
    field.SetValue(2.5);
    EXPECT_EQ(field.GetText().str(), L"2,5");
}

TEST(CalculatorTest, KeysBuildNumbersAndRunTheOperations) {
    const struct {
        const wchar_t* keys;
        const wchar_t* display;
    } cases[] = {
        {L"12+3=", L"15"},  {L"2+3*4=", L"20"},  // left to right, as a pocket calculator
        {L"7.5N", L"-7.5"}, {L"1..5", L"1.5"},  {L"123\b\b", L"1"}, {L"9/0=", L"Error"},
        {L"9/0=C", L"0"},   {L"5+=", L"10"},    {L"8-2E1=", L"7"},
    };
    for (const auto& c : cases) {
        jov::ui::CBCGPCalculator calculator;
        for (const wchar_t* key = c.keys; *key; ++key) EXPECT_TRUE(calculator.PressKey(*key));
        EXPECT_EQ(calculator.GetDisplay().str(), c.display) << CString(c.keys).GetString();
    }
    jov::ui::CBCGPCalculator calculator;
    EXPECT_FALSE(calculator.PressKey(L'x'));
    calculator.SetValue(2.5);
    calculator.PressKey(L'*');
    calculator.PressKey(L'2');
    calculator.PressKey(L'=');
    EXPECT_EQ(calculator.GetValue(), 5.0);
}

}  // namespace
