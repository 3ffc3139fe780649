// The Schwab and Tradier windows without a display, over real database files: the brokers'
// databases with their symbols and option chains as the updater stores them, and Tradier's
// historic database with a retrieval's dividends. The tree, the views made on first choice, the
// tabs and tree kept in step, the caption, the column widths and the refresh of every grid.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/grids/grid_options.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_historic_divsplits.h"
#include "engine/gui/providerviews/floating_schwab.h"
#include "engine/gui/providerviews/floating_tradier.h"
#include "engine/gui/providerviews/tests/broker_window_databases.h"
#include "engine/gui/window_resources.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;
using jov::ui::TreeView;

class ProviderWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        SetGlobalOptions(&options_);
        databases_.Open();
    }
    void TearDown() override {
        window_.reset();
        databases_.Close();
        SetGlobalOptions(nullptr);
    }
    void AddSymbol(std::int32_t sourceId, const wchar_t* symbol, const wchar_t* name = L"Company") {
        databases_.AddSymbol(sourceId, symbol, name);
    }
    CProviderGridServices Services() { return databases_.Services(); }
    // The window as the hidden frame makes it on the first open, at that width.
    template <class Window>
    CProviderWindow& Open(int width = 1400) {
        window_ = std::make_unique<Window>(Services());
        EXPECT_TRUE(window_->CreateFloating(L"JOV2 View", nullptr, 32965, RECT{0, 0, width, 600}, L""));
        return *window_;
    }
    // A row of the model chosen in the tree, as the user clicks it.
    void Choose(int row) { window_->GetTree().OnUserSelected(window_->GetRecord(row)->item); }
    std::vector<CString> TabLabels() {
        std::vector<CString> labels;
        for (int tab = 0; tab < window_->GetTabWnd().GetTabsNum(); ++tab)
            labels.push_back(window_->GetTabWnd().GetTabLabel(tab));
        return labels;
    }
    CString ActiveLabel() { return window_->GetTabWnd().GetTabLabel(window_->GetTabWnd().GetActiveTab()); }
    CjovBCGPGridCtrl* GridOf(int row) { return window_->GetRecord(row)->gridView.get(); }

    CGlobalOptions options_;
    BrokerWindowDatabases databases_;
    std::unique_ptr<CProviderWindow> window_;
};

// Both trees as their models lay them out: groups bold at the root with the folder picture,
// their rows plain with the leaf picture; "Options" open and "Option Dates" the first tab, shown
// for the first stored symbol.
TEST_F(ProviderWindowsTest, TheTreesOpenOnOptionDatesForTheFirstStoredSymbol) {
    struct Case {
        const char* name;
        bool tradier;
        std::vector<CString> roots;
        std::vector<CString> rows;
        CString caption;
    };
    const Case cases[] = {
        {"Schwab",
         false,
         {L"Historic", L"Options"},
         {L"Historic", L"Day", L"Week", L"Month", L"Options", L"Option Dates", L"Calls / Puts", L"Calls",
          L"Puts"},
         L"Schwab - AAPL - Option Dates"},
        {"Tradier",
         true,
         {L"Dividends and Splits", L"Historic", L"Options"},
         {L"Dividends and Splits", L"Dividends", L"Splits", L"Historic", L"Day", L"Week", L"Month",
          L"Options", L"Option Dates", L"Calls / Puts", L"Calls", L"Puts"},
         L"Tradier - AAPL - Option Dates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t source = c.tradier ? kTradier : kSchwab;
        AddSymbol(source, L"MSFT");
        AddSymbol(source, L"AAPL");
        StoreBrokerChain(databases_.Broker(source), L"AAPL", 100);
        CProviderWindow& window = c.tradier ? Open<CFloatingTradier>() : Open<CFloatingSchwab>();
        TreeView& tree = window.GetTree();

        std::vector<CString> rows, roots;
        for (const auto& record : window.GetRecords()) {
            const TreeView::Node item = record->item;
            rows.push_back(tree.GetItemText(item));
            const bool root = tree.GetParentItem(item) == TreeView::kNoNode;
            if (root) roots.push_back(tree.GetItemText(item));
            EXPECT_EQ(tree.IsBold(item), root) << tree.GetItemText(item).ToUtf8();
            EXPECT_EQ(tree.GetItemImage(item), root ? TreeView::kFolderImage : TreeView::kLeafImage);
            EXPECT_EQ(tree.IsExpanded(item), tree.GetItemText(item) == L"Options")
                << tree.GetItemText(item).ToUtf8();
            EXPECT_EQ(record->viewName, tree.GetItemText(item));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), L"Option Dates");
        EXPECT_EQ(TabLabels(), std::vector<CString>{L"Option Dates"});
        auto* dates = dynamic_cast<CGridOptionDates*>(window.GetCurrentRecord()->gridView.get());
        ASSERT_NE(dates, nullptr);
        EXPECT_EQ(dates->m_strLayoutKey, c.tradier ? L"TRADIEROptionsDates3" : L"SCHWABOptionsDates3");
        EXPECT_EQ(dates->GetSourceName(), c.tradier ? L"TRADIER" : L"SCHWAB");
        EXPECT_EQ(dates->GetSymbol(), L"AAPL");
        EXPECT_EQ(dates->GetVirtualRowCount(), 3);
        EXPECT_EQ(window.GetSymbolList().m_strLayoutKey, c.tradier ? L"TRADIERMAIN2" : L"SCHWABMAIN2");
        EXPECT_EQ(window.GetCaption(), c.caption);
        // The symbol list and the one view made so far.
        EXPECT_EQ(window.GetGrids().size(), 2u);
        window_.reset();
    }
}

