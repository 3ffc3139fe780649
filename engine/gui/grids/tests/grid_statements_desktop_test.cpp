// The quarterly balance sheet shown in a window of its own on a virtual desktop, over a real EODHD
// database, used as a user does: the Currency header's filter button narrows the rows, Ctrl+Shift+C
// puts the selected cells with their captions on the clipboard, and a column widened by dragging
// its header border comes back the next time the grid of that state key opens.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/catalogue/field_catalog.h"
#include "common/grid/number_locale.h"
#include "engine/gui/grids/grid_eodhd_statements.h"
#include "engine/gui/grids/tests/statement_database.h"
#include "engine/gui/tests/desktop_fixture.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

constexpr std::int32_t kCurrency = 29;  // the Currency column's place in the balance sheet

class StatementsDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        jov::test::DesktopFixture<CGuiThread>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        database_ = std::make_unique<jov::grids::test::StatementDatabase>();
    }
    void TearDown() override {
        if (thread_) OnThread([&] { grid_.reset(); });
        jov::test::DesktopFixture<CGuiThread>::TearDown();
        NumberLocale::ResetUser();
    }

    // The balance sheet of AAPL.US in a window of its own, set up as its owner sets it up: state
    // key, InitGrid, then the source and symbol. The window, once it shows the rows.
    unsigned long Show(wchar_t kind, const wchar_t* stateKey, const char* title) {
        CProviderGridServices services;
        services.sourceIdOf = [](const CString& name) { return name == L"EODHD" ? 1031 : -1; };
        services.hasHistoricals = [](const CString& name) { return name == L"EODHD"; };
        services.providerTable = [this](std::int32_t sourceId, const wchar_t* table) {
            return sourceId == 1031 ? database_->Table(table) : nullptr;
        };
        services.catalog = &catalog_;
        bool created = false;
        EXPECT_TRUE(OnThread([&] {
            grid_ = std::make_unique<CGridEODHDBalanceSheet>(kind, std::move(services));
            grid_->m_strLayoutKey = stateKey;
            grid_->InitGrid();
            grid_->SetSourceAndSymbol(L"EODHD", L"AAPL.US");
            created = grid_->CreateView(CString(title), RECT{40, 40, 760, 400});
        }));
        EXPECT_TRUE(created);
        const unsigned long window = desktop_.FindWindow(title, 10s);
        EXPECT_TRUE(WaitOnThread([&] {
            RECT cell{};
            return grid_->GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        return window;
    }
    RECT CellRect(std::int32_t row, std::int32_t column) {
        RECT rect{};
        OnThread([&] { grid_->GetView().GetCellScreenRect(row, column, rect); });
        return rect;
    }
    std::int32_t Rows() {
        std::int32_t rows = -1;
        OnThread([&] { rows = grid_->GetVirtualRowCount(); });
        return rows;
    }
    // Waits (bounded) until the selection the grid was last told of starts at the cell.
    bool SelectionStartsAt(std::int32_t row, std::int32_t column) {
        return WaitOnThread([&] {
            const std::vector<GridRange>& selection = grid_->GetSelection();
            return !selection.empty() && selection.back().top == row && selection.back().left == column;
        });
    }
    void Press(const char* key, int times) {
        for (int n = 0; n < times; ++n) desktop_.PressChord({key});
    }
    // A column's width on the screen: from its left edge to the next column's.
    int ShownWidth(std::int32_t column) { return CellRect(0, column + 1).left - CellRect(0, column).left; }
    std::int32_t StoredWidth(std::int32_t column) {
        std::int32_t width = 0;
        OnThread([&] { width = grid_->GetLayout().GetGrid()->GetColumnWidth(column); });
        return width;
    }

    CFieldCatalog catalog_;
    std::unique_ptr<jov::grids::test::StatementDatabase> database_;
    std::unique_ptr<CGridEODHDBalanceSheet> grid_;
};

TEST_F(StatementsDesktopTest, TheCurrencyFilterNarrowsTheRowsAndCtrlShiftCCopiesThemWithTheirCaptions) {
    const unsigned long window =
        Show(CGridEODHDBalanceSheet::kQuarterly, CGridEODHDBalanceSheet::kQuarterlyStateKey,
             "Balance Sheet (Quarterly)");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Rows(), 3);

    // To the Currency column with the keyboard, which scrolls it into view.
    const RECT first = CellRect(0, 0);
    desktop_.ClickAt((first.left + first.right) / 2, (first.top + first.bottom) / 2, 1);
    ASSERT_TRUE(SelectionStartsAt(0, 0));
    Press("Right", kCurrency);
    ASSERT_TRUE(SelectionStartsAt(0, kCurrency));
    std::this_thread::sleep_for(300ms);  // the scrolled window redrawn

    // The filter button at the right end of the Currency header; "usd" typed and applied.
    const RECT currency = CellRect(0, kCurrency);
    ASSERT_GT(currency.right, currency.left);
    unsigned long popup = 0;
    for (int attempt = 0; attempt < 3 && popup == 0; ++attempt) {
        desktop_.ClickAt(currency.right - 8, currency.top - 6, 1);
        popup = desktop_.FindWindow("Filter", 3s);
    }
    ASSERT_NE(popup, 0u) << "the header's filter button opens the filter page";
    desktop_.PointAt(popup);
    ASSERT_TRUE(desktop_.TypeText("usd"));
    ASSERT_TRUE(WaitOnThread([&] { return grid_->GetEditedFilter().text == L"usd"; }));
    // Past the comparisons to OK, and pressed.
    desktop_.PressChord({"Tab"});
    desktop_.PressChord({"Tab"});
    desktop_.PressChord({"space"});
    EXPECT_TRUE(WaitOnThread([&] { return grid_->GetVirtualRowCount() == 2; })) << Rows();
    EXPECT_TRUE(desktop_.WaitUntilHidden(popup, 5s));
    std::int32_t image = -1;
    ASSERT_TRUE(OnThread([&] { image = grid_->GetHeaderMenuButtonImageIndex(kCurrency, false); }));
    EXPECT_EQ(image, 3) << "the header shows its filter on";

    // The first four columns of both rows selected from the top-left cell, copied with captions.
    desktop_.PointAt(window);
    desktop_.PressChord({"Control_L", "Home"});
    ASSERT_TRUE(SelectionStartsAt(0, 0));
    desktop_.HoldKey("Shift_L");
    Press("Right", 3);
    Press("Down", 1);
    desktop_.ReleaseKey("Shift_L");
    ASSERT_TRUE(WaitOnThread([&] {
        const std::vector<GridRange> rows = grid_->CollectSelectedRows();
        return rows.size() == 2u && rows.back().right == 3;
    }));
    desktop_.PressChord({"Control_L", "Shift_L", "c"});
    const std::string expected =
        "Fiscal Date\tReport Date\tCurrent Cash\tShortterm Investments\r\n"
        "31-Mar-24\t03-May-24\t32,695,000,000\t\r\n"
        "31-Dec-23\t02-Feb-24\t40,760,000,000\t";
    std::optional<std::string> copied;
    EXPECT_TRUE(WaitUntilTrue(
        [&] {
            copied = desktop_.ClipboardText(1s);
            return copied && copied->find("Fiscal Date") != std::string::npos;
        },
        10s));
    ASSERT_TRUE(copied.has_value()) << "no program owns the clipboard";
    EXPECT_EQ(*copied, expected);
}

TEST_F(StatementsDesktopTest, AColumnWidenedByDragReturnsWithItsStateKeyOnly) {
    constexpr std::int32_t kReportDate = 1;
    ASSERT_NE(Show(L'b', CGridEODHDBalanceSheet::kQuarterlyStateKey, "Balance Sheet (Quarterly)"), 0u);
    const RECT before = CellRect(0, kReportDate);
    ASSERT_EQ(ShownWidth(kReportDate), 140);
    // The border at the right of the Report Date header, where the next column begins, dragged
    // 60 pixels to the right.
    const int border = CellRect(0, kReportDate + 1).left - 1;
    const int headerY = before.top - 6;
    for (int attempt = 0; attempt < 3 && StoredWidth(kReportDate) == 140; ++attempt) {
        desktop_.DragFromTo(border, headerY, border + 60, headerY, 1);
        WaitOnThread([&] { return grid_->GetLayout().GetGrid()->GetColumnWidth(kReportDate) != 140; }, 3s);
    }
    const std::int32_t widened = StoredWidth(kReportDate);
    EXPECT_GE(widened, 190);
    EXPECT_LE(widened, 210);
    ASSERT_TRUE(OnThread([&] { grid_.reset(); }));  // the layout is saved as the grid goes

    // The yearly grid keeps its own layout.
    ASSERT_NE(Show(L'B', CGridEODHDBalanceSheet::kYearlyStateKey, "Balance Sheet (Yearly)"), 0u);
    EXPECT_EQ(ShownWidth(kReportDate), 140);
    ASSERT_TRUE(OnThread([&] { grid_.reset(); }));

    ASSERT_NE(Show(L'b', CGridEODHDBalanceSheet::kQuarterlyStateKey, "Balance Sheet (Quarterly) again"), 0u);
    EXPECT_EQ(StoredWidth(kReportDate), widened);
    EXPECT_EQ(ShownWidth(kReportDate), widened);
}

}  // namespace
