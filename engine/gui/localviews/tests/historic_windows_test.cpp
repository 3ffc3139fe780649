// The three windows over a source's historic database, without a display, over real Yahoo and
// Tiingo historic databases written through the historic store: the historic view's symbol list
// choosing the symbol its grids show, the sources picked in the toolbar, the period view's date
// from the clock and the date picker, the list-style window's two lists, and what the hidden
// frame's openers and its stock manager notice do with them.

#include "engine/gui/localviews/floating_hist_list.h"
#include "engine/gui/localviews/floating_historic.h"
#include "engine/gui/localviews/floating_historic_period.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::localviews::test;
using Texts = std::vector<CString>;

constexpr std::int32_t kTiingo = 1025;
constexpr int kYahooSwitch = 277;
constexpr int kTiingoSwitch = 220;
constexpr int kDefaultHistoricSource = 35;
constexpr RECT kRect{100, 100, 600, 450};

// OLE day numbers of 2024.
constexpr std::int32_t kFeb26 = 45348;
constexpr std::int32_t kFeb27 = 45349;
constexpr std::int32_t kFeb28 = 45350;
constexpr std::int32_t kMar1 = 45352;
constexpr std::int32_t kMar2 = 45353;
constexpr std::int32_t kMar3 = 45354;
constexpr std::int32_t kMar4 = 45355;
constexpr std::int32_t kMar31 = 45382;

// Noon UTC of an OLE day, so that the local day is the same in any zone the tests run in.
jov::Clock::time_point NoonOf(std::int32_t oleDay) {
    using namespace std::chrono;
    return system_clock::time_point(sys_days(days(oleDay - 25569))) + hours(12);
}

Texts ColumnTexts(CjovBCGPGridCtrl& grid, std::int32_t column) {
    Texts texts;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
        texts.push_back(grid.GetCellText(row, column).text);
    return texts;
}

Texts TabLabels(CFloatingTabWindow& window) {
    Texts labels;
    for (int tab = 0; tab < window.GetTabWnd().GetTabsNum(); ++tab)
        labels.push_back(window.GetTabWnd().GetTabLabel(tab));
    return labels;
}

Texts ComboItems(const CBCGPToolbarComboBoxButton& combo) {
    return Texts(combo.GetItems().begin(), combo.GetItems().end());
}

int IndexOf(const CBCGPToolbarComboBoxButton& combo, const CString& text) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetItem(i) == text) return i;
    return -1;
}