TEST_F(ProviderWindowsTest, WithoutAStoredSymbolTheCaptionNamesNoSymbol) {
    EXPECT_EQ(Open<CFloatingSchwab>().GetCaption(), L"Schwab - Option Dates");
    EXPECT_EQ(GridOf(CFloatingSchwab::kOptionDates)->GetVirtualRowCount(), 0);
    EXPECT_EQ(Open<CFloatingTradier>().GetCaption(), L"Tradier - Option Dates");
}

// A group row opens nothing; a row opened before only shows its tab again; each new row gets its
// grid class, layout key and period, pointed at the current symbol.
TEST_F(ProviderWindowsTest, RowsOpenTheirGridOnceAndGroupRowsNothing) {
    AddSymbol(kTradier, L"IBM");
    Open<CFloatingTradier>();
    using Row = CFloatingTradier::Row;
    for (const int group : {Row::kDividendsAndSplits, Row::kHistoric, Row::kOptions}) {
        Choose(group);
        EXPECT_EQ(TabLabels(), std::vector<CString>{L"Option Dates"});
        EXPECT_EQ(window_->GetCurrentRecord(), window_->GetRecord(Row::kOptionDates));
        EXPECT_EQ(window_->GetCaption(), L"Tradier - IBM - Option Dates");
    }
    struct Case {
        int row;
        const wchar_t* layoutKey;
        wchar_t period;
    };
    for (const Case& c :
         {Case{Row::kWeek, L"TRADIERHistWeek", L'W'}, Case{Row::kMonth, L"TRADIERHistMonth", L'M'},
          Case{Row::kDay, L"TRADIERHistDay", L'D'}}) {
        Choose(c.row);
        auto* bars = dynamic_cast<CGridHistoric*>(GridOf(c.row));
        ASSERT_NE(bars, nullptr) << c.row;
        EXPECT_EQ(bars->m_strLayoutKey, c.layoutKey);
        EXPECT_EQ(bars->GetPeriod(), c.period);
        EXPECT_EQ(bars->m_nTreeIndex, c.row);
        EXPECT_EQ(ActiveLabel(), window_->GetRecord(c.row)->viewName);
    }
    Choose(Row::kOptionDates);
    Choose(Row::kWeek);
    EXPECT_EQ(TabLabels(), (std::vector<CString>{L"Option Dates", L"Week", L"Month", L"Day"}));
    EXPECT_EQ(ActiveLabel(), L"Week");
    EXPECT_EQ(window_->GetCaption(), L"Tradier - IBM - Week");

    // The Dividends grid reads Tradier's historic database.
    Choose(Row::kDividends);
    auto* dividends = dynamic_cast<CGridDividends*>(GridOf(Row::kDividends));
    ASSERT_NE(dividends, nullptr);
    EXPECT_EQ(dividends->m_strLayoutKey, L"TRADIERDIV");
    EXPECT_EQ(dividends->GetSourceName(), L"TRADIER");
    EXPECT_EQ(dividends->GetVirtualRowCount(), 2);
    Choose(Row::kSplits);
    EXPECT_EQ(GridOf(Row::kSplits)->GetVirtualRowCount(), 0);
}

