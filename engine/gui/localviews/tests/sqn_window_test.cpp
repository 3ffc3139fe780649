// The SQN window without a display: a refresh routes the index's SQN request and then its
// average true range request, only once the historic databases are open, and leaves the list
// empty; the list's nine columns and its layout kept across windows; the SQN chart's title,
// bands and named axes; the test chart; the multi test's objects and where they sit; the frame's
// command that opens the window.

#include "engine/gui/localviews/floating_sqn.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/client/request_array.h"
#include "engine/gui/hidden_frame.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"

namespace {

using jov::ui::CBCGPChartVisualObject;
using jov::ui::ChartKind;
using jov::ui::ChartObjectKind;
using jov::ui::kChartAxisX;
using jov::ui::kChartAxisY;

// One request as the recording route saw it. The values are copied out during the call, so whole
// lists of requests can be compared afterwards without touching the request objects.
struct Routed {
    CString symbol;
    LONG source = 0;
    LONG field = 0;
    LONG date = 0;
    LONG argument = 0;
    LONG code = 0;
    // Lets EXPECT_EQ compare whole vectors. Being defaulted, it takes in a member added later,
    // which then needs a value in the expected lists too.
    bool operator==(const Routed&) const = default;
};

// RECT is a plain struct without an equality operator, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each test gets a fresh fixture with an application object but no window. A test sets the flags
// it needs, calls Open, and reads the requests the window routed from routed_.
class SQNWindowTest : public ::testing::Test {
  protected:
    SQNWindowTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    // The callbacks capture the fixture and read its flags when they are called, not when the
    // window is made. The window must therefore not outlive the fixture.
    CSQNGridServices Services() {
        CSQNGridServices services;
        services.historicReady = [this] { return historicReady_; };
        services.routeRequest = [this](CRequestArray& request) {
            // Records without answering, so the window gets every request back unfilled. Only row
            // 1 of the request is read, with the field in column 0, the date in column 2 and the
            // argument in column 3.
            routed_.push_back({request.GetSymbol(), request.GetSourceId(), request.GetCellInt(1, 0),
                               request.GetCellInt(1, 2), request.GetCellInt(1, 3), request.GetRequestCode()});
        };
        services.useLargerFont = [this] { return largerFont_; };
        return services;
    }
    // The assertions here leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well. When a window is already open, the new one is built before the old one
    // goes, which is why tests that open twice reset window_ first.
    void Open() {
        window_ = std::make_unique<CFloatingSQN>(Services());
        ASSERT_TRUE(
            window_->CreateFloating(L"JOV SQN View", nullptr, 32900, RECT{100, 100, 600, 450}, L"SQN View"));
        // Grid() dereferences this pointer with no check of its own.
        ASSERT_NE(window_->GetGrid(), nullptr);
    }
    // Valid only after Open has succeeded and while window_ is set.
    CGridSQN& Grid() { return *window_->GetGrid(); }

    // Declared first and so destroyed last: the window, the last member, goes while the
    // application object and the flags its callbacks read still exist.
    CWinApp app_;
    bool historicReady_ = true;
    bool largerFont_ = false;
    std::vector<Routed> routed_;
    std::unique_ptr<CFloatingSQN> window_;
};

TEST_F(SQNWindowTest, ARefreshRoutesTheSQNThenTheAverageTrueRangeOnlyWithTheHistoricDatabasesOpen) {
    // In the order of Routed's members: symbol, source, field, date, argument, code. The vectors
    // compare in order, so the average true range request arriving first would fail.
    const std::vector<Routed> both = {{L"^GSPC", 1001, 40040, -9999, 100, 1000},
                                      {L"^GSPC", 1001, 40006, -9999, 20, 1000}};
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        historicReady_ = ready;
        // Must come before Open, because making the window already routes the first pair of
        // requests.
        routed_.clear();
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(routed_, ready ? both : std::vector<Routed>{}) << "the list refreshes when it is made";
        for (int refresh = 0; refresh < 2; ++refresh) {
            // Emptied before each refresh, so the comparison below proves exactly one pair per
            // refresh and not a running total.
            routed_.clear();
            // The toolbar's command and the direct call must have the same effect, so each takes
            // one pass.
            if (refresh == 0)
                window_->SendMessage(WM_COMMAND, CFloatingSQN::kRefreshCommand, 0);
            else
                window_->Refresh();
            EXPECT_EQ(routed_, ready ? both : std::vector<Routed>{});
            EXPECT_EQ(Grid().GetVirtualRowCount(), 0) << "the answers fill no row";
        }
        window_.reset();
    }
}