class HistoricWindowsTest : public ::testing::Test {
  protected:
    HistoricWindowsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }
    void SetUp() override {
        options_.Initialize();
        options_.SetLongOption(kYahooSwitch, 1);
        options_.SetLongOption(kTiingoSwitch, 1);
        options_.BuildSourceLists();
        options_.SetStringOption(kDefaultHistoricSource, L"YAHOO");
        SetGlobalOptions(&options_);
        ASSERT_TRUE(options_.GetHistoricSourceList().HasSource(L"YAHOO"));
        ASSERT_TRUE(options_.GetHistoricSourceList().HasSource(L"TIINGO"));
        for (const wchar_t* symbol : {L"IBM", L"HPQ"}) store_.StoreIbmAnswers(store_.Yahoo(), kYahoo, symbol);
        store_.Store(L"TEST", "yahoo/chart_test_daily.json", kDaily);
        // Tiingo's database holds other symbols (the same recorded bars).
        for (const wchar_t* symbol : {L"MSFT", L"AAPL"})
            store_.StoreIbmAnswers(store_.Database(L"TIINGO", kTiingo), kTiingo, symbol);
    }
    void TearDown() override {
        historic_.reset();
        period_.reset();
        list_.reset();
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }

    void OpenHistoric(CWnd* parent = nullptr) {
        historic_ = std::make_unique<CFloatingHistoric2>(store_.Services());
        ASSERT_TRUE(historic_->CreateFloating(L"JOV Historic View", parent, 32853, kRect, L"HistoricView"));
    }
    void OpenPeriod() {
        period_ = std::make_unique<CFloatingHistoricPeriod2>(store_.Services());
        ASSERT_TRUE(period_->CreateFloating(L"JOV Historic Period View", nullptr, 32948, kRect,
                                            L"HistoricPeriodView"));
    }
    void OpenList(CWnd* parent = nullptr) {
        list_ = std::make_unique<CFloatingHistList>(store_.Services());
        ASSERT_TRUE(list_->CreateFloating(L"JOV Historic List", parent, 0, kRect, L"HistoricList"));
    }
    // The symbols the view's list shows, and the one whose Symbol cell is marked chosen.
    Texts ListedSymbols() {
        CGridHistSymbolList& list = historic_->GetSymbolList();
        return ColumnTexts(list, list.SymbolColumn());
    }
    CString MarkedSymbol() {
        CGridHistSymbolList& list = historic_->GetSymbolList();
        CString marked;
        for (std::int32_t row = 0; row < list.GetVirtualRowCount(); ++row) {
            const CjovBCGPGridItem0& cell =
                list.GetVirtualRow(row)->items[static_cast<size_t>(list.SymbolColumn())];
            if (cell.m_background == CGridHistSymbolList::kChosenBackground)
                marked += list.GetCellText(row, 0).text;
        }
        return marked;
    }
    // What each of the five tab grids shows: the symbol and the source.
    void ExpectTabGridsShow(const CString& symbol, const CString& source) {
        for (CProviderGridCtrl* grid : historic_->AllGrids()) EXPECT_EQ(grid->GetSourceName(), source);
        EXPECT_EQ(historic_->GetDayGrid().GetSymbol(), symbol);
    }

    CWinApp app_;
    CGlobalOptions options_;
    YahooHistoricStore store_;
    std::unique_ptr<CFloatingHistoric2> historic_;
    std::unique_ptr<CFloatingHistoricPeriod2> period_;
    std::unique_ptr<CFloatingHistList> list_;
};

// Made on the default historic source with no symbol; opened without one it shows the list's
// first. The
// five tabs hold the day, week, month, dividends and splits grids under their layout keys, in
// the window's grid array; the symbol list, keyed apart, is not in it.
TEST_F(HistoricWindowsTest, HistoricViewStartsOnTheDefaultSourcesFirstSymbolWithItsFiveTabs) {
    ASSERT_NO_FATAL_FAILURE(OpenHistoric());
    EXPECT_EQ(historic_->GetSourceName(), CString(L"YAHOO"));
    EXPECT_EQ(historic_->GetSourceId(), kYahoo);
    EXPECT_EQ(ListedSymbols(), (Texts{L"HPQ", L"IBM", L"TEST"}));
    // Until it is given a symbol the view shows none.
    EXPECT_EQ(historic_->GetSymbol(), CString());
    EXPECT_EQ(MarkedSymbol(), CString());
    EXPECT_EQ(historic_->GetCaption(), CString(L"JOV Historic View"));
    EXPECT_EQ(historic_->GetDayGrid().GetVirtualRowCount(), 0);
    // The frame's opener without a symbol: the list's first.
    historic_->SetSourceAndSymbol(CString(), CString());
    EXPECT_EQ(historic_->GetSymbol(), CString(L"HPQ"));
    EXPECT_EQ(MarkedSymbol(), CString(L"HPQ"));
    EXPECT_EQ(historic_->GetCaption(), CString(L"JOV Historic View - HPQ (YAHOO)"));
    EXPECT_EQ(TabLabels(*historic_), (Texts{L"Day", L"Week", L"Month", L"Dividends", L"Splits"}));
    const Texts keys = {L"HistListDB", L"HistListWB", L"HistListMB", L"HistListDV", L"HistListSP"};
    const auto grids = historic_->AllGrids();
    std::vector<CjovBCGPGridCtrl*> tabGrids;
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(historic_->GetTabGrid(tab), grids[static_cast<size_t>(tab)]);
        EXPECT_EQ(grids[static_cast<size_t>(tab)]->m_strLayoutKey, keys[static_cast<size_t>(tab)]);
        tabGrids.push_back(grids[static_cast<size_t>(tab)]);
    }
    EXPECT_EQ(historic_->GetGrids(), tabGrids);
    EXPECT_EQ(historic_->GetSymbolList().m_strLayoutKey, CString(L"HistListList"));
    EXPECT_EQ(historic_->GetDayGrid().GetPeriod(), L'D');
    EXPECT_GT(historic_->GetDayGrid().GetVirtualRowCount(), 0);
    EXPECT_EQ(historic_->GetSplitter().m_pOwner, historic_.get());
    EXPECT_EQ(historic_->GetSplitter().GetColumnWidth(), CHistoricWindowBase::kListWidth);
    // The toolbar's list holds the historic sources, the shown one selected.
    CBCGPToolbarComboBoxButton* sources = historic_->GetSourceList();
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->GetCount(), options_.GetHistoricSourceList().GetCount());
    EXPECT_EQ(sources->GetItem(sources->GetCurSel()), CString(L"YAHOO"));
}