// A tab made active selects its row in the tree, which makes it the window's current view.
TEST_F(ProviderWindowsTest, ActivatingATabSelectsItsTreeRow) {
    AddSymbol(kSchwab, L"AAPL");
    Open<CFloatingSchwab>();
    using Row = CFloatingSchwab::Row;
    Choose(Row::kCalls);
    Choose(Row::kPuts);
    ASSERT_EQ(TabLabels(), (std::vector<CString>{L"Option Dates", L"Calls", L"Puts"}));
    window_->GetTabWnd().SetActiveTab(1);
    EXPECT_EQ(window_->GetTree().GetSelectedItem(), window_->GetRecord(Row::kCalls)->item);
    EXPECT_EQ(window_->GetCurrentRecord(), window_->GetRecord(Row::kCalls));
    EXPECT_EQ(window_->GetCaption(), L"Schwab - AAPL - Calls");
    auto* calls = dynamic_cast<CGridOptionsAll*>(GridOf(Row::kCalls));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->GetKind(), CGridOptionsAll::kCalls);
    EXPECT_EQ(calls->m_strLayoutKey, L"SCHWABOptionCalls5");

    // Ctrl+Tab wraps round both ways.
    struct Case {
        int from;
        bool previous;
        int to;
    };
    for (const Case& c : {Case{2, false, 0}, Case{0, true, 2}, Case{1, false, 2}, Case{1, true, 0}}) {
        window_->GetTabWnd().SetActiveTab(c.from);
        window_->ActivateNextTab(c.previous);
        EXPECT_EQ(window_->GetTabWnd().GetActiveTab(), c.to) << c.from << c.previous;
        EXPECT_EQ(window_->GetCurrentRecord()->viewName, ActiveLabel());
    }
}

// A new symbol reaches every view made so far; a view made later starts with it.
TEST_F(ProviderWindowsTest, AChosenSymbolReachesEveryView) {
    AddSymbol(kSchwab, L"AAPL");
    AddSymbol(kSchwab, L"MSFT");
    StoreBrokerChain(databases_.Broker(kSchwab), L"MSFT", 100);
    Open<CFloatingSchwab>();
    using Row = CFloatingSchwab::Row;
    Choose(Row::kCallsPuts);
    CSymbolListGridCtrl& list = window_->GetSymbolList();
    list.OnSelChanged({GridRange{1, 0, 1, 0}}, true);
    EXPECT_EQ(window_->GetCurrentSymbol(), L"MSFT");
    EXPECT_EQ(GridOf(Row::kCallsPuts)->GetVirtualRowCount(), 60);
    EXPECT_EQ(GridOf(Row::kOptionDates)->GetVirtualRowCount(), 3);
    Choose(Row::kDay);
    EXPECT_EQ(dynamic_cast<CGridHistoric*>(GridOf(Row::kDay))->GetSymbol(), L"MSFT");
    EXPECT_EQ(window_->GetCaption(), L"Schwab - MSFT - Day");
}

// Requery reads every grid's rows anew; a refresh only drops the rows the grids cached.
TEST_F(ProviderWindowsTest, RequeryReadsEveryGridAnewARefreshOnlyItsCachedRows) {
    AddSymbol(kSchwab, L"AAPL", L"Apple");
    Open<CFloatingSchwab>();
    CSymbolListGridCtrl& list = window_->GetSymbolList();
    const std::int32_t name = list.ColumnIndex(1);
    ASSERT_EQ(list.GetVirtualRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, name).text, L"Apple");
    StoreBrokerChain(databases_.Broker(kSchwab), L"AAPL", 100);
    AddSymbol(kSchwab, L"AAPL", L"Apple Inc");
    AddSymbol(kSchwab, L"ZZZ");

    window_->RefreshCachedRows();
    EXPECT_EQ(list.GetVirtualRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, name).text, L"Apple Inc");
    EXPECT_EQ(GridOf(CFloatingSchwab::kOptionDates)->GetVirtualRowCount(), 0);

    window_->RequeryAllGrids();
    EXPECT_EQ(list.GetVirtualRowCount(), 2);
    EXPECT_EQ(GridOf(CFloatingSchwab::kOptionDates)->GetVirtualRowCount(), 3);
}