TEST_F(SQNWindowTest, TheListHasNineColumnsDateFixedTheFirstTwoFrozen) {
    struct Column {
        const wchar_t* caption;
        int kind, decimals, width, id;
    };
    // The ids run on from 300400 by position. The widths are the defaults, so this table holds
    // only while no other test leaves a changed width behind.
    const Column columns[] = {
        {L"Date", 110, 0, 100, 300400},        {L"100 Day SQN", 106, 2, 100, 300401},
        {L"Market Type", 101, 0, 150, 300402}, {L"ATR %", 106, 2, 100, 300403},
        {L"Name", 101, 0, 150, 300404},        {L"Exchange", 101, 0, 80, 300405},
        {L"Last Price", 102, 3, 80, 300406},   {L"Last Trade Time", 109, 0, 100, 300407},
        {L"Last Update", 109, 0, 100, 300408}};
    // The larger font may change only the grid's font flag: both passes expect the same columns
    // and widths.
    for (const bool larger : {false, true}) {
        largerFont_ = larger;
        ASSERT_NO_FATAL_FAILURE(Open());
        // Fatal, because the loop below dereferences nine columns.
        ASSERT_EQ(Grid().GetLayout().GetColumnCount(), 9);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const CGridColumnInfo& info = *Grid().GetLayout().GetColumn(i);
            EXPECT_EQ(info.m_strCaption, CString(columns[i].caption));
            EXPECT_EQ(info.m_nFormat, columns[i].kind);
            EXPECT_EQ(info.m_nDecimals, columns[i].decimals);
            EXPECT_EQ(info.m_nWidth, columns[i].width);
            EXPECT_EQ(info.m_nId, columns[i].id);
            EXPECT_EQ(info.m_bFixed, i == 0);
        }
        EXPECT_EQ(Grid().GetDateColumn(), 0);
        EXPECT_EQ(Grid().GetATRColumn(), 3);
        EXPECT_EQ(Grid().GetLastUpdateColumn(), 8);
        // Fixed and frozen are separate properties: only column 0 is fixed, but columns 0 and 1
        // are frozen.
        EXPECT_EQ(Grid().GetFrozenColumnCount(), 2);
        EXPECT_EQ(Grid().GetColumnsInfo().GetHeaderLineCount(), 2);
        EXPECT_EQ(Grid().m_bLargerFont, larger);
        EXPECT_EQ(Grid().m_strLayoutKey, CString(L"SQNVIEW"));
        // Compares addresses: the window must report this very grid and no other.
        EXPECT_EQ(window_->GetGrids(), (std::vector<CjovBCGPGridCtrl*>{&Grid()}));
        window_.reset();
    }
}