// Shown for a symbol: the list chooses its row and the grids and caption follow; an empty source
// keeps the current one; a symbol the list lacks, or none, gives the list's first symbol.
TEST_F(HistoricWindowsTest, HistoricViewShowsTheSymbolItIsGivenOrTheListsFirst) {
    struct Case {
        const wchar_t* symbol;
        const wchar_t* source;
        const wchar_t* shown;
        const wchar_t* shownSource;
    };
    const Case cases[] = {
        {L"IBM", L"YAHOO", L"IBM", L"YAHOO"}, {L"TEST", L"", L"TEST", L"YAHOO"},
        {L"NOSUCH", L"", L"HPQ", L"YAHOO"},   {L"MSFT", L"TIINGO", L"MSFT", L"TIINGO"},
        {L"IBM", L"", L"AAPL", L"TIINGO"},    {L"", L"YAHOO", L"HPQ", L"YAHOO"},
    };
    ASSERT_NO_FATAL_FAILURE(OpenHistoric());
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.symbol).ToUtf8() + " of " + CString(c.source).ToUtf8());
        historic_->SetSourceAndSymbol(c.symbol, c.source);
        EXPECT_EQ(historic_->GetSymbol(), CString(c.shown));
        EXPECT_EQ(historic_->GetSourceName(), CString(c.shownSource));
        EXPECT_EQ(MarkedSymbol(), CString(c.shown));
        EXPECT_EQ(historic_->GetCaption(),
                  CString(L"JOV Historic View - ") + c.shown + L" (" + c.shownSource + L")");
        ExpectTabGridsShow(c.shown, c.shownSource);
        const CBCGPToolbarComboBoxButton* sources = historic_->GetSourceList();
        EXPECT_EQ(sources->GetItem(sources->GetCurSel()), CString(c.shownSource));
    }
}

