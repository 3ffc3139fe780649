// The historic intraday window without a display, over a real EODHD historic database and the
// positions database: first shown with the default historic source and no bars; Refresh takes
// the typed symbol (an empty box keeps it) and a chosen source only then; bar lengths added from
// the spin box get one tab each; the regular-hours button filters every bar grid and shows
// pressed while on; a change of the grid-line intensity reaches every grid of the window.

#include "engine/gui/providerviews/floating_historic_intraday.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/grid/grid_colors.h"
#include "engine/gui/grids/tests/hist_intraday_fixture.h"
#include "engine/gui/window_resources.h"
#include "engine/quotes/quote2.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace jov::grids::test {
namespace {

// SetUp writes these three options before Open builds the window, so the first-shown test can
// expect EODHD as its source without choosing it.
constexpr std::int32_t kDefaultHistoricSourceOption = 35;
constexpr std::int32_t kEODHDHistoricOption = 251;
constexpr std::int32_t kFMPHistoricOption = 311;

using Window = CFloatingHistoricIntraday2;

// A theme whose intensity can change after the grids have been given it. The recolour test hands
// out one object, sets percent from 10 to 70 and expects the new value in each grid's line colour.
class LineIntensity : public IGridTheme {
  public:
    bool HasGridColors() const override { return true; }
    std::int32_t GetLineIntensity() const override { return percent; }
    std::int32_t percent = 10;
};

class HistoricIntradayWindowTest : public HistIntradayDatabaseTest {
  protected:
    // The base fixture goes first, because the options and the stored days used here come from it.
    // Both sources are switched on before BuildSourceLists runs, and the tests count on that: one
    // needs more than one entry in the source list, another chooses FMP from it.
    void SetUp() override {
        HistIntradayDatabaseTest::SetUp();
        app_ = std::make_unique<CWinApp>(L"JOVEng1");
        app_->SetRegistryKey(L"Vantrell JOV");
        options_.SetLongOption(kEODHDHistoricOption, 1);
        options_.SetLongOption(kFMPHistoricOption, 1);
        options_.BuildSourceLists();
        options_.SetStringOption(kDefaultHistoricSourceOption, L"EODHD");
        StoreDays(L"TEST.US");
    }
    // The window goes first, since it was built from services of the base fixture. It has to be
    // reset here and not left to the member's destructor, which runs only after the base TearDown.
    void TearDown() override {
        window_.reset();
        app_.reset();
        HistIntradayDatabaseTest::TearDown();
    }
    // The window as the hidden frame makes it on the first "Historic Intraday View".
    Window& Open() {
        window_ = std::make_unique<Window>(Services());
        // EXPECT and not ASSERT, because gtest's fatal assertions compile only in functions that
        // return void and this one returns the window. The nullptr parent makes it a window
        // without the hidden frame.
        EXPECT_TRUE(window_->CreateFloating(L"JOV Intraday2", nullptr, 32950, RECT{100, 100, 800, 500},
                                            L"Intraday2"));
        return *window_;
    }
    // This and the helpers below that go through the bar or the window dereference window_, so a
    // test calls Open before any of them.
    CToolBarBCGjov& Bar() { return window_->GetToolBar(); }
    int IndexOf(UINT command) { return Bar().CommandToIndex(command); }
    // What the user types into a box, as its face reports it.
    void Type(UINT command, const CString& text) { Bar().OnEditChanged(IndexOf(command), text); }
    // Finds the entry by its text and reports its index as the user's pick. A name that isn't in
    // the list selects nothing and raises no failure, so a test has to check the outcome itself.
    void Choose(const CString& source) {
        CBCGPToolbarComboBoxButton* list = window_->GetSourceList();
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItem(i) == source) Bar().OnListSelect(IndexOf(Window::kSourceCommand), i);
    }
    // Goes through the bar's own click handling. The tests read the window's state straight after
    // it with no wait, so they rely on the command having finished when this returns.
    void Press(UINT command) { Bar().ClickButton(IndexOf(command)); }
    // The index of the stored day is used as the row as it stands, which holds while the list
    // shows the days in stored order. RefreshTakesTheTypedSymbolAndAnEmptyBoxKeepsIt checks that
    // order. The selection is one cell, from column 0 to column 0 of that row.
    void ChooseDay(size_t storedDay) {
        const auto row = static_cast<std::int32_t>(storedDay);
        window_->GetDateList().OnSelChanged({GridRange{row, 0, row, 0}}, true);
    }
    // Gives one text per bar in row order, such as 09:25, 09:30. The column is looked up through
    // ColumnIndex and not taken as a fixed position.
    static std::vector<CString> Times(CGridHistoricIntra& grid) {
        return ColumnTexts(grid, grid.ColumnIndex(1));
    }
    // Labels come in tab order, so comparing the whole vector checks the number of tabs and their
    // places as well as their names.
    std::vector<CString> TabLabels() {
        std::vector<CString> labels;
        for (int tab = 0; tab < window_->GetTabWindow().GetTabsNum(); ++tab)
            labels.push_back(window_->GetTabWindow().GetTabLabel(tab));
        return labels;
    }
    // The update pass comes first because it carries the window's state into the button's check.
    // Without it the value read could be the one from before the last press.
    bool Pressed(UINT command) {
        Bar().OnUpdateCmdUI(nullptr, FALSE);
        return Bar().GetButtons()[static_cast<size_t>(IndexOf(command))].check != 0;
    }

