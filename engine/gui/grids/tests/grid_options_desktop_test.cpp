// The option chain of a Tradier database, both sides, in a window of its own on a virtual
// desktop, used as a user does: scrolled sideways with the keyboard, the expiry and strike
// columns keep their place while the others move; the header's filter button opens the filter
// page and a header border dragged widens its column, on a frozen column and on a scrolled one.
// Screenshots for review.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/gui/grids/grid_options.h"
#include "engine/gui/grids/tests/option_chain_database.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using namespace jov::grids::test;

namespace {

constexpr std::int32_t kWidth = 140;      // every chain column's width
constexpr std::int32_t kScrolledTo = 14;  // a call column well to the right of the window

class OptionChainDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        jov::test::DesktopFixture<CGuiThread>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tradier_ = std::make_unique<CEODHDDatabaseTables>(TestDatabasePath("h2_tradier2"), 7, kTradier);
        StoreBrokerChain(*tradier_, L"AAPL", 100);
    }
    void TearDown() override {
        if (thread_) OnThread([&] { grid_.reset(); });
        jov::test::DesktopFixture<CGuiThread>::TearDown();
    }

    // The chain of AAPL with both sides, set up as its owner sets it up: state key, InitGrid, then
    // the source and symbol. The window, once it shows the rows.
    unsigned long Show() {
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) {
                return sourceId == kTradier ? tradier_->Table(table) : nullptr;
            },
            sent_);
        services.sourceIdOf = [](const CString& name) { return name == L"TRADIER" ? kTradier : -1; };
        services.hasHistoricals = [](const CString& name) { return name == L"TRADIER"; };
        bool created = false;
        EXPECT_TRUE(OnThread([&] {
            grid_ = std::make_unique<CGridOptionsAll>(std::move(services), CGridOptionsAll::kAll);
            grid_->m_strLayoutKey = CGridOptionsAll::kTradierAllStateKey;
            grid_->InitGrid();
            grid_->SetSourceAndSymbol(L"TRADIER", L"AAPL");
            created = grid_->CreateView(L"Option Chain", RECT{40, 40, 760, 400});
        }));
        EXPECT_TRUE(created);
        const unsigned long window = desktop_.FindWindow("Option Chain", 10s);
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
    bool SelectionStartsAt(std::int32_t row, std::int32_t column,
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return WaitOnThread(
            [&] {
                const std::vector<GridRange>& selection = grid_->GetSelection();
                return !selection.empty() && selection.back().top == row && selection.back().left == column;
            },
            limit);
    }
    // A click in the middle of a cell, again while the grid does not report it selected (a click
    // may reach a window just shown before it takes input).
    bool ClickCell(std::int32_t row, std::int32_t column) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const RECT cell = CellRect(row, column);
            desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
            if (SelectionStartsAt(row, column, 3s)) return true;
        }
        return false;
    }
    // To the column with the keyboard from the first scrolling column, which scrolls it into view.
    void ScrollTo(std::int32_t column) {
        ASSERT_TRUE(ClickCell(0, CGridOptionsAll::kDaysBeforeExpiry));
        for (std::int32_t n = CGridOptionsAll::kDaysBeforeExpiry; n < column; ++n)
            desktop_.PressChord({"Right"});
        ASSERT_TRUE(SelectionStartsAt(0, column));
        std::this_thread::sleep_for(300ms);  // the scrolled window redrawn
    }
    // The header's filter button at the right end of a column's header pressed; the column whose
    // filter page opened, -1 for none.
    std::int32_t FilterPageColumn(std::int32_t column) {
        const RECT cell = CellRect(0, column);
        unsigned long popup = 0;
        for (int attempt = 0; attempt < 3 && popup == 0; ++attempt) {
            desktop_.ClickAt(cell.right - 8, cell.top - 6, 1);
            popup = desktop_.FindWindow("Filter", 3s);
        }
        if (popup == 0) return -1;
        std::int32_t shown = -1;
        OnThread([&] { shown = grid_->GetMenuColumn(); });
        desktop_.PointAt(popup);
        desktop_.PressChord({"Escape"});
        EXPECT_TRUE(desktop_.WaitUntilHidden(popup, 5s));
        return shown;
    }
    std::int32_t StoredWidth(std::int32_t column) {
        std::int32_t width = 0;
        OnThread([&] { width = grid_->GetLayout().GetGrid()->GetColumnWidth(column); });
        return width;
    }
    // The border at the right of a column's header, where the next shown column begins, dragged
    // 40 pixels to the right; the column's stored width then.
    std::int32_t WidenByDrag(std::int32_t column) {
        const std::int32_t before = StoredWidth(column);
        for (int attempt = 0; attempt < 3 && StoredWidth(column) == before; ++attempt) {
            const RECT next = CellRect(0, column + 1);
            const int border = next.left - 1, headerY = next.top - 6;
            desktop_.DragFromTo(border, headerY, border + 40, headerY, 1);
            WaitOnThread([&] { return grid_->GetLayout().GetGrid()->GetColumnWidth(column) != before; }, 3s);
        }
        return StoredWidth(column);
    }
    void SaveShot(unsigned long window, const char* name) {
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    ProviderTableSets tableSets_;
    CFieldCatalog catalog_;
    std::vector<SentRequest> sent_;
    std::unique_ptr<CEODHDDatabaseTables> tradier_;
    std::unique_ptr<CGridOptionsAll> grid_;
};