TEST_F(SQNWindowTest, AColumnWidthTheUserChoseComesBackWithTheNextWindow) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The index is taken from the first window and used on the second as well, so it relies on
    // both having the same column order.
    const std::int32_t market = Grid().GetMarketTypeColumn();
    Grid().GetLayout().GetGrid()->SetColumnWidth(market, 233);
    // The first window is gone before the second is made, so the width can only come from what was
    // kept outside the window.
    window_.reset();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Grid().GetLayout().GetGrid()->GetColumnWidth(market), 233);
    // A column nobody resized keeps its default, so the stored layout did not spread 233 to its
    // neighbours.
    EXPECT_EQ(Grid().GetLayout().GetGrid()->GetColumnWidth(Grid().GetNameColumn()), 150);
    // The hidden frame keeps its window object: closed for good and made again, the same list
    // shows in the same four tabs.
    CGridSQN* list = window_->GetGrid();
    // Unlike the reset above, this destroys only the window and leaves the C++ object, so the list
    // pointer taken before it can still be compared.
    window_->DestroyWindow();
    ASSERT_TRUE(
        window_->CreateFloating(L"JOV SQN View", nullptr, 32900, RECT{100, 100, 600, 450}, L"SQN View"));
    EXPECT_EQ(window_->GetGrid(), list);
    // Four tabs here and four buttons below, not eight: creating the window a second time must not
    // add a second set.
    EXPECT_EQ(window_->GetTabWnd().GetTabsNum(), 4);
    EXPECT_EQ(window_->GetTabGrid(CFloatingSQN::kListTab), list);
    EXPECT_EQ(window_->GetToolBar().GetButtons().size(), 4u);
    EXPECT_EQ(window_->GetGrids(), (std::vector<CjovBCGPGridCtrl*>{list}));
    EXPECT_EQ(Grid().GetLayout().GetGrid()->GetColumnWidth(market), 233);
    // Back as it was for the other tests of this run.
    Grid().GetLayout().GetGrid()->SetColumnWidth(market, 150);
}

TEST_F(SQNWindowTest, TheSQNChartShowsItsTitleFiveBandsAndTheTwoNamedAxesWithoutPoints) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(window_->GetTabWnd().GetTabsNum(), 4);
    const CString labels[] = {L"SQN View", L"SQN Chart", L"Test Chart", L"Multi Test"};
    for (int tab = 0; tab < 4; ++tab) EXPECT_EQ(window_->GetTabWnd().GetTabLabel(tab), labels[tab]);
    CChartSQN* chart = window_->GetSQNChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->GetChartObjects().empty()) << "empty until the first refresh";
    // The second pass catches a setup that adds to the chart instead of replacing what is there.
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        window_->Refresh();
        EXPECT_EQ(chart->GetChartTitle(), CString(L"100 Day SQN"));
        EXPECT_TRUE(chart->IsChartTitleShown());
        EXPECT_EQ(chart->GetLegendPosition(), jov::ui::kLegendRight);
        struct Band {
            double lower, upper;
            COLORREF colour;
            int gradient;
        };
        // Listed in the order the chart holds them, not by value; sorted, they cover -1.5 to 3.0
        // without a gap. The order matters beyond this test: SQNDesktopTest takes object 0 as the
        // red band and object 4 as the grey one.
        const Band bands[] = {{1.5, 3.0, RGB(139, 0, 0), 4},
                              {0.3, 1.5, RGB(205, 133, 63), 3},
                              {-1.5, -1.0, RGB(0, 100, 0), 3},
                              {-1.0, -0.3, RGB(173, 255, 47), 4},
                              {-0.3, 0.3, RGB(128, 128, 128), 18}};
        const std::vector<jov::ui::CBCGPChartObject> shown = chart->GetHorizontalRanges(kChartAxisY);
        ASSERT_EQ(shown.size(), 5u) << "one set of bands, however often the chart is set up";
        // Together with the count above, this shows that the chart holds nothing besides the
        // bands.
        ASSERT_EQ(chart->GetChartObjects().size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // Exact comparison of doubles works here as long as the chart stores the limits as
            // given, without arithmetic on them.
            EXPECT_EQ(shown[i].from, bands[i].lower);
            EXPECT_EQ(shown[i].to, bands[i].upper);
            EXPECT_EQ(shown[i].fill.colour, bands[i].colour);
            EXPECT_EQ(shown[i].fill.gradientStyle, bands[i].gradient);
            // SQNDesktopTest's pixel limits depend on this value. Grey 128 at 0.2 over white gives
            // 128 * 0.2 + 255 * 0.8, about 230, which lies between its limits of 200 and 250.
            EXPECT_EQ(shown[i].fill.opacity, 0.2);
        }
        // The X axis, the Y axis and the one split off from Y. A second split on the next refresh
        // would make four.
        ASSERT_EQ(chart->GetAxisCount(), 3) << "the vertical axis is split once";
        const jov::ui::CBCGPChartAxis& sqn = *chart->GetAxis(chart->GetSQNAxis());
        EXPECT_EQ(sqn.name, CString(L"SQN"));
        EXPECT_TRUE(sqn.nameShown);
        EXPECT_EQ(sqn.splitFrom, kChartAxisY);
        EXPECT_EQ(sqn.percent, 50);
        EXPECT_EQ(sqn.gapPixels, 10);
        EXPECT_TRUE(sqn.atTop);
        const jov::ui::CBCGPChartAxis& volatility = *chart->GetAxis(chart->GetVolatilityAxis());
        EXPECT_EQ(volatility.name, CString(L"Volatility"));
        EXPECT_TRUE(volatility.nameShown && volatility.shown);
        const jov::ui::CBCGPChartAxis& x = *chart->GetAxis(kChartAxisX);
        EXPECT_EQ(x.name, CString(L"X Axis"));
        EXPECT_TRUE(x.shown);
        EXPECT_FALSE(x.nameShown || x.gridLines || x.interlaced);
        ASSERT_EQ(chart->GetSeriesCount(), 2);
        EXPECT_EQ(chart->GetSeries(0)->name, CString(L"100 Day SQN"));
        EXPECT_EQ(chart->GetSeries(0)->verticalAxis, chart->GetSQNAxis());
        EXPECT_EQ(chart->GetSeries(0)->curveType, 3);
        EXPECT_EQ(chart->GetSeries(1)->name, CString(L"Volatility"));
        EXPECT_EQ(chart->GetSeries(1)->verticalAxis, kChartAxisY);
        // The recording route answers nothing, so a refresh sets up both series but has no values
        // to put in them.
        EXPECT_TRUE(chart->GetSeries(0)->values.empty() && chart->GetSeries(1)->values.empty());
        EXPECT_TRUE(chart->GetCategoryLabels().empty());
    }
}

