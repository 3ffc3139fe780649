// The portfolio grid in a window of its own on a virtual desktop, over a real positions database
// rebuilt from a broker's accounts: each position's "10 Days" cell draws the line of its stored
// closes, rising or falling as they do, and a position with a single close draws nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/gui/grids/grid_portfolio.h"
#include "engine/gui/grids/tests/portfolio_grid_support.h"
#include "engine/gui/tests/desktop_fixture.h"

using namespace std::chrono_literals;

namespace {

using jov::grids::test::kSchwabDay;
using jov::grids::test::PortfolioAccounts;

// The grid draws a chart's line in blue (31, 119, 180) outside the selection; smoothed on the
// way to the screen, its pixels stay clearly bluer than the grey and white of the cells.
bool IsLinePixel(std::uint32_t pixel) {
    const int red = static_cast<int>((pixel >> 16) & 0xff);
    const int blue = static_cast<int>(pixel & 0xff);
    return blue - red > 40;
}

// Where a cell's line pixels lie: how many, and the heights of the leftmost and rightmost ones.
struct LineShape {
    int pixels = 0;
    int leftY = -1;
    int rightY = -1;
};

class PortfolioDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        jov::test::DesktopFixture<CGuiThread>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        accounts_ = std::make_unique<PortfolioAccounts>(*options_);
    }
    void TearDown() override {
        if (thread_) OnThread([&] { grid_.reset(); });
        accounts_.reset();
        jov::test::DesktopFixture<CGuiThread>::TearDown();
    }

    RECT CellRect(std::int32_t row, std::int32_t column) {
        RECT rect{};
        OnThread([&] { grid_->GetView().GetCellScreenRect(row, column, rect); });
        return rect;
    }
    LineShape ShapeIn(const RECT& cell) {
        const int rect[4] = {cell.left, cell.top, cell.right, cell.bottom};
        const std::vector<std::uint32_t> pixels = desktop_.ScreenPixels(rect);
        const int width = cell.right - cell.left;
        LineShape shape;
        int leftX = width, rightX = -1;
        for (size_t n = 0; n < pixels.size(); ++n) {
            if (!IsLinePixel(pixels[n])) continue;
            const int x = static_cast<int>(n) % width;
            const int y = static_cast<int>(n) / width;
            ++shape.pixels;
            if (x < leftX) leftX = x, shape.leftY = y;
            if (x > rightX) rightX = x, shape.rightY = y;
        }
        return shape;
    }

    std::unique_ptr<PortfolioAccounts> accounts_;
    std::unique_ptr<CGridPortfolio> grid_;
};

TEST_F(PortfolioDesktopTest, EachPositionsTenDaysCellDrawsTheLineOfItsClosesAndASingleCloseNone) {
    CAccountList& pending = accounts_->Fill(kSchwabDay);
    std::vector<double> rising, falling;
    for (int n = 0; n < 11; ++n) {
        rising.push_back(100 + n);
        falling.push_back(200 - 3 * n);
    }
    for (const wchar_t* symbol : {L"IBM", L"MSFT", L"ORCL"})
        PortfolioAccounts::AddPosition(pending, L"S1", symbol, 1, 100);
    accounts_->StoreCloses(L"IBM", rising);
    accounts_->StoreCloses(L"MSFT", falling);
    accounts_->StoreCloses(L"ORCL", {150});
    accounts_->Install(kSchwabDay);

    bool created = false;
    ASSERT_TRUE(OnThread([&] {
        grid_ = std::make_unique<CGridPortfolio>(accounts_->Services());
        grid_->m_strLayoutKey = CGridPortfolio::kStateKey;
        grid_->InitGrid();
        created = grid_->CreateView(CString("Positions"), RECT{10, 10, 1010, 330});
    }));
    ASSERT_TRUE(created);
    const unsigned long window = desktop_.FindWindow("Positions", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitOnThread([&] {
        RECT cell{};
        return grid_->GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
    }));
    const std::int32_t tenDays = grid_->ColumnIndex(CGridPortfolio::kTenDays);
    const std::int32_t cash = 4;  // IBM, MSFT, ORCL, {All}, {Cash}, {Positions}

    // To the chart column with the keyboard, which scrolls it into view, and down to a summary
    // row, so that the positions' charts are drawn unselected.
    const RECT first = CellRect(0, 0);
    desktop_.ClickAt((first.left + first.right) / 2, (first.top + first.bottom) / 2, 1);
    ASSERT_TRUE(WaitOnThread([&] { return !grid_->GetSelection().empty(); }));
    for (std::int32_t n = 0; n < tenDays; ++n) desktop_.PressChord({"Right"});
    for (std::int32_t n = 0; n < cash; ++n) desktop_.PressChord({"Down"});
    ASSERT_TRUE(WaitOnThread([&] {
        const std::vector<GridRange>& selection = grid_->GetSelection();
        return !selection.empty() && selection.back().top == cash && selection.back().left == tenDays;
    }));
    std::this_thread::sleep_for(300ms);  // the scrolled window redrawn

    const LineShape up = ShapeIn(CellRect(0, tenDays));
    const LineShape down = ShapeIn(CellRect(1, tenDays));
    const LineShape single = ShapeIn(CellRect(2, tenDays));
    const LineShape summary = ShapeIn(CellRect(3, tenDays));
    desktop_.SaveScreenshot(window,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "portfolio_sparklines.png"));

    EXPECT_GT(up.pixels, 20);
    EXPECT_GT(up.leftY, up.rightY) << "the rising closes end higher";
    EXPECT_GT(down.pixels, 20);
    EXPECT_LT(down.leftY, down.rightY) << "the falling closes end lower";
    EXPECT_EQ(single.pixels, 0);
    EXPECT_EQ(summary.pixels, 0);
}

}  // namespace
