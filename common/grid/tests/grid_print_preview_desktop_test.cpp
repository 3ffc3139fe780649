// The print preview of a grid on a virtual desktop: the pages it shows are the pages the grid's
// layout counts for the preview's device, its caption names the page shown, the page setup of
// the process reaches later previews, and without a display nothing prints.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/grid/grid_base.h"
#include "common/grid/grid_printout.h"
#include "platform/ui/print_job.h"
#include "tests/support/desktop/toolkit_thread.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::ToolkitThread;
using jov::ui::PrintJob;
using jov::ui::PrintPreview;

namespace {

// Symbols and a change each, 200 rows unless told.
class SymbolGrid : public CjovBCGPGridCtrl {
  public:
    // The columns are added before SetupGrid and the row count is set after it. The title becomes
    // the first part of the preview's caption.
    explicit SymbolGrid(std::int32_t rows) {
        GetLayout().AddColumn(L"Symbol", 101, 0, 90, 300900, 0);
        GetLayout().AddColumn(L"Last", 102, 2, 70, 300901, 1);
        GetLayout().AddColumn(L"Change", 106, 2, 70, 300902, 2);
        SetupGrid();
        SetVirtualRowCount(rows);
        GetPrintout().SetTitle(L"Portfolio 1");
    }
    void FillVirtualRow(GridRow& row, std::int32_t index) override {
        CString symbol;
        symbol.Format(L"SYM%03d", index);
        row.items[0].m_value = GridCellValue(symbol);
        row.items[1].m_value = GridCellValue(100.0 + index);
        // Every third row, starting with row 0, takes the factor -0.25: row 3 gives -0.75 and row
        // 4 gives 2.0.
        row.items[2].m_value = GridCellValue(index % 3 ? 0.5 * index : -0.25 * index);
    }
};

// Uses no fixture, so no toolkit thread is started for it. It stands before the desktop suite, and
// googletest runs suites in the order they are defined unless told to shuffle.
TEST(GridPrintHeadlessTest, WithoutADisplayNothingPrintsOrPreviews) {
    SymbolGrid grid(5);
    EXPECT_FALSE(PrintJob::Print(grid.GetPrintout()));
    EXPECT_FALSE(PrintJob::QuickPrint(grid.GetPrintout()));
    EXPECT_FALSE(PrintJob::PrinterSetup());
    jov::ui::PrintPageSetup setup;
    EXPECT_FALSE(PrintJob::GetPageSetup(setup));
    PrintPreview preview;
    EXPECT_FALSE(preview.Open(grid.GetPrintout()));
    EXPECT_FALSE(preview.IsOpen());
    EXPECT_EQ(preview.GetPageCount(), 0);
    // The caption is built by a static function and can be checked without a window.
    EXPECT_EQ(PrintPreview::CaptionFor(L"Portfolio 1", 2, 5), CString(L"Portfolio 1 - Page 2 of 5"));
}

// One desktop and one toolkit for the suite: the toolkit does not start again on a new display
// once the display it first ran on has gone.
class GridPrintPreviewDesktopTest : public ::testing::Test {
  protected:
    // The desktop comes first because the toolkit needs its display. If it cannot start, toolkit_
    // stays null and SetUp skips the tests with the desktop's reason.
    static void SetUpTestSuite() {
        desktop_ = new jov::test::VirtualDesktop;
        if (!desktop_->StartWithWindowManager()) return;
        toolkit_ = new ToolkitThread;
    }
    static void TearDownTestSuite() {
        // The reverse of the start: the toolkit ends while its display still exists.
        delete toolkit_;
        toolkit_ = nullptr;
        delete desktop_;
        desktop_ = nullptr;
    }
    void SetUp() override {
        if (!toolkit_) GTEST_SKIP() << desktop_->Failure();
        ASSERT_TRUE(toolkit_->Running());
    }
    void TearDown() override {
        // TearDown also runs after a skip, when there is no toolkit, hence the null check. Closing
        // here covers a test that stopped at a failed assertion or left its preview open.
        if (toolkit_ && toolkit_->Running()) toolkit_->Run([&] { preview_.Close(); });
    }
    // Opens the preview and reads what it shows; the layout's count for the preview's device.
    void OpenPreview(int& shownPages, int& layoutPages, SIZE& printable, std::string& caption) {
        // The preview is touched on the toolkit's thread, and its results are copied out through
        // the references. A failed ASSERT inside leaves the lambda but not the test, so the caller
        // goes on with the values it passed in.
        toolkit_->Run([&] {
            ASSERT_TRUE(preview_.Open(grid_.GetPrintout()));
            shownPages = preview_.GetPageCount();
            SIZE dpi{};
            ASSERT_TRUE(preview_.GetDeviceMetrics(printable, dpi));
            // The same grid laid out headless for that device.
            CGridPrintLayout layout;
            layout.Prepare(grid_.CollectPrintContent(),
                           GridPrintMetrics::ForDevice(printable, dpi, grid_.GetPrintout().GetPageMargins()));
            layoutPages = layout.GetPageCount();
            caption = preview_.GetCaption().ToUtf8();
        });
    }