TEST_F(SQNWindowTest, TheTestChartAndTheMultiTestHoldTheirFixedObjects) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The first pass sees the objects as creating the window left them, the second sees them after
    // one explicit refresh.
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        const CChartTest& test = *window_->GetTestChart();
        ASSERT_EQ(test.GetSeriesCount(), 2);
        EXPECT_EQ(test.GetSeries(0)->name, CString(L"Series 1"));
        EXPECT_EQ(test.GetSeries(0)->values.size(), 28u);
        EXPECT_EQ(test.GetSeries(0)->curveType, 2);
        EXPECT_EQ(test.GetSeries(1)->values.size(), 8u);
        EXPECT_EQ(test.GetSeries(1)->curveType, 3);
        EXPECT_EQ(test.GetStrokeDashStyle(), 3);
        EXPECT_TRUE(test.AreDataMarkersShown() && test.AreDataLabelsShown());
        EXPECT_EQ(test.GetAxis(kChartAxisX)->name, CString(L"X Axis"));
        EXPECT_EQ(test.GetAxis(kChartAxisY)->name, CString(L"Y Axis"));
        for (int axis : {kChartAxisX, kChartAxisY})
            EXPECT_TRUE(test.GetAxis(axis)->nameShown && test.GetAxis(axis)->gridLines &&
                        test.GetAxis(axis)->interlaced);
        std::vector<std::pair<ChartObjectKind, bool>> kinds;
        // A text's direction is not under test, so it is entered as true whatever the object
        // holds; ranges and lines enter their real direction.
        for (const jov::ui::CBCGPChartObject& object : test.GetChartObjects())
            kinds.emplace_back(object.kind, object.kind == ChartObjectKind::Text || object.horizontal);
        const std::vector<std::pair<ChartObjectKind, bool>> expected = {
            {ChartObjectKind::Range, true}, {ChartObjectKind::Range, false}, {ChartObjectKind::Range, true},
            {ChartObjectKind::Line, true},  {ChartObjectKind::Line, false},  {ChartObjectKind::Text, true},
            {ChartObjectKind::Text, true}};
        EXPECT_EQ(kinds, expected) << "rebuilt, not added to, on every refresh";
        // Object 3 is the first line in the list above, the horizontal one.
        EXPECT_EQ(test.GetChartObjects()[3].lineWidth, 2);
        EXPECT_EQ(test.GetChartObjects()[3].dashStyle, 3);
        // Also runs after the second pass, so the multi test below is checked after two refreshes
        // and its counts show that nothing was added twice.
        window_->Refresh();
    }

    const jov::ui::CBCGPVisualContainer& multi = window_->GetMultiTest().GetVisualContainer();
    ASSERT_EQ(multi.GetGauges().size(), 1u);
    EXPECT_EQ(multi.GetGauges()[0].text, CString(L"Container:"));
    EXPECT_EQ(multi.GetGauges()[0].fontName, CString(L"Arial"));
    EXPECT_EQ(multi.GetGauges()[0].fontSize, 20);
    EXPECT_FALSE(multi.GetGauges()[0].bold);
    ASSERT_EQ(multi.GetCharts().size(), 3u);
    EXPECT_EQ(multi.GetCharts()[0].chart->GetChartKind(), ChartKind::Pie);
    EXPECT_EQ(multi.GetCharts()[1].chart->GetChartKind(), ChartKind::Column);
    const CBCGPChartVisualObject& third = *multi.GetCharts()[2].chart;
    EXPECT_EQ(third.GetChartKind(), ChartKind::Line);
    EXPECT_EQ(third.GetChartTitle(), CString(L"Test"));
    EXPECT_TRUE(third.AreDataMarkersShown() && third.AreDataLabelsShown());
    EXPECT_EQ(third.GetSeriesOpacity(), 60);
}