    std::unique_ptr<CWinApp> app_;
    std::unique_ptr<Window> window_;
};

TEST_F(HistoricIntradayWindowTest, FirstShownWithTheDefaultSourceAnEmptySymbolAndNoBars) {
    Window& window = Open();
    EXPECT_EQ(window.GetSourceName(), CString(L"EODHD"));
    EXPECT_EQ(window.GetSourceId(), kEODHD);
    CBCGPToolbarComboBoxButton* list = window.GetSourceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItem(list->GetCurSel()), CString(L"EODHD"));
    EXPECT_GT(list->GetCount(), 1);
    ASSERT_NE(window.GetSymbolBox(), nullptr);
    EXPECT_EQ(window.GetSymbolBox()->GetContentsText(), CString());
    EXPECT_EQ(window.GetSymbol(), CString());
    EXPECT_EQ(window.GetDateList().GetVirtualRowCount(), 0);
    EXPECT_EQ(window.GetDateList().m_strLayoutKey, CString(L"HistIntraDateList"));
    // The one-minute grid exists before any symbol or bar length is entered, which is why later
    // tests can ask for GetIntervalGrid(1) at once.
    ASSERT_EQ(window.GetIntervalCount(), 1u);
    CGridHistoricIntra* oneMinute = window.GetIntervalGrid(1);
    ASSERT_NE(oneMinute, nullptr);
    EXPECT_EQ(oneMinute->GetVirtualRowCount(), 0);
    EXPECT_EQ(oneMinute->m_strLayoutKey, CString(L"HistIntra1"));
    EXPECT_EQ(TabLabels(), (std::vector<CString>{L"1 Minute"}));
    // The date list's column takes its ideal and least width.
    EXPECT_EQ(window.GetSplitter().GetColumnWidth(), Window::kDateListWidth);
    // Pins the number itself. The line above compares the splitter with the constant and would
    // still pass if the constant were changed.
    EXPECT_EQ(Window::kDateListWidth, 150);
    // The frame's caption stays until the first refresh; nothing was asked of the engine.
    EXPECT_EQ(window.GetCaption(), CString(L"JOV Intraday2"));
    EXPECT_TRUE(sent_.empty());
    // A quote notice is answered and changes nothing.
    EXPECT_EQ(window.SendMessage(kMsgQuoteUpdated, 0, 0), 0);
}

TEST_F(HistoricIntradayWindowTest, TheToolbarHoldsTheSymbolSourceAndBarLengthControls) {
    Window& window = Open();
    const std::vector<CToolBarBCGjov::Button>& buttons = Bar().GetButtons();
    // The cast gives null when the command's control isn't a spin box, and the ASSERT then stops
    // the test before the pointer is used.
    auto* spin = dynamic_cast<CBCGPToolbarSpinEditBoxButton*>(
        buttons[static_cast<size_t>(IndexOf(Window::kIntervalCommand))].control);
    ASSERT_NE(spin, nullptr);
    int minimum = 0, maximum = 0;
    spin->GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 2);
    EXPECT_EQ(maximum, 240);
    EXPECT_EQ(spin->GetWidth(), 60);
    EXPECT_TRUE(spin->IsUpperCase());
    EXPECT_EQ(spin->GetContentsText(), CString(L"2"));
    EXPECT_TRUE(window.GetSymbolBox()->IsUpperCase());
    // Typed in lower case on purpose: the box must hold the text in upper case, so test.us becomes
    // TEST.US.
    Type(Window::kSymbolCommand, L"test.us");
    EXPECT_EQ(window.GetSymbolBox()->GetContentsText(), CString(L"TEST.US"));
    struct Tip {
        UINT command;
        const wchar_t* tooltip;
        const wchar_t* status;
    };
    for (const Tip& tip :
         {Tip{Window::kRefreshCommand, L"Refresh Data", L"Update the display, apply symbol entry"},
          Tip{Window::kAddIntervalCommand, L"Add Interval", L"Add additional X minute Interval"},
          Tip{Window::kFieldChooserCommand, L"Field Chooser", L"Customize columns (using drag and drop)"},
          Tip{Window::kRegularHoursCommand, L"", L""}}) {
        EXPECT_GE(IndexOf(tip.command), 0) << tip.command;
        EXPECT_EQ(CToolBarBCGjov::GetTooltipText(tip.command), CString(tip.tooltip)) << tip.command;
        EXPECT_EQ(CToolBarBCGjov::GetStatusText(tip.command), CString(tip.status)) << tip.command;
    }
    // The window handles every command of its bar: none shows disabled.
    Bar().OnUpdateCmdUI(nullptr, FALSE);
    // Entries with command id 0 are passed over, since they have no command that could be enabled.
    for (const CToolBarBCGjov::Button& button : buttons)
        if (button.commandId != 0) {
            EXPECT_TRUE(button.enabled) << button.commandId;
        }
}

