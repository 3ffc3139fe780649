// The historic view and the historic period view on a virtual desktop, in-process with the
// engine's GUI thread, over real Yahoo and Tiingo historic databases written through the
// historic store: opened by the frame's opener for IBM of YAHOO the view draws IBM's row of its
// symbol list as chosen; another source shows its first symbol, a symbol the list lacks the
// first; the keys go round the tabs and reach the frame's Add Symbol dialog; the stock manager's
// notice reloads the list. The period view, started on a Monday, shows the Friday before; the
// shown date picked again changes nothing; Ctrl+R reads every tab again.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/gui/gui_messages.h"
#include "engine/gui/localviews/floating_historic.h"
#include "engine/gui/localviews/floating_historic_period.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tests/grid_header_checks.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

using namespace jov::localviews::test;

constexpr std::int32_t kTiingo = 1025;
constexpr std::int32_t kFeb26 = 45348;
constexpr std::int32_t kMar1 = 45352;
constexpr std::int32_t kMar4 = 45355;             // a Monday
constexpr std::uint32_t kChosenPixel = 0xE5EAF9;  // RGB(229, 234, 249)

class HistoricWindowsDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        options_->SetLongOption(277, 1);  // YAHOO
        options_->SetLongOption(220, 1);  // TIINGO
        options_->BuildSourceLists();
        options_->SetStringOption(35, L"YAHOO");
        for (const wchar_t* symbol : {L"IBM", L"HPQ"}) store_.StoreIbmAnswers(store_.Yahoo(), kYahoo, symbol);
        store_.Store(L"TEST", "yahoo/chart_test_daily.json", kDaily);
        for (const wchar_t* symbol : {L"MSFT", L"AAPL"})
            store_.StoreIbmAnswers(store_.Database(L"TIINGO", kTiingo), kTiingo, symbol);
        // The frame's windows over this test's databases.
        ASSERT_TRUE(OnThread([&] {
            frame_->SetFloatingWindow(FloatingSlot::Historic2,
                                      std::make_unique<CFloatingHistoric2>(store_.Services()));
        }));
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        jov::Clock::ResetToReal();
    }
    CFloatingHistoric2* View() {
        return dynamic_cast<CFloatingHistoric2*>(frame_->GetFloatingWindow(FloatingSlot::Historic2));
    }
    // The period view over this test's databases, opened by the frame's command: its window on the
    // desktop, 0 when it did not show.
    unsigned long OpenPeriodView() {
        if (!OnThread([&] {
                frame_->SetFloatingWindow(FloatingSlot::HistoricPeriod2,
                                          std::make_unique<CFloatingHistoricPeriod2>(store_.Services()));
                frame_->SendMessage(WM_COMMAND, 32948, 0);
            }))
            return 0;
        return desktop_.FindWindow("JOV Historic Period View", 10s);
    }
    CFloatingHistoricPeriod2* Period() {
        return dynamic_cast<CFloatingHistoricPeriod2*>(
            frame_->GetFloatingWindow(FloatingSlot::HistoricPeriod2));
    }
    // How many pixels of the symbol list's cell are drawn in the chosen row's colour.
    int ChosenPixelsOfRow(std::int32_t row) {
        RECT cell{};
        if (!WaitOnThread([&] {
                CGridHistSymbolList& list = View()->GetSymbolList();
                return list.GetView().GetCellScreenRect(row, list.SymbolColumn(), cell) &&
                       cell.right > cell.left;
            }))
            return -1;
        const int rect[4] = {cell.left, cell.top, cell.right, cell.bottom};
        int chosen = 0;
        for (std::uint32_t pixel : desktop_.ScreenPixels(rect))
            if (pixel == kChosenPixel) ++chosen;
        return chosen;
    }
    int CellArea(std::int32_t row) {
        RECT cell{};
        OnThread([&] {
            CGridHistSymbolList& list = View()->GetSymbolList();
            list.GetView().GetCellScreenRect(row, list.SymbolColumn(), cell);
        });
        return (cell.right - cell.left) * (cell.bottom - cell.top);
    }
    // Clicks the middle of the list's first cell: the window has the keyboard.
    void FocusList() {
        RECT cell{};
        ASSERT_TRUE(WaitOnThread([&] {
            CGridHistSymbolList& list = View()->GetSymbolList();
            return list.GetView().GetCellScreenRect(0, list.SymbolColumn(), cell) && cell.right > cell.left;
        }));
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    YahooHistoricStore store_;
};