TEST_F(SQNWindowTest, TheMultiTestSitsInsideTenPixelMarginsInHalves) {
    struct Case {
        RECT container, gauge, left, right, bottom;
    };
    // Traced for 600 by 400: margins leave 10 to 590, and the gauge takes 40 pixels, 10 to 50. The
    // upper charts share 580 less a gap of 10, so 285 each: 10 to 295 and 305 to 590. Downwards,
    // 60 to 390 less a gap of 10 gives 160 per row: 60 to 220 and 230 to 390. Both cases divide
    // evenly, so neither fixes how an odd pixel is shared out.
    const Case cases[] = {
        {{0, 0, 600, 400}, {10, 10, 590, 50}, {10, 60, 295, 220}, {305, 60, 590, 220}, {10, 230, 590, 390}},
        {{0, 0, 210, 170}, {10, 10, 200, 50}, {10, 60, 100, 105}, {110, 60, 200, 105}, {10, 115, 200, 160}},
    };
    for (const Case& c : cases) {
        // A static function of the rectangle alone, so the arithmetic is checked before a window
        // exists.
        const CFloatingSQN::MultiTestRects rects = CFloatingSQN::LayoutMultiTestIn(c.container);
        EXPECT_TRUE(SameRect(rects.gauge, c.gauge));
        EXPECT_TRUE(SameRect(rects.charts[0], c.left));
        EXPECT_TRUE(SameRect(rects.charts[1], c.right));
        EXPECT_TRUE(SameRect(rects.charts[2], c.bottom));
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    jov::ui::CBCGPVisualContainer& multi = window_->GetMultiTest().GetVisualContainer();
    // The size is given by hand and has to be set before the refresh, after which the objects are
    // expected at the first case's places.
    multi.SetRect(RECT{0, 0, 600, 400});
    window_->Refresh();
    EXPECT_TRUE(SameRect(multi.GetGauges()[0].rect, RECT{10, 10, 590, 50}));
    EXPECT_TRUE(SameRect(multi.GetCharts()[2].rect, RECT{10, 230, 590, 390}));
}

TEST_F(SQNWindowTest, TheEnginesServicesReadOptionsOneTwentyThreeAndSixtyNine) {
    CGlobalOptions options;
    options.Initialize();
    // The global keeps a pointer to this local object, so it must be cleared before the function
    // ends.
    SetGlobalOptions(&options);
    struct Case {
        std::int32_t gridsReady, alternateFont;
        bool ready, larger;
    };
    // The pair 1, 0 shows that the two options are read independently. The pair 2, 2 shows that
    // only the value 1 counts as set, not just any nonzero value.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{1, 1, true, true},
                          Case{2, 2, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.gridsReady << " " << c.alternateFont);
        options.SetLongOption(123, c.gridsReady);
        options.SetLongOption(69, c.alternateFont);
        const CSQNGridServices services = CSQNGridServices::FromEngine();
        // Calling an empty std::function throws, so all three are checked before two of them are
        // called.
        ASSERT_TRUE(services.historicReady && services.routeRequest && services.useLargerFont);
        EXPECT_EQ(services.historicReady(), c.ready);
        EXPECT_EQ(services.useLargerFont(), c.larger);
    }
    SetGlobalOptions(nullptr);
    // Made anew with no options set: the callback has to answer false instead of reading through a
    // null pointer.
    const CSQNGridServices services = CSQNGridServices::FromEngine();
    EXPECT_FALSE(services.historicReady()) << "no engine, no historic databases";
}