    static inline jov::test::VirtualDesktop* desktop_ = nullptr;
    static inline ToolkitThread* toolkit_ = nullptr;
    // The grid stands before the preview so that it is destroyed after it: the preview was opened
    // on the grid's printout.
    SymbolGrid grid_{200};
    PrintPreview preview_;
};

TEST_F(GridPrintPreviewDesktopTest, ThePreviewShowsThePagesTheLayoutCounts) {
    int shown = 0, counted = 0;
    SIZE printable{};
    std::string caption;
    OpenPreview(shown, counted, printable, caption);
    // More than one page is also what lets the test turn to page 2 further down.
    EXPECT_GT(counted, 1) << "200 rows take more than one page";
    EXPECT_EQ(shown, counted) << "printable " << printable.cx << " x " << printable.cy;
    const std::string expected = "Portfolio 1 - Page 1 of " + std::to_string(counted);
    EXPECT_EQ(caption, expected);
    // The window is found by its title, which changes when a page is turned. The handle is kept so
    // that the wait for its closing does not depend on the title.
    const unsigned long window = desktop_->FindWindow(expected, 5s);
    ASSERT_NE(window, 0u) << "the preview's window on the desktop";
    std::this_thread::sleep_for(500ms);  // the first page drawn
    EXPECT_TRUE(desktop_->SaveScreenshot(
        window, jov::test::ReviewShotPath(jov::test::TestHome(), "grid_print_preview.png")));

    std::string turned;
    toolkit_->Run([&] {
        EXPECT_TRUE(preview_.ShowPage(2));
        EXPECT_EQ(preview_.GetCurrentPage(), 2);
        turned = preview_.GetCaption().ToUtf8();
    });
    EXPECT_EQ(turned, "Portfolio 1 - Page 2 of " + std::to_string(counted));
    toolkit_->Run([&] { preview_.Close(); });
    EXPECT_TRUE(desktop_->WaitUntilHidden(window, 5s));
    toolkit_->Run([&] { EXPECT_FALSE(preview_.IsOpen()); });
}

TEST_F(GridPrintPreviewDesktopTest, ThePageSetupHoldsForLaterPreviews) {
    int portraitPages = 0, counted = 0;
    SIZE portrait{};
    std::string caption;
    OpenPreview(portraitPages, counted, portrait, caption);
    toolkit_->Run([&] { preview_.Close(); });

    // The current setup is read, changed and written back, so that fields the test does not name
    // keep their values.
    jov::ui::PrintPageSetup setup;
    toolkit_->Run([&] {
        ASSERT_TRUE(PrintJob::GetPageSetup(setup));
        setup.landscape = true;
        setup.marginsMm = RECT{20, 20, 20, 20};
        // The setup belongs to the process and not to a preview, so it outlasts this test: a
        // preview opened afterwards is landscape with 20 mm margins until the setup is changed
        // again.
        ASSERT_TRUE(PrintJob::SetPageSetup(setup));
    });
    int landscapePages = 0;
    SIZE landscape{};
    OpenPreview(landscapePages, counted, landscape, caption);
    EXPECT_EQ(landscapePages, counted);
    // Turning the page makes its width larger than its height, and the lower height is what raises
    // the page count below.
    EXPECT_GT(landscape.cx, landscape.cy) << "turned";
    EXPECT_LT(landscape.cx, portrait.cy) << "less the margins";
    EXPECT_GT(landscapePages, portraitPages) << "fewer rows on a landscape page";
    toolkit_->Run([&] {
        jov::ui::PrintPageSetup kept;
        ASSERT_TRUE(PrintJob::GetPageSetup(kept));
        EXPECT_TRUE(kept.landscape);
        EXPECT_EQ(kept.marginsMm, (RECT{20, 20, 20, 20}));
    });
}

}  // namespace