TEST_F(OptionChainDesktopTest, TheExpiryAndStrikeKeepTheirPlaceWhileTheOtherColumnsScrollSideways) {
    const unsigned long window = Show();
    ASSERT_NE(window, 0u);
    std::int32_t rows = 0;
    ASSERT_TRUE(OnThread([&] { rows = grid_->GetVirtualRowCount(); }));
    ASSERT_EQ(rows, 60);
    const RECT expiry = CellRect(0, CGridOptionsAll::kOptionDate);
    const RECT strike = CellRect(0, CGridOptionsAll::kStrike);
    const RECT days = CellRect(0, CGridOptionsAll::kDaysBeforeExpiry);
    EXPECT_EQ(strike.left, expiry.left + kWidth);
    EXPECT_EQ(days.left, strike.left + kWidth);
    SaveShot(window, "option_chain.png");

    ScrollTo(kScrolledTo);
    EXPECT_EQ(CellRect(0, CGridOptionsAll::kOptionDate).left, expiry.left);
    EXPECT_EQ(CellRect(0, CGridOptionsAll::kStrike).left, strike.left);
    EXPECT_LT(CellRect(0, CGridOptionsAll::kDaysBeforeExpiry).left, days.left) << "the other columns move";
    const RECT scrolled = CellRect(0, kScrolledTo);
    int frame[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, frame));
    EXPECT_GE(scrolled.left, strike.right) << "the column scrolled to shows beside the frozen ones";
    EXPECT_LE(scrolled.right, frame[2]);
    SaveShot(window, "option_chain_scrolled.png");

    // A click where the strike column stayed lands on the strike.
    EXPECT_TRUE(ClickCell(3, CGridOptionsAll::kStrike));
}

TEST_F(OptionChainDesktopTest, TheFilterButtonAndTheBorderWorkOnAFrozenAndOnAScrolledColumn) {
    const unsigned long window = Show();
    ASSERT_NE(window, 0u);
    ScrollTo(kScrolledTo);

    EXPECT_EQ(FilterPageColumn(CGridOptionsAll::kStrike), CGridOptionsAll::kStrike);
    EXPECT_EQ(FilterPageColumn(kScrolledTo), kScrolledTo);

    // The expiry widened: the strike moves right with it and both stay frozen.
    const RECT strike = CellRect(0, CGridOptionsAll::kStrike);
    const std::int32_t expiryWidth = WidenByDrag(CGridOptionsAll::kOptionDate);
    EXPECT_GE(expiryWidth, kWidth + 35);
    EXPECT_LE(expiryWidth, kWidth + 45);
    EXPECT_EQ(CellRect(0, CGridOptionsAll::kStrike).left, strike.left + expiryWidth - kWidth);

    // The scrolled column left of the one scrolled to, widened by its border.
    const std::int32_t scrolledWidth = WidenByDrag(kScrolledTo - 1);
    EXPECT_GE(scrolledWidth, kWidth + 35);
    EXPECT_LE(scrolledWidth, kWidth + 45);
    EXPECT_EQ(StoredWidth(kScrolledTo), kWidth);
    SaveShot(window, "option_chain_filter_and_widths.png");
}

}  // namespace