TEST_F(SQNWindowTest, TheFramesCommandOpensTheWindowUnderItsCaptionAndAddSymbolReachesTheFrame) {
    // No smart pointer owns the frame and the test does not delete it; it is ended by the WM_CLOSE
    // on the last line.
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    auto* window = dynamic_cast<CFloatingSQN*>(frame->GetFloatingWindow(FloatingSlot::SQN));
    ASSERT_NE(window, nullptr);
    // The frame hands out the window object before any window handle exists, so code that gets it
    // from the slot cannot take the handle for granted.
    EXPECT_EQ(window->m_hWnd, nullptr) << "made on the first command";
    frame->SendMessage(WM_COMMAND, 32900, 0);
    ASSERT_NE(window->m_hWnd, nullptr);
    EXPECT_EQ(window->GetStateName(), CString(L"SQN View"));
    EXPECT_EQ(window->GetMiniFrame().GetCaption(), CString(L"JOV SQN View"));
    ASSERT_NE(window->GetGrid(), nullptr);
    CToolBarBCGjov& bar = window->GetToolBar();
    std::vector<UINT> commands;
    for (const CToolBarBCGjov::Button& button : bar.GetButtons()) commands.push_back(button.commandId);
    // The 0 is an entry without a command, which the check of enabled buttons below passes over.
    EXPECT_EQ(commands, (std::vector<UINT>{32930, 32933, 0, 32912}));
    // Called by hand so that the buttons take their enabled state before it is read.
    bar.OnUpdateCmdUI(nullptr, FALSE);
    for (const CToolBarBCGjov::Button& button : bar.GetButtons())
        if (button.commandId != 0) {
            EXPECT_TRUE(button.enabled) << button.commandId;
        }
    bar.ClickButton(bar.CommandToIndex(CFloatingSQN::kAddSymbolCommand));
    MSG msg;
    // Delivers what the click left in the queue. PeekMessage does not wait, and the limit of 100
    // keeps messages that go on arriving from holding the test here.
    for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    // 32867 is none of the toolbar's own ids: the window passes the button on to the frame as a
    // different command.
    EXPECT_EQ(frame->GetLastCommand(), 32867u);
    frame->SendMessage(WM_CLOSE);
}

}  // namespace