// The list three sevenths of the width, the tree one or what its labels need, the tabs the rest
// beside two 6-pixel bars. A window asked for narrower than that opens wide enough for the list
// and the tabs at their minimums beside the whole tree; one the user makes narrower still has its
// columns give way in proportion to their minimums, all three inside it.
TEST_F(ProviderWindowsTest, TheColumnsShareTheWidthAndGiveWayInANarrowWindow) {
    constexpr int kBars = 2 * jov::ui::ColumnSplitterView::kBarWidth;
    const auto widths = [&] {
        const jov::ui::ColumnSplitterView& splitter = window_->GetSplitter();
        return std::vector<int>{splitter.GetColumnWidth(0), splitter.GetColumnWidth(1),
                                splitter.GetColumnWidth(2), static_cast<int>(splitter.GetSize().cx)};
    };
    Open<CFloatingSchwab>(1400);
    const int tree = window_->TreeColumnWidth();
    EXPECT_GE(tree, window_->GetTree().GetWidestLabelRight()) << "every label whole";
    std::vector<int> wide = widths();
    const int seventh = wide[3] / 7;
    EXPECT_EQ(wide[0], 3 * seventh);
    EXPECT_EQ(wide[1], std::max(seventh, tree));
    EXPECT_EQ(wide[2], wide[3] - wide[0] - wide[1] - kBars);

    for (const int asked : {400, 300}) {
        SCOPED_TRACE(asked);
        Open<CFloatingSchwab>(asked);
        const RECT frame = window_->GetMiniFrame().GetWindowRect();
        EXPECT_GT(frame.right - frame.left, asked) << "opens wider than asked";
        const std::vector<int> first = widths();
        EXPECT_GE(first[0], CProviderWindow::kListMinimum);
        EXPECT_EQ(first[1], tree);
        EXPECT_EQ(first[2], CProviderWindow::kTabsMinimum);
        EXPECT_EQ(first[0] + first[1] + first[2] + kBars, first[3]);

        // The user makes it narrower than the minimums together.
        window_->GetMiniFrame().Place(RECT{0, 0, asked, 600});
        window_->AdjustLayout();
        const std::vector<int> narrow = widths();
        EXPECT_EQ(narrow[0] + narrow[1] + narrow[2] + kBars, narrow[3]) << "nothing cut off at the right";
        const double share = static_cast<double>(narrow[3] - kBars) /
                             (CProviderWindow::kListMinimum + tree + CProviderWindow::kTabsMinimum);
        EXPECT_NEAR(narrow[0], CProviderWindow::kListMinimum * share, 1.0);
        EXPECT_NEAR(narrow[1], tree * share, 1.0);
        EXPECT_NEAR(narrow[2], CProviderWindow::kTabsMinimum * share, 2.0);
    }
}

// The updater's notices reach the window through the hidden frame: nothing before the window was
// opened; then wParam 1 reads every grid anew, any other value only drops the cached rows.
TEST_F(ProviderWindowsTest, TheFramesNoticesRequeryOrRefreshOnlyAnOpenedWindow) {
    CWinApp app(L"JOVEng1");
    AddSymbol(kTradier, L"IBM", L"IBM");
    auto* frame = new CHiddenFrame;
    auto owned = std::make_unique<CFloatingTradier>(Services());
    CFloatingTradier* window = owned.get();
    frame->SetFloatingWindow(FloatingSlot::Tradier, std::move(owned));
    ASSERT_TRUE(frame->LoadFrame());
    CSymbolListGridCtrl& list = window->GetSymbolList();
    frame->SendMessage(WM_JOV_TRADIER_CHANGED, 1, 0);
    EXPECT_EQ(list.GetVirtualRowCount(), 0);
    EXPECT_FALSE(window->m_hWnd);

    ASSERT_TRUE(window->CreateFloating(L"JOV2 Tradier", frame, 32964, RECT{0, 0, 1000, 600}, L""));
    ASSERT_EQ(list.GetVirtualRowCount(), 1);
    AddSymbol(kTradier, L"IBM", L"Intl Business Machines");
    AddSymbol(kTradier, L"HPQ");
    // Schwab's notice is not this window's.
    frame->SendMessage(WM_JOV_SCHWAB_CHANGED, 1, 0);
    EXPECT_EQ(list.GetVirtualRowCount(), 1);
    frame->SendMessage(WM_JOV_TRADIER_CHANGED, 0, 0);
    EXPECT_EQ(list.GetVirtualRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, list.ColumnIndex(1)).text, L"Intl Business Machines");
    frame->SendMessage(WM_JOV_TRADIER_CHANGED, 1, 0);
    EXPECT_EQ(list.GetVirtualRowCount(), 2);
    frame->SendMessage(WM_CLOSE);
}

// A provider with text and property views: a root row that opens its child's view, views made
// empty and filled from the next symbol on, and their tabs leaving the tree alone.
class RecordingOtherView : public CProviderOtherView {
  public:
    using CProviderOtherView::CProviderOtherView;
    void ShowSymbolSummary(const CString& symbol) override { shown.push_back(symbol); }
    void BuildPropertyList() override { ++builds; }
    std::vector<CString> shown;
    int builds = 0;
};