TEST_F(HistoricIntradayWindowTest, RefreshTakesTheTypedSymbolAndAnEmptyBoxKeepsIt) {
    Window& window = Open();
    Type(Window::kSymbolCommand, L"TEST.US");
    Press(Window::kRefreshCommand);
    EXPECT_EQ(window.GetSymbol(), CString(L"TEST.US"));
    EXPECT_EQ(window.GetCaption(), CString(L"JOV IntraDay Historic - TEST.US (EODHD)"));
    EXPECT_EQ(ColumnTexts(window.GetDateList(), window.GetDateList().DateColumn()), kStoredDayTexts);
    ChooseDay(2);
    EXPECT_EQ(Times(*window.GetIntervalGrid(1)).size(), static_cast<size_t>(kMinutes));

    Type(Window::kSymbolCommand, L"");
    // Calls the requery directly and not through the button. With the box empty it must keep
    // TEST.US, write it back into the box and leave the chosen day's bars showing.
    window.RequeryAll();
    EXPECT_EQ(window.GetSymbol(), CString(L"TEST.US"));
    EXPECT_EQ(window.GetSymbolBox()->GetContentsText(), CString(L"TEST.US"));
    EXPECT_EQ(window.GetCaption(), CString(L"JOV IntraDay Historic - TEST.US (EODHD)"));
    EXPECT_EQ(Times(*window.GetIntervalGrid(1)).size(), static_cast<size_t>(kMinutes));
    EXPECT_TRUE(sent_.empty());

    // A symbol without stored days is asked for at every refresh, an empty box included.
    Type(Window::kSymbolCommand, L"NOPE");
    Press(Window::kRefreshCommand);
    Type(Window::kSymbolCommand, L"");
    Press(Window::kRefreshCommand);
    // One request for each press: the first for the typed NOPE, the second for the same symbol
    // kept over the empty box. The symbol is sent as NOPE.US although it was typed without the
    // suffix.
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"NOPE.US", kEODHD, 80000, 1000, -1},
                                               {L"NOPE.US", kEODHD, 80000, 1000, -1}}));
    EXPECT_EQ(window.GetIntervalGrid(1)->GetVirtualRowCount(), 0);
}

TEST_F(HistoricIntradayWindowTest, AChosenSourceCountsOnlyOnRefresh) {
    Window& window = Open();
    Type(Window::kSymbolCommand, L"TEST.US");
    Press(Window::kRefreshCommand);
    // Only the list changes here. Source name, caption and listed days must stay those of EODHD
    // until the press below.
    Choose(L"FMP");
    EXPECT_EQ(window.GetSourceName(), CString(L"EODHD"));
    EXPECT_EQ(window.GetCaption(), CString(L"JOV IntraDay Historic - TEST.US (EODHD)"));
    EXPECT_EQ(window.GetDateList().GetVirtualRowCount(), static_cast<std::int32_t>(kStoredDays.size()));
    Press(Window::kRefreshCommand);
    EXPECT_EQ(window.GetSourceName(), CString(L"FMP"));
    EXPECT_EQ(window.GetSourceId(), kFMP);
    EXPECT_EQ(window.GetCaption(), CString(L"JOV IntraDay Historic - TEST.US (FMP)"));
    // The engine holds no FMP historic database here: no days.
    EXPECT_EQ(window.GetDateList().GetVirtualRowCount(), 0);
}