TEST_F(HistoricWindowsDesktopTest, OpenedForASymbolItIsChosenAndTheViewFollowsSourcesKeysAndTheNotice) {
    ASSERT_TRUE(OnThread([&] { frame_->OpenHistoricView(L"IBM", L"YAHOO"); }));
    const unsigned long window = desktop_.FindWindow("JOV Historic View - IBM (YAHOO)", 10s);
    ASSERT_NE(window, 0u);
    // IBM, the second row, is drawn chosen; HPQ above it is not.
    EXPECT_TRUE(WaitUntilTrue([&] { return ChosenPixelsOfRow(1) > CellArea(1) / 2; }, 10s));
    EXPECT_EQ(ChosenPixelsOfRow(0), 0);
    Shot(window, "historic_view_ibm.png");

    // Another source picked in the toolbar's list shows the first symbol of its list.
    ASSERT_TRUE(OnThread([&] {
        CToolBarBCGjov& bar = View()->GetToolBar();
        const CBCGPToolbarComboBoxButton* sources = View()->GetSourceList();
        for (int i = 0; i < sources->GetCount(); ++i)
            if (sources->GetItem(i) == L"TIINGO")
                bar.OnListSelect(bar.CommandToIndex(CHistoricWindowBase::kSourceCommand), i);
    }));
    EXPECT_NE(desktop_.FindWindow("JOV Historic View - AAPL (TIINGO)", 10s), 0u);
    EXPECT_TRUE(WaitUntilTrue([&] { return ChosenPixelsOfRow(0) > CellArea(0) / 2; }, 10s));
    // A symbol the list lacks gives way to the list's first.
    ASSERT_TRUE(OnThread([&] { frame_->OpenHistoricView(L"NOSUCH", L"YAHOO"); }));
    EXPECT_NE(desktop_.FindWindow("JOV Historic View - HPQ (YAHOO)", 10s), 0u);

    // Ctrl+Tab goes on from the last tab to the first, Ctrl+Shift+Tab back to the last.
    ASSERT_NO_FATAL_FAILURE(FocusList());
    const auto activeTab = [&] {
        int tab = -1;
        OnThread([&] { tab = View()->GetTabWnd().GetActiveTab(); });
        return tab;
    };
    ASSERT_EQ(activeTab(), 0);
    std::vector<int> seen;
    for (int press = 0; press < 5; ++press) {
        const int before = activeTab();
        desktop_.PressChordHeld({"Control_L", "Tab"}, 200ms);
        ASSERT_TRUE(WaitUntilTrue([&] { return activeTab() != before; }, 5s)) << press;
        seen.push_back(activeTab());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
    desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, 200ms);
    EXPECT_TRUE(WaitUntilTrue([&] { return activeTab() == 4; }, 5s));
    EXPECT_TRUE(WaitOnThread([&] {
        return View()->GetTabWnd().GetTabLabel(4) == L"Splits" &&
               View()->GetTabWnd().GetTabLabel(0) == L"Day";
    }));

    // The stock manager's notice reloads the list.
    store_.Store(L"AAA", "yahoo/chart_test_daily.json", kDaily);
    ::PostMessage(FrameWindow(), WM_JOV_STOCKS_REQUERIED, 0, 0);
    EXPECT_TRUE(WaitOnThread([&] { return View()->GetSymbolList().GetVirtualRowCount() == 4; }));
    EXPECT_TRUE(WaitOnThread([&] { return View()->GetSymbol() == L"HPQ"; }));

    // Ctrl+S opens the frame's Add Symbol dialog.
    ASSERT_NO_FATAL_FAILURE(FocusList());
    desktop_.PressChordHeld({"Control_L", "s"}, 300ms);
    EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", 10s), 0u);
}