template <CProviderOtherView::Kind kind>
std::unique_ptr<CProviderOtherView> MakeRecordingView(const CProviderGridServices&, std::int32_t treeIndex) {
    return std::make_unique<RecordingOtherView>(kind, treeIndex);
}

enum TestRow { kSummaryGroup, kSummary, kStatistics, kBars, kTestRowCount };
const ProviderTreeRow kTestRows[kTestRowCount] = {
    {L"Summary", nullptr, ProviderTreeRow::kRoot, nullptr, nullptr, 0, nullptr, kSummary},
    {L"Summary", nullptr, kSummaryGroup, nullptr, nullptr, 0,
     &MakeRecordingView<CProviderOtherView::Kind::Description>},
    {L"Statistics", L"Stats", kSummaryGroup, nullptr, nullptr, 0,
     &MakeRecordingView<CProviderOtherView::Kind::PropertyList>},
    {L"Day", nullptr, ProviderTreeRow::kRoot, &MakeViewGrid<CGridHistoric>, L"TESTHistDay", L'D'},
};
const ProviderWindowModel kTestModel{
    kProviderToolbar, L"TESTMAIN", L"Test Symbols", L"SCHWAB", &MakeSymbolList<CGridSchwab>, kTestRows,
    kSummaryGroup,    kBars};

TEST_F(ProviderWindowsTest, TextAndPropertyViewsShowTheChosenSymbolAndLeaveTheTreeAlone) {
    AddSymbol(kSchwab, L"AAPL");
    AddSymbol(kSchwab, L"MSFT");
    window_ = std::make_unique<CProviderWindow>(kTestModel, Services());
    ASSERT_TRUE(window_->CreateFloating(L"JOV2 Test", nullptr, 1, RECT{0, 0, 1000, 600}, L""));
    EXPECT_EQ(window_->GetCaption(), L"Test Symbols - AAPL - Day");
    EXPECT_TRUE(window_->GetTree().IsBold(window_->GetRecord(kSummaryGroup)->item));

    // The root row opens its child's view.
    Choose(kSummaryGroup);
    EXPECT_EQ(window_->GetCurrentRecord(), window_->GetRecord(kSummary));
    EXPECT_EQ(window_->GetRecord(kSummaryGroup)->otherView, nullptr);
    Choose(kSummary);
    Choose(kStatistics);
    EXPECT_EQ(TabLabels(), (std::vector<CString>{L"Day", L"Summary", L"Stats"}));
    EXPECT_EQ(window_->GetCaption(), L"Test Symbols - AAPL - Stats");
    auto* summary = dynamic_cast<RecordingOtherView*>(window_->GetRecord(kSummary)->otherView.get());
    auto* statistics = dynamic_cast<RecordingOtherView*>(window_->GetRecord(kStatistics)->otherView.get());
    ASSERT_TRUE(summary && statistics);
    EXPECT_TRUE(summary->HasRichEdit() && !summary->HasPropertyList());
    EXPECT_TRUE(statistics->HasPropertyList() && !statistics->HasRichEdit());
    EXPECT_EQ(summary->builds, 0);
    EXPECT_EQ(statistics->builds, 1);
    EXPECT_EQ(statistics->GetTreeIndex(), kStatistics);
    // Made after the symbol was chosen, each view shows that symbol at once.
    EXPECT_EQ(summary->shown, std::vector<CString>{L"AAPL"});
    EXPECT_EQ(statistics->shown, std::vector<CString>{L"AAPL"});

    // The Schwab list tells only a property view without a rich edit.
    window_->GetSymbolList().OnSelChanged({GridRange{1, 0, 1, 0}}, true);
    EXPECT_EQ(summary->shown, std::vector<CString>{L"AAPL"});
    EXPECT_EQ(statistics->shown, (std::vector<CString>{L"AAPL", L"MSFT"}));
    EXPECT_EQ(window_->GetCaption(), L"Test Symbols - MSFT - Stats");

    // A text tab made active leaves the tree where it is.
    const TreeView::Node selected = window_->GetTree().GetSelectedItem();
    window_->GetTabWnd().SetActiveTab(1);
    EXPECT_EQ(window_->GetTree().GetSelectedItem(), selected);
    window_->GetTabWnd().SetActiveTab(0);
    EXPECT_EQ(window_->GetTree().GetSelectedItem(), window_->GetRecord(kBars)->item);
    EXPECT_EQ(window_->GetCaption(), L"Test Symbols - MSFT - Day");
}

}  // namespace