// Another source picked in the toolbar shows the first symbol of its list; picking the shown
// source again changes nothing.
TEST_F(HistoricWindowsTest, HistoricViewMovesToTheFirstSymbolOfAPickedSource) {
    ASSERT_NO_FATAL_FAILURE(OpenHistoric());
    historic_->SetSourceAndSymbol(L"IBM", L"YAHOO");
    CToolBarBCGjov& bar = historic_->GetToolBar();
    const int button = bar.CommandToIndex(CHistoricWindowBase::kSourceCommand);
    ASSERT_GE(button, 0);
    bar.OnListSelect(button, IndexOf(*historic_->GetSourceList(), L"YAHOO"));
    EXPECT_EQ(historic_->GetSymbol(), CString(L"IBM"));
    bar.OnListSelect(button, IndexOf(*historic_->GetSourceList(), L"TIINGO"));
    EXPECT_EQ(historic_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(historic_->GetSourceId(), kTiingo);
    EXPECT_EQ(ListedSymbols(), (Texts{L"AAPL", L"MSFT"}));
    EXPECT_EQ(historic_->GetSymbol(), CString(L"AAPL"));
    EXPECT_EQ(MarkedSymbol(), CString(L"AAPL"));
    EXPECT_EQ(historic_->GetCaption(), CString(L"JOV Historic View - AAPL (TIINGO)"));
    ExpectTabGridsShow(L"AAPL", L"TIINGO");
    // A source without a historic database: an empty list and empty grids.
    bar.OnListSelect(button, IndexOf(*historic_->GetSourceList(), L"<UNUSED>"));
    EXPECT_EQ(ListedSymbols(), Texts{});
    EXPECT_EQ(historic_->GetSymbol(), CString());
    EXPECT_EQ(historic_->GetCaption(), CString(L"JOV Historic View")) << "no symbol named";
    EXPECT_EQ(historic_->GetDayGrid().GetVirtualRowCount(), 0);
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the five tabs; Ctrl+R and the Refresh button read the
// list and the grids again with the symbol still chosen.
TEST_F(HistoricWindowsTest, HistoricViewTabsWrapAndRefreshReadsTheDatabaseAgain) {
    store_.gridsReady = 0;
    ASSERT_NO_FATAL_FAILURE(OpenHistoric());
    historic_->SetSourceAndSymbol(L"IBM", L"YAHOO");
    EXPECT_EQ(historic_->GetDayGrid().GetVirtualRowCount(), 0) << "the databases are not ready yet";
    CjovBCGPTabWnd& tabs = historic_->GetTabWnd();
    const int order[] = {1, 2, 3, 4, 0};
    for (int expected : order) {
        historic_->ActivateNextTab(false);
        EXPECT_EQ(tabs.GetActiveTab(), expected);
    }
    historic_->ActivateNextTab(true);
    EXPECT_EQ(tabs.GetActiveTab(), 4) << "back from the first to the last";

    store_.gridsReady = 1;
    store_.Store(L"AAA", "yahoo/chart_test_daily.json", kDaily);
    historic_->RequeryAll();  // Ctrl+R
    EXPECT_EQ(ListedSymbols(), (Texts{L"AAA", L"HPQ", L"IBM", L"TEST"}));
    EXPECT_EQ(historic_->GetSymbol(), CString(L"IBM"));
    EXPECT_EQ(MarkedSymbol(), CString(L"IBM"));
    EXPECT_GT(historic_->GetDayGrid().GetVirtualRowCount(), 0);
    store_.Store(L"AAB", "yahoo/chart_test_daily.json", kDaily);
    CToolBarBCGjov& bar = historic_->GetToolBar();
    bar.ClickButton(bar.CommandToIndex(CHistoricWindowBase::kRefreshCommand));
    EXPECT_EQ(ListedSymbols(), (Texts{L"AAA", L"AAB", L"HPQ", L"IBM", L"TEST"}));
    EXPECT_EQ(MarkedSymbol(), CString(L"IBM"));
}

// Add Symbol, from its button or Ctrl+S, reaches the hidden frame's command 32867; every button
// of the toolbars shows enabled.
TEST_F(HistoricWindowsTest, AddSymbolFromTheButtonAndCtrlSReachesTheHiddenFrame) {
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    ASSERT_NO_FATAL_FAILURE(OpenHistoric(frame));
    ASSERT_NO_FATAL_FAILURE(OpenList(frame));
    auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    };
    for (CHistoricWindowBase* window : {static_cast<CHistoricWindowBase*>(historic_.get()),
                                        static_cast<CHistoricWindowBase*>(list_.get())}) {
        pump();
        frame->SendMessage(WM_COMMAND, 1, 0);
        CToolBarBCGjov& bar = window->GetToolBar();
        const int button = bar.CommandToIndex(CHistoricWindowBase::kAddSymbolCommand);
        ASSERT_GE(button, 0);
        bar.ClickButton(button);
        EXPECT_NE(frame->GetLastCommand(), 32867u) << "posted, not sent";
        pump();
        EXPECT_EQ(frame->GetLastCommand(), 32867u);
        frame->SendMessage(WM_COMMAND, 1, 0);
        window->AddSymbols();  // Ctrl+S
        pump();
        EXPECT_EQ(frame->GetLastCommand(), 32867u);

        // Every button of the toolbar has its handler here.
        for (UINT command :
             {CHistoricWindowBase::kSourceCommand, CHistoricWindowBase::kRefreshCommand,
              CHistoricWindowBase::kAddSymbolCommand, CFloatingTabWindow::kFieldChooserCommand}) {
            const int index = bar.CommandToIndex(command);
            ASSERT_GE(index, 0) << command;
            EXPECT_TRUE(bar.GetButtons()[static_cast<size_t>(index)].enabled) << command;
        }
    }
    historic_.reset();
    list_.reset();
    frame->SendMessage(WM_CLOSE);
}

// Started on a Monday or a Sunday the period view shows the Friday before; a weekday start the
// day before. The Week tab has the Monday of that day's week, the Month tab its month.
TEST_F(HistoricWindowsTest, PeriodViewStartsOnTheLastWeekdayBeforeTheClocksDay) {
    struct Case {
        const char* name;
        std::int32_t today;
        std::int32_t shown;
        std::int32_t monday;
        std::int32_t first;
    };
    const Case cases[] = {
        {"a Monday", kMar4, kMar1, kFeb26, kMar1},
        {"a Sunday", kMar3, kMar1, kFeb26, kMar1},
        {"a Wednesday", kFeb28, kFeb27, kFeb26, kFeb27 - 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jov::Clock::SetFixed(NoonOf(c.today));
        ASSERT_NO_FATAL_FAILURE(OpenPeriod());
        EXPECT_EQ(period_->GetDay(), c.shown);
        EXPECT_EQ(period_->GetDatePicker()->GetTime(), static_cast<double>(c.shown));
        EXPECT_EQ(period_->GetSourceName(), CString(L"YAHOO"));
        EXPECT_EQ(period_->GetDayGrid().GetFirstDay(), c.shown);
        EXPECT_EQ(period_->GetWeekGrid().GetFirstDay(), c.monday);
        EXPECT_EQ(period_->GetWeekGrid().GetPeriod(), L'W');
        EXPECT_EQ(period_->GetMonthGrid().GetFirstDay(), c.first);
        EXPECT_EQ(period_->GetDividendGrid().GetFirstDay(), c.first);
        EXPECT_EQ(period_->GetEarningsGrid().GetFirstDay(), c.first);
        period_.reset();
    }
}

// Five tabs under their layout keys, all in the grid array; the Friday's bars of every symbol.
TEST_F(HistoricWindowsTest, PeriodViewHasItsFiveTabsAndTheDaysBars) {
    jov::Clock::SetFixed(NoonOf(kMar4));
    ASSERT_NO_FATAL_FAILURE(OpenPeriod());
    EXPECT_EQ(TabLabels(*period_),
              (Texts{L"Day", L"Week", L"Month", L"Dividends (Month)", L"Earnings (Month)"}));
    const Texts keys = {L"HistPeriodD", L"HistPeriodW", L"HistPeriodM", L"HistDividendM", L"HistEarningsM2"};
    const auto grids = period_->AllGrids();
    std::vector<CjovBCGPGridCtrl*> tabGrids;
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(period_->GetTabGrid(tab), grids[static_cast<size_t>(tab)]);
        EXPECT_EQ(grids[static_cast<size_t>(tab)]->m_strLayoutKey, keys[static_cast<size_t>(tab)]);
        tabGrids.push_back(grids[static_cast<size_t>(tab)]);
    }
    EXPECT_EQ(period_->GetGrids(), tabGrids);
    // Built for no source: all thirteen dividend columns.
    EXPECT_EQ(period_->GetDividendGrid().GetLayout().GetColumnCount(), CGridDividendPeriod::kColumnCount);
    CGridHistoricPeriod& day = period_->GetDayGrid();
    EXPECT_EQ(ColumnTexts(day, day.ColumnIndex(0)), (Texts{L"HPQ", L"IBM"}));
    CGridHistoricPeriod& month = period_->GetMonthGrid();
    EXPECT_EQ(ColumnTexts(month, month.ColumnIndex(0)), (Texts{L"HPQ", L"IBM"}));
    EXPECT_EQ(month.GetFirstDay(), kMar1);
}

// The date picker: the shown day again changes nothing; another day becomes the date (a Saturday
// too, whose Day tab shows the Friday); another source keeps the date. Ctrl+R and Refresh Data
// read all five tabs again on the same date.
TEST_F(HistoricWindowsTest, PeriodViewFollowsThePickerAndRefreshKeepsTheDate) {
    jov::Clock::SetFixed(NoonOf(kMar4));
    ASSERT_NO_FATAL_FAILURE(OpenPeriod());
    CToolBarBCGjov& bar = period_->GetToolBar();
    const int picker = bar.CommandToIndex(CHistoricWindowBase::kDateCommand);
    ASSERT_GE(picker, 0);
    CGridHistoricPeriod& day = period_->GetDayGrid();
    const auto rowCounts = [&] {
        std::vector<std::int32_t> counts;
        for (CProviderGridCtrl* grid : period_->AllGrids()) counts.push_back(grid->GetVirtualRowCount());
        return counts;
    };
    const std::vector<std::int32_t> before = rowCounts();

    store_.Store(L"AAA", "yahoo/chart_ibm_daily.json", kDaily);
    bar.OnDateChanged(picker, kMar1 + 0.25);
    EXPECT_EQ(period_->GetDay(), kMar1);
    EXPECT_EQ(rowCounts(), before) << "the same day: not read again";

    period_->RequeryAll();  // Ctrl+R
    EXPECT_EQ(period_->GetDay(), kMar1);
    EXPECT_EQ(ColumnTexts(day, day.ColumnIndex(0)), (Texts{L"AAA", L"HPQ", L"IBM"}));
    store_.Store(L"AAB", "yahoo/chart_ibm_daily.json", kDaily);
    bar.ClickButton(bar.CommandToIndex(CHistoricWindowBase::kRefreshCommand));
    EXPECT_EQ(ColumnTexts(day, day.ColumnIndex(0)), (Texts{L"AAA", L"AAB", L"HPQ", L"IBM"}));

    struct Case {
        std::int32_t picked;
        std::int32_t date;
        std::int32_t dayShown;
        std::int32_t monday;
        std::int32_t first;
    };
    const Case cases[] = {{kMar2, kMar2, kMar1, kFeb26, kMar1},
                          {kFeb28, kFeb28, kFeb28, kFeb26, kFeb28 - 27},
                          {kMar31, kMar31, kMar31 - 2, kMar31 - 6, kMar1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        bar.OnDateChanged(picker, c.picked);
        EXPECT_EQ(period_->GetDay(), c.date);
        EXPECT_EQ(day.GetFirstDay(), c.dayShown);
        EXPECT_EQ(period_->GetWeekGrid().GetFirstDay(), c.monday);
        EXPECT_EQ(period_->GetMonthGrid().GetFirstDay(), c.first);
        EXPECT_EQ(period_->GetDividendGrid().GetFirstDay(), c.first);
    }
    bar.OnListSelect(bar.CommandToIndex(CHistoricWindowBase::kSourceCommand),
                     IndexOf(*period_->GetSourceList(), L"TIINGO"));
    EXPECT_EQ(period_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(period_->GetDay(), kMar31);
    for (CProviderGridCtrl* grid : period_->AllGrids()) EXPECT_EQ(grid->GetSourceName(), CString(L"TIINGO"));
    // The frame's opener: the source and date stay.
    period_->SetSourceAndDate(CString(), 0);
    EXPECT_EQ(period_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(period_->GetDay(), kMar31);
}

// The month's dividends of a historic source come from its historic database: one row per
// dividend whose ex-dividend day falls in the month, with the symbol from its Symbols table.
TEST_F(HistoricWindowsTest, PeriodViewListsTheMonthsDividendsOfTheHistoricDatabase) {
    const auto dividend = [](std::int32_t exDate, double amount) {
        CDividendItem item;
        item.exDate = exDate;
        item.paidDate = exDate + 10;
        item.amount = amount;
        item.adjustedAmount = amount;
        item.type = L"Cash";
        return item;
    };
    constexpr std::int32_t kJan19 = 45310;
    constexpr std::int32_t kFeb8 = 45330;
    // Tiingo's database keeps corporate actions; Yahoo's has no table for them.
    StoreCorporateActions(store_.Database(L"TIINGO", kTiingo), kTiingo, L"DIVI",
                          {dividend(kJan19, 1.25), dividend(kFeb8, 1.5)}, {});
    jov::Clock::SetFixed(NoonOf(kMar4));
    ASSERT_NO_FATAL_FAILURE(OpenPeriod());
    CGridDividendPeriod& dividends = period_->GetDividendGrid();
    period_->SetSourceAndDate(L"TIINGO", 0);
    EXPECT_EQ(dividends.GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(dividends.GetVirtualRowCount(), 0) << "none in March";
    struct Case {
        std::int32_t day;
        Texts amounts;
    };
    const Case cases[] = {{kFeb8 + 20, {L"1.500"}}, {kJan19 - 18, {L"1.250"}}, {kMar1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        period_->SetSourceAndDate(CString(), c.day);
        EXPECT_EQ(ColumnTexts(dividends, dividends.ColumnIndex(CGridDividendPeriod::kAmount)), c.amounts);
        const Texts symbols(c.amounts.size(), L"DIVI");
        EXPECT_EQ(ColumnTexts(dividends, dividends.ColumnIndex(CGridDividendPeriod::kSymbol)), symbols);
    }
    // A source whose database keeps none, and one without a database.
    period_->SetSourceAndDate(L"YAHOO", kFeb8);
    EXPECT_EQ(dividends.GetVirtualRowCount(), 0);
    period_->SetSourceAndDate(L"<UNUSED>", kFeb8);
    EXPECT_EQ(dividends.GetVirtualRowCount(), 0);
}

// The list-style window: its symbol list holds the source's stored symbols, the first chosen;
// a symbol picked there, or another source, is what its five grids show.
TEST_F(HistoricWindowsTest, ListStyleWindowsListsPickTheSymbolAndTheSource) {
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(TabLabels(*list_), (Texts{L"Day", L"Week", L"Month", L"Dividends", L"Splits"}));
    const Texts keys = {L"HistListDB", L"HistListWB", L"HistListMB", L"HistListDV", L"HistListSP"};
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_EQ(list_->GetTabGrid(tab)->m_strLayoutKey, keys[static_cast<size_t>(tab)]);
    EXPECT_EQ(list_->GetGrids().size(), 5u);
    CBCGPToolbarComboBoxButton* symbols = list_->GetSymbolList();
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(ComboItems(*symbols), (Texts{L"HPQ", L"IBM", L"TEST"}));
    EXPECT_EQ(symbols->GetItem(symbols->GetCurSel()), CString(L"HPQ"));
    EXPECT_EQ(list_->GetSymbol(), CString(L"HPQ"));
    EXPECT_EQ(list_->GetDayGrid().GetSymbol(), CString(L"HPQ"));

    CToolBarBCGjov& bar = list_->GetToolBar();
    const int symbolButton = bar.CommandToIndex(CHistoricWindowBase::kDateCommand);
    bar.OnListSelect(symbolButton, IndexOf(*symbols, L"TEST"));
    EXPECT_EQ(list_->GetSymbol(), CString(L"TEST"));
    for (CProviderGridCtrl* grid : list_->AllGrids()) EXPECT_EQ(grid->GetSourceName(), CString(L"YAHOO"));
    EXPECT_EQ(list_->GetDayGrid().GetSymbol(), CString(L"TEST"));
    EXPECT_GT(list_->GetDayGrid().GetVirtualRowCount(), 0);

    bar.OnListSelect(bar.CommandToIndex(CHistoricWindowBase::kSourceCommand),
                     IndexOf(*list_->GetSourceList(), L"TIINGO"));
    EXPECT_EQ(list_->GetSourceName(), CString(L"TIINGO"));
    EXPECT_EQ(ComboItems(*list_->GetSymbolList()), (Texts{L"AAPL", L"MSFT"}));
    EXPECT_EQ(list_->GetSymbol(), CString(L"AAPL"));
    EXPECT_EQ(list_->GetDayGrid().GetSymbol(), CString(L"AAPL"));
    for (CProviderGridCtrl* grid : list_->AllGrids()) EXPECT_EQ(grid->GetSourceName(), CString(L"TIINGO"));

    // Given a symbol with an empty source: the source stays; a symbol not stored gives the first.
    list_->SetSourceAndSymbol(L"MSFT", CString());
    EXPECT_EQ(list_->GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(list_->GetSourceName(), CString(L"TIINGO"));
    list_->SetSourceAndSymbol(L"NOSUCH", L"YAHOO");
    EXPECT_EQ(list_->GetSymbol(), CString(L"HPQ"));
    EXPECT_EQ(list_->GetDayGrid().GetSymbol(), CString(L"HPQ"));
}

// The frame's stock manager notice (WM_USER+24) has the historic view and the list-style window
// read their source again, the view keeping its symbol; the period view is left alone. The
// frame's opener 32853 shows the view for a symbol of a source.
TEST_F(HistoricWindowsTest, TheFramesOpenerAndStockManagerNoticeReachTheWindows) {
    jov::Clock::SetFixed(NoonOf(kMar4));
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    ASSERT_NE(dynamic_cast<CFloatingHistoric2*>(frame->GetFloatingWindow(FloatingSlot::Historic2)), nullptr);
    ASSERT_NE(
        dynamic_cast<CFloatingHistoricPeriod2*>(frame->GetFloatingWindow(FloatingSlot::HistoricPeriod2)),
        nullptr);
    ASSERT_NE(dynamic_cast<CFloatingHistList*>(frame->GetFloatingWindow(FloatingSlot::HistList)), nullptr);
    frame->SetFloatingWindow(FloatingSlot::Historic2,
                             std::make_unique<CFloatingHistoric2>(store_.Services()));
    frame->SetFloatingWindow(FloatingSlot::HistList, std::make_unique<CFloatingHistList>(store_.Services()));
    frame->SetFloatingWindow(FloatingSlot::HistoricPeriod2,
                             std::make_unique<CFloatingHistoricPeriod2>(store_.Services()));
    auto* view = dynamic_cast<CFloatingHistoric2*>(frame->GetFloatingWindow(FloatingSlot::Historic2));
    auto* list = dynamic_cast<CFloatingHistList*>(frame->GetFloatingWindow(FloatingSlot::HistList));
    auto* period =
        dynamic_cast<CFloatingHistoricPeriod2*>(frame->GetFloatingWindow(FloatingSlot::HistoricPeriod2));

    store_.gridsReady = 0;
    frame->OpenHistoricView(L"IBM", L"YAHOO");
    ASSERT_NE(view->m_hWnd, nullptr);
    EXPECT_EQ(view->GetStateName(), CString(L"HistoricView"));
    EXPECT_EQ(view->GetSymbol(), CString(L"IBM"));
    EXPECT_EQ(view->GetCaption(), CString(L"JOV Historic View - IBM (YAHOO)"));
    frame->SendMessage(WM_COMMAND, 32948, 0);
    ASSERT_NE(period->m_hWnd, nullptr);
    EXPECT_EQ(period->GetStateName(), CString(L"HistoricPeriodView"));
    ASSERT_TRUE(list->CreateFloating(L"JOV Historic List", frame, 0, kRect, L"HistoricList"));
    EXPECT_EQ(view->GetDayGrid().GetVirtualRowCount(), 0);
    EXPECT_EQ(list->GetDayGrid().GetVirtualRowCount(), 0);

    const std::int32_t periodRows = period->GetDayGrid().GetVirtualRowCount();
    ASSERT_EQ(periodRows, 2) << "HPQ and IBM on the Friday";
    store_.gridsReady = 1;
    store_.Store(L"AAA", "yahoo/chart_ibm_daily.json", kDaily);
    frame->SendMessage(WM_JOV_STOCKS_REQUERIED, 0, 0);
    CGridHistSymbolList& symbols = view->GetSymbolList();
    EXPECT_EQ(ColumnTexts(symbols, symbols.SymbolColumn()), (Texts{L"AAA", L"HPQ", L"IBM", L"TEST"}));
    EXPECT_EQ(view->GetSymbol(), CString(L"IBM"));
    EXPECT_GT(view->GetDayGrid().GetVirtualRowCount(), 0);
    EXPECT_GT(list->GetDayGrid().GetVirtualRowCount(), 0);
    EXPECT_EQ(period->GetDayGrid().GetVirtualRowCount(), periodRows)
        << "the period view is not refreshed by it";
    period->RequeryAll();
    EXPECT_EQ(period->GetDayGrid().GetVirtualRowCount(), periodRows + 1);
    frame->SendMessage(WM_CLOSE);
}

}  // namespace