TEST_F(HistoricWindowsDesktopTest, PeriodViewStartedOnAMondayShowsTheFridayBeforeAndCtrlRReadsEveryTab) {
    // Noon UTC of the Monday: the same day in any zone the test runs in.
    using namespace std::chrono;
    jov::Clock::SetFixed(system_clock::time_point(sys_days(days(kMar4 - 25569))) + hours(12));
    const unsigned long window = OpenPeriodView();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitOnThread([&] { return Period()->GetDayGrid().GetView().IsCreated(); }));
    std::int32_t rows = 0;
    ASSERT_TRUE(OnThread([&] {
        EXPECT_EQ(Period()->GetDay(), kMar1);
        EXPECT_EQ(Period()->GetDayGrid().GetFirstDay(), kMar1);
        EXPECT_EQ(Period()->GetWeekGrid().GetFirstDay(), kFeb26);
        EXPECT_EQ(Period()->GetMonthGrid().GetFirstDay(), kMar1);
        EXPECT_EQ(Period()->GetDividendGrid().GetFirstDay(), kMar1);
        EXPECT_EQ(Period()->GetEarningsGrid().GetFirstDay(), kMar1);
        const wchar_t* labels[] = {L"Day", L"Week", L"Month", L"Dividends (Month)", L"Earnings (Month)"};
        ASSERT_EQ(Period()->GetTabWnd().GetTabsNum(), 5);
        for (int tab = 0; tab < 5; ++tab)
            EXPECT_EQ(Period()->GetTabWnd().GetTabLabel(tab), CString(labels[tab]));
        rows = Period()->GetDayGrid().GetVirtualRowCount();
    }));
    EXPECT_EQ(rows, 2) << "HPQ and IBM";
    Shot(window, "historic_period_view.png");

    // The shown date picked again in the date button: nothing is read again.
    store_.StoreIbmAnswers(store_.Yahoo(), kYahoo, L"AAA");
    ASSERT_TRUE(OnThread([&] {
        CToolBarBCGjov& bar = Period()->GetToolBar();
        bar.OnDateChanged(bar.CommandToIndex(CHistoricWindowBase::kDateCommand), kMar1);
    }));
    EXPECT_TRUE(WaitOnThread(
        [&] { return Period()->GetDay() == kMar1 && Period()->GetDayGrid().GetVirtualRowCount() == 2; }));

    // Ctrl+R: every tab reads again, the date kept.
    RECT area{};
    ASSERT_TRUE(WaitOnThread([&] {
        return Period()->GetDayGrid().GetView().GetCellScreenRect(0, 0, area) && area.right > area.left;
    }));
    desktop_.ClickAt((area.left + area.right) / 2, (area.top + area.bottom) / 2, 1);
    desktop_.PressChordHeld({"Control_L", "r"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] {
        for (CProviderGridCtrl* grid : {static_cast<CProviderGridCtrl*>(&Period()->GetDayGrid()),
                                        static_cast<CProviderGridCtrl*>(&Period()->GetWeekGrid()),
                                        static_cast<CProviderGridCtrl*>(&Period()->GetMonthGrid())})
            if (grid->GetVirtualRowCount() != 3) return false;
        return Period()->GetDay() == kMar1;
    }));
}

// The Dividends and Splits tabs of the historic view, and every tab of the period view, open with
// every column as wide as its caption on the header's lines.
TEST_F(HistoricWindowsDesktopTest, TheDividendsSplitsAndPeriodTabsShowEachColumnsCaptionWhole) {
    const auto expectWhole = [&](CFloatingTabWindow* window, int tab, unsigned long shown,
                                 const std::string& shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(OnThread([&] { window->GetTabWnd().SetActiveTab(tab); }));
        ASSERT_TRUE(WaitOnThread([&] {
            CjovBCGPGridCtrl* grid = window->GetTabGrid(tab);
            return grid && grid->GetView().IsCreated();
        }));
        std::vector<std::string> cut;
        ASSERT_TRUE(OnThread([&] { cut = jov::test::CutHeaderCaptions(*window->GetTabGrid(tab)); }));
        EXPECT_TRUE(cut.empty()) << jov::test::Listed(cut);
        Shot(shown, shot);
    };
    ASSERT_TRUE(OnThread([&] { frame_->OpenHistoricView(L"IBM", L"YAHOO"); }));
    const unsigned long view = desktop_.FindWindow("JOV Historic View - IBM (YAHOO)", 10s);
    ASSERT_NE(view, 0u);
    expectWhole(View(), 3, view, "historic_view_dividends.png");
    expectWhole(View(), 4, view, "historic_view_splits.png");

    const unsigned long period = OpenPeriodView();
    ASSERT_NE(period, 0u);
    for (int tab = 0; tab < 5; ++tab)
        expectWhole(Period(), tab, period, "historic_period_view_" + std::to_string(tab) + ".png");
}

}  // namespace
