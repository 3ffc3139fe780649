// The windows that show the engine's own state, without a display, in the hidden frame's slots:
// the statistics windows, the dashboard, the FX data view and the XH viewer, opened by the
// frame's commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/floating_jovxh_viewer.h"
#include "engine/gui/localviews/floating_statistics.h"
#include "engine/gui/providerviews/floating_dashboard.h"
#include "engine/gui/providerviews/floating_fx_data.h"
#include "engine/gui/providerviews/floating_statistics2.h"
#include "engine/gui/window_roles.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/ui/floating_cascade.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"

namespace {

class BoardWindowsTest : public ::testing::Test {
  protected:
    BoardWindowsTest() : app_(L"JOVEng1") {
        app_.SetRegistryKey(L"Vantrell JOV");
        SetGlobalOptions(&options_);
    }
    ~BoardWindowsTest() override { SetGlobalOptions(nullptr); }
    static void Open(CjovBCGPDockingControlBar& window, const wchar_t* caption) {
        const RECT rect{100, 100, 600, 450};
        ASSERT_TRUE(window.CreateFloating(caption, nullptr, 0, rect, CString()));
    }
    static std::vector<UINT> Buttons(CjovBCGPDockingControlBar& window) {
        std::vector<UINT> ids;
        for (const auto& button : window.GetToolBar().GetButtons()) ids.push_back(button.commandId);
        return ids;
    }

    CWinApp app_;
    CGlobalOptions options_;
};

TEST_F(BoardWindowsTest, WithYahooTheWorkerBoardIsTheOneTabYahoo) {
    options_.GetRealtimeSourceList().AddSource(L"YAHOO", L"Yahoo", L"Y", 9, 0);
    options_.GetWorkerStatus()[3].active = false;
    CFloatingStatistics2 window;
    Open(window, L"JOV Statistics2 View");
    ASSERT_EQ(window.GetTabWindow().GetTabsNum(), 1);
    EXPECT_EQ(window.GetTabWindow().GetTabLabel(0), CString(L"Yahoo"));
    EXPECT_EQ(window.GetTabWindow().GetActiveTab(), 0);
    ASSERT_EQ(window.GetStatusGrids().size(), 1u);
    CGridStatistics2& grid = *window.GetStatusGrids()[0];
    EXPECT_EQ(grid.GetVirtualRowCount(), 11);
    EXPECT_EQ(grid.GetCellText(0, 1), CString(L"Historic"));
    EXPECT_EQ(grid.GetCellText(3, 0), CString(L"Not Active"));
    EXPECT_EQ(Buttons(window), (std::vector<UINT>{32865, 32866, 32911}));
}

TEST_F(BoardWindowsTest, WithoutYahooTheTabWindowStaysEmptyEvenWhenYahooComesLater) {
    options_.GetRealtimeSourceList().AddSource(L"IQFEED", L"IQFeed", L"Q", 2, 0);
    CFloatingStatistics2 window;
    Open(window, L"JOV Statistics2 View");
    options_.GetRealtimeSourceList().AddSource(L"YAHOO", L"Yahoo", L"Y", 9, 0);
    window.ShowWindow(SW_SHOW);
    EXPECT_EQ(window.GetTabWindow().GetTabsNum(), 0);
    EXPECT_TRUE(window.GetStatusGrids().empty());
}

TEST_F(BoardWindowsTest, DashboardAndFxDataShowTheSameRowsOnlyTheDashboardFollowsTheTimer) {
    auto add = [this](int id, int count, const wchar_t* name) {
        options_.AddDashboardSource(
            std::make_unique<CDashBoardSourceInfo>(CDashBoardSourceInfo{id, count, name}));
    };
    add(1001, 1, L"YAHOO");
    add(1004, 12, L"EODHD");
    CFloatingDashboard dashboard;
    CFloatingFxData fxData;
    Open(dashboard, L"JOV Dashboard");
    Open(fxData, L"JOV2 FX Data View");
    for (CSymbolCountsWindow* window :
         {static_cast<CSymbolCountsWindow*>(&dashboard), static_cast<CSymbolCountsWindow*>(&fxData)}) {
        ASSERT_EQ(window->GetTabWindow().GetTabsNum(), 1);
        EXPECT_EQ(window->GetTabWindow().GetTabLabel(0), CString(L"Dashboard"));
        EXPECT_EQ(Buttons(*window), (std::vector<UINT>{32865, 32866, 32911}));
        ASSERT_NE(window->GetActiveGrid(), nullptr);
    }
    CGridDashboard& shown = *dashboard.GetActiveGrid();
    CGridDashboard& copy = *fxData.GetActiveGrid();
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(shown.GetCellText(row, column), copy.GetCellText(row, column)) << row << "," << column;
    EXPECT_EQ(shown.GetCellText(1, 1), CString(L"12"));

    // The historical thread lists a third source: the dashboard takes it at the next tick, the
    // FX data view only once its cached rows are dropped.
    add(1007, 5, L"STOCKWATCH");
    EXPECT_EQ(dynamic_cast<ITimedRefresh*>(static_cast<CjovBCGPDockingControlBar*>(&fxData)), nullptr);
    dashboard.RefreshEverySecond();
    EXPECT_EQ(shown.GetCellText(2, 0), CString(L"STOCKWATCH"));
    EXPECT_EQ(copy.GetCellText(2, 0), CString());
    copy.DropCachedRows();
    EXPECT_EQ(copy.GetCellText(2, 1), CString(L"5"));
}

// The frame with the windows it builds itself, opened by its commands.
class BoardOpenersTest : public BoardWindowsTest {
  protected:
    BoardOpenersTest() {
        frame_ = new CHiddenFrame(nullptr);
        EXPECT_TRUE(frame_->LoadFrame());
    }
    ~BoardOpenersTest() override {
        if (frame_) frame_->SendMessage(WM_CLOSE);
    }
    void Command(UINT id) { frame_->SendMessage(WM_COMMAND, id, 0); }
    CjovBCGPDockingControlBar& Window(FloatingSlot slot) { return *frame_->GetFloatingWindow(slot); }
    bool Shown(FloatingSlot slot) {
        CjovBCGPDockingControlBar* window = frame_->GetFloatingWindow(slot);
        return window && window->m_hWnd && window->GetMiniFrame().IsVisible();
    }