TEST_F(HistoricIntradayWindowTest, EachBarLengthAddedGetsOneTab) {
    Window& window = Open();
    Type(Window::kSymbolCommand, L"TEST.US");
    Press(Window::kRefreshCommand);
    // The day is chosen before any bar length is added, so the grids made in the loop have to pick
    // it up on creation.
    ChooseDay(3);
    struct Case {
        const wchar_t* typed;
        std::vector<CString> tabs;
    };
    // The cases run in order on one window, so each expects the tabs left by those before it. A
    // repeated 15, the existing 1, a 0 and the non-number x add nothing, and 5 goes to the end,
    // after 15, not into numeric order.
    const std::vector<Case> cases = {
        {L"15", {L"1 Minute", L"15 Minute"}}, {L"15", {L"1 Minute", L"15 Minute"}},
        {L"1", {L"1 Minute", L"15 Minute"}},  {L"0", {L"1 Minute", L"15 Minute"}},
        {L"x", {L"1 Minute", L"15 Minute"}},  {L"5", {L"1 Minute", L"15 Minute", L"5 Minute"}},
    };
    for (const Case& c : cases) {
        Type(Window::kIntervalCommand, c.typed);
        Press(Window::kAddIntervalCommand);
        EXPECT_EQ(TabLabels(), c.tabs) << c.typed;
        EXPECT_EQ(window.GetIntervalCount(), c.tabs.size()) << c.typed;
    }
    CGridHistoricIntra* fifteen = window.GetIntervalGrid(15);
    ASSERT_NE(fifteen, nullptr);
    EXPECT_EQ(fifteen->m_strLayoutKey, CString(L"HistIntra15"));
    EXPECT_EQ(window.GetIntervalGrid(5)->m_strLayoutKey, CString(L"HistIntra5"));
    // A new grid shows the chosen day at once: 09:28 to 09:36 in 5-minute bars from 09:25.
    EXPECT_EQ(Times(*window.GetIntervalGrid(5)), (std::vector<CString>{L"09:25", L"09:30", L"09:35"}));
    // Bars start on multiples of 15 minutes: 09:28 and 09:29 fall into the bar from 09:15, and
    // 09:30 to 09:36 into the one from 09:30.
    EXPECT_EQ(Times(*fifteen), (std::vector<CString>{L"09:15", L"09:30"}));
    EXPECT_EQ(Times(*window.GetIntervalGrid(1)).size(), static_cast<size_t>(kMinutes));
}

TEST_F(HistoricIntradayWindowTest, RegularHoursFilterEveryGridAndShowPressedWhileOn) {
    Window& window = Open();
    Type(Window::kSymbolCommand, L"TEST.US");
    Press(Window::kRefreshCommand);
    Type(Window::kIntervalCommand, L"15");
    Press(Window::kAddIntervalCommand);
    ChooseDay(1);
    EXPECT_FALSE(Pressed(Window::kRegularHoursCommand));
    struct Case {
        bool on;
        std::vector<CString> oneMinuteEnds;
        std::vector<CString> fifteen;
    };
    // Each press toggles the mode, so the order of the cases matters: the first press turns it on,
    // the second off. While on, the minutes before 09:30 go, and with them the whole 09:15 bar,
    // whose only minutes are 09:28 and 09:29. Turning it off must bring both back.
    for (const Case& c : {Case{true, {L"09:30", L"09:36"}, {L"09:30"}},
                          Case{false, {L"09:28", L"09:36"}, {L"09:15", L"09:30"}}}) {
        Press(Window::kRegularHoursCommand);
        EXPECT_EQ(window.IsRegularHoursOn(), c.on);
        EXPECT_EQ(Pressed(Window::kRegularHoursCommand), c.on);
        EXPECT_EQ(window.GetHoursMode(), c.on ? kRegularHoursOnly : kAllBars);
        const std::vector<CString> minutes = Times(*window.GetIntervalGrid(1));
        // Fatal, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(minutes.empty()) << c.on;
        EXPECT_EQ((std::vector<CString>{minutes.front(), minutes.back()}), c.oneMinuteEnds) << c.on;
        EXPECT_EQ(minutes.size(), static_cast<size_t>(c.on ? kRegularMinutes : kMinutes)) << c.on;
        EXPECT_EQ(Times(*window.GetIntervalGrid(15)), c.fifteen) << c.on;
    }
}

TEST_F(HistoricIntradayWindowTest, AGridLineIntensityChangeRecoloursEveryGrid) {
    Window& window = Open();
    Type(Window::kIntervalCommand, L"15");
    Press(Window::kAddIntervalCommand);
    LineIntensity theme;
    // The grids get the theme while it still says 10. The change to 70 comes afterwards, so the
    // colours checked below must come from ApplyGridColors.
    for (CjovBCGPGridCtrl* grid : window.GetGrids()) grid->SetTheme(&theme);
    theme.percent = 70;
    window.ApplyGridColors();
    // The casts give the three pointers one type, which a braced list in a range-for needs for its
    // element type to be deduced.
    for (CjovBCGPGridCtrl* grid : {static_cast<CjovBCGPGridCtrl*>(window.GetIntervalGrid(1)),
                                   static_cast<CjovBCGPGridCtrl*>(window.GetIntervalGrid(15)),
                                   static_cast<CjovBCGPGridCtrl*>(&window.GetDateList())})
        EXPECT_EQ(grid->GetLineColor(), GridLineColor(70));
    EXPECT_EQ(window.GetGrids().size(), 3u);
}

}  // namespace
}  // namespace jov::grids::test