    CHiddenFrame* frame_ = nullptr;
};

TEST_F(BoardOpenersTest, TheFrameHoldsEachWindowInItsSlot) {
    EXPECT_NE(dynamic_cast<CFloatingStatistics*>(&Window(FloatingSlot::Statistics)), nullptr);
    EXPECT_NE(dynamic_cast<CFloatingStatistics2*>(&Window(FloatingSlot::Statistics2)), nullptr);
    EXPECT_NE(dynamic_cast<CFloatingDashboard*>(&Window(FloatingSlot::Dashboard)), nullptr);
    EXPECT_NE(dynamic_cast<CFloatingFxData*>(&Window(FloatingSlot::FxData)), nullptr);
    EXPECT_NE(dynamic_cast<CFloatingJOVXHViewer*>(&Window(FloatingSlot::JOVXHViewer)), nullptr);
    for (FloatingSlot slot : {FloatingSlot::Statistics, FloatingSlot::Statistics2, FloatingSlot::Dashboard,
                              FloatingSlot::FxData, FloatingSlot::JOVXHViewer})
        EXPECT_EQ(Window(slot).m_hWnd, nullptr) << "made only when first opened";
}

TEST_F(BoardOpenersTest, StatisticsOpensBothWindowsTheSecondInFront) {
    Command(32905);
    ASSERT_TRUE(Shown(FloatingSlot::Statistics));
    ASSERT_TRUE(Shown(FloatingSlot::Statistics2));
    EXPECT_EQ(Window(FloatingSlot::Statistics).GetMiniFrame().GetCaption(), CString(L"JOV Statistics View"));
    EXPECT_EQ(Window(FloatingSlot::Statistics2).GetMiniFrame().GetCaption(),
              CString(L"JOV Statistics2 View"));
    EXPECT_GT(Window(FloatingSlot::Statistics2).GetMiniFrame().GetFrontStamp(),
              Window(FloatingSlot::Statistics).GetMiniFrame().GetFrontStamp());
    auto& statistics = dynamic_cast<CFloatingStatistics&>(Window(FloatingSlot::Statistics));
    EXPECT_EQ(statistics.GetPropList().GetGroups().size(), 5u);
    // Again: both come up once more, the second still in front.
    Command(32905);
    EXPECT_GT(Window(FloatingSlot::Statistics2).GetMiniFrame().GetFrontStamp(),
              Window(FloatingSlot::Statistics).GetMiniFrame().GetFrontStamp());
}

TEST_F(BoardOpenersTest, OpenersShowTheirWindowsAndWriteTheirPlacements) {
    struct Case {
        UINT command;
        FloatingSlot slot;
        const wchar_t* caption;
        const wchar_t* section;
    };
    const Case cases[] = {{32906, FloatingSlot::Dashboard, L"JOV Dashboard", L"JOV Dashboard"},
                          {32966, FloatingSlot::FxData, L"JOV2 FX Data View", L"JOV2 FX Data View"},
                          {32903, FloatingSlot::JOVXHViewer, L"JOVXH View", L"JOV XH Viewer"},
                          {32905, FloatingSlot::Statistics, L"JOV Statistics View", L"JOV Statistics"},
                          {32905, FloatingSlot::Statistics2, L"JOV Statistics2 View", L"JOV Statistics2"}};
    for (const Case& c : cases) {
        Command(c.command);
        ASSERT_TRUE(Shown(c.slot)) << c.command;
        EXPECT_EQ(Window(c.slot).GetMiniFrame().GetCaption(), CString(c.caption));
    }
    frame_->SendMessage(WM_CLOSE);
    frame_ = nullptr;
    // Each opened while the ones before it showed: cascaded a step from the one before.
    int step = 0;
    for (const Case& c : cases) {
        const int corner = 100 + jov::ui::kCascadeStep * step++;
        CString expected;
        expected.Format(L"%d,%d,%d,%d,1,1,0", corner, corner, corner + 500, corner + 350);
        EXPECT_EQ(app_.GetProfileString(c.section, L"FloatingDetails"), expected)
            << CString(c.section).ToUtf8();
    }
}

TEST_F(BoardOpenersTest, TheFramesTickRefreshesTheDashboardButNotTheFxDataView) {
    CGlobalDoc doc;
    options_.SetGlobalDoc(&doc);
    options_.AddDashboardSource(
        std::make_unique<CDashBoardSourceInfo>(CDashBoardSourceInfo{1001, 1, L"YAHOO"}));
    Command(32906);
    Command(32966);
    CGridDashboard& dashboard =
        *dynamic_cast<CFloatingDashboard&>(Window(FloatingSlot::Dashboard)).GetActiveGrid();
    CGridDashboard& fxData = *dynamic_cast<CFloatingFxData&>(Window(FloatingSlot::FxData)).GetActiveGrid();
    // Both draw their rows, the second one blank.
    for (CGridDashboard* grid : {&dashboard, &fxData}) {
        EXPECT_EQ(grid->GetCellText(0, 1), CString(L"1"));
        EXPECT_EQ(grid->GetCellText(1, 0), CString());
    }
    options_.AddDashboardSource(
        std::make_unique<CDashBoardSourceInfo>(CDashBoardSourceInfo{1004, 3, L"EODHD"}));
    frame_->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0);
    EXPECT_EQ(dashboard.GetCellText(1, 0), CString(L"EODHD"));
    EXPECT_EQ(dashboard.GetCellText(1, 1), CString(L"3"));
    EXPECT_EQ(fxData.GetCellText(1, 0), CString()) << "the FX data view keeps the rows it built";
    frame_->SendMessage(WM_CLOSE);
    frame_ = nullptr;
    options_.SetGlobalDoc(nullptr);
}

TEST_F(BoardOpenersTest, ASecondXhViewerCommandReusesTheWindow) {
    Command(32903);
    ASSERT_TRUE(Shown(FloatingSlot::JOVXHViewer));
    CjovBCGPDockingControlBar& viewer = Window(FloatingSlot::JOVXHViewer);
    const HWND first = viewer.m_hWnd;
    EXPECT_TRUE(viewer.GetToolBar().GetButtons().empty());
    viewer.OnPressCloseButton();
    EXPECT_FALSE(viewer.GetMiniFrame().IsVisible());
    Command(32903);
    EXPECT_EQ(&Window(FloatingSlot::JOVXHViewer), &viewer);
    EXPECT_EQ(viewer.m_hWnd, first);
    EXPECT_TRUE(viewer.GetMiniFrame().IsVisible());
}

}  // namespace
