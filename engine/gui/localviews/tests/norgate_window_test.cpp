// The Norgate window without a display, over the Norgate database the Norgate thread's tables
// write from the fake bridge: the tabs and the columns each database shows, the index members
// that follow the chosen index (current ones, then every one it had), the asset summary beside
// the stock grids (with and without the bridge), the splitters' widths, the requests a double
// click and Retrieve send, and the hidden frame's symbols-loaded notice.

#include "engine/gui/localviews/floating_norgate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/client/request_array.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/window_resources.h"
#include "engine/providers/norgate/tests/norgate_test_support.h"
#include "platform/win/app.h"

namespace {

// What a test keeps of a request the window sent: its symbol, its source id and the integer in
// cell (1, 0). The defaulted comparison lets a whole list of them be checked with one EXPECT_EQ.
struct Routed {
    std::wstring symbol;
    LONG source = 0;
    LONG field = 0;
    bool operator==(const Routed&) const = default;
};

// U.S. stocks and indices, one Australian stock and one currency pair. $SPX holds AAPL and
// MSFT now and held IBM until day 42000.
CFakeNorgateData Data(double australiaTime = 45000.0) {
    CFakeNorgateData data;
    // Canada gets no database here, and the tests rely on that: its grid must stay empty and its
    // summary text untouched.
    data.Initialised()
        .Database(2, 45001.0)
        .Database(3, 45000.0)
        .Database(4, australiaTime)
        .Database(8, 45000.0);
    data.Line("assettype", {{"id", "1"}, {"name", "Equity"}});
    // Assets are added out of symbol order, $SPX before $NDX and MSFT before AAPL, so the sorted
    // rows the tests expect cannot come from the order of insertion.
    data.Asset(3, 900, "$SPX", "S&P 500");
    data.Asset(3, 901, "$NDX", "Nasdaq 100");
    data.Asset(2, 101, "MSFT", "Microsoft Corp",
               {{"type", "1"}, {"exchange", "NASDAQ"}, {"gics", "45103010"}});
    data.Asset(2, 102, "AAPL", "Apple Inc", {{"type", "1"}, {"dividend", "0.96"}});
    data.Asset(2, 103, "IBM", "International Business Machines", {{"type", "1"}});
    data.Asset(4, 201, "BHP", "BHP Group");
    data.Asset(8, 301, "AUDUSD", "Australian Dollar");
    // The end day decides who is current: 99999 for MSFT and AAPL, 42000 for IBM, which is
    // therefore listed just among past members. $NDX has no membership line, so choosing it must
    // give an empty list.
    data.Line("membership", {{"asset", "101"}, {"index", "900"}, {"start", "40000"}, {"end", "99999"}});
    data.Line("membership", {{"asset", "102"}, {"index", "900"}, {"start", "41000"}, {"end", "99999"}});
    data.Line("membership", {{"asset", "103"}, {"index", "900"}, {"start", "38000"}, {"end", "42000"}});
    data.Line("summary", {{"asset", "102"}, {"first", "Apple makes phones."}, {"second", "AAPL summary"}});
    data.Line("summary",
              {{"asset", "101"}, {"first", "<b>Microsoft</b> makes software."}, {"second", "MSFT"}});
    return data;
}

class NorgateWindowTest : public norgate_test::NorgateFixture {
  protected:
    NorgateWindowTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }

    // The Norgate thread's first pass over the fake's data.
    void Load() {
        // The fake's data has to be written before the type lists are taken and the load pass
        // reads it. The two checks then confirm that the U.S. source has its table and that the
        // table holds MSFT, AAPL and IBM.
        Data().Write();
        TakeTypeLists();
        Start().RunLoadPass();
        ASSERT_TRUE(master_->HasTableForSource(1015)) << Count("SELECT COUNT(*) FROM US");
        ASSERT_EQ(Count("SELECT COUNT(*) FROM US"), 3);
    }
    CProviderGridServices Services() {
        CProviderGridServices services;
        // The handler captures the fixture, so a window made with these services must not outlive
        // it; the tests hold theirs in local variables. Requests are recorded in the order they
        // are sent.
        services.routeRequest = [this](CRequestArray& request) {
            routed_.push_back(
                {request.GetSymbol().GetString(), request.GetSourceId(), request.GetCellInt(1, 0)});
        };
        return services;
    }
    std::unique_ptr<CFloatingNorgate> Open(int width = 500) {
        // The left edge is at 100, so the right edge is 100 + width and the window is exactly
        // width pixels wide. EXPECT_TRUE is used because a fatal assertion needs a function that
        // returns void, and this one returns the window.
        auto window = std::make_unique<CFloatingNorgate>(Services());
        EXPECT_TRUE(window->CreateFloating(L"JOV Norgate Data", nullptr, 32901,
                                           RECT{100, 100, 100 + width, 450}, L""));
        return window;
    }
    // The texts of one column from top to bottom, read cell by cell through the virtual row count;
    // an empty grid gives an empty list.
    static std::vector<std::wstring> Column(CjovBCGPGridCtrl& grid, std::int32_t column) {
        std::vector<std::wstring> texts;
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
            texts.push_back(grid.GetCellText(row, column).text.GetString());
        return texts;
    }
    static void Select(CjovBCGPGridCtrl& grid, std::int32_t row) {
        // Calls the selection handler directly with a range over the full row, so whatever follows
        // a selection, such as a new member list or summary, has happened when this returns.
        grid.OnSelChanged({GridRange{row, 0, row, grid.GetLayout().GetColumnCount() - 1}}, true);
    }
    // Finds a row by exact match on column 0, the symbol, and gives -1 when no row has it. Tests
    // use it to stay independent of row positions.
    static std::int32_t RowOf(CjovBCGPGridCtrl& grid, const wchar_t* symbol) {
        const std::vector<std::wstring> symbols = Column(grid, 0);
        for (std::size_t row = 0; row < symbols.size(); ++row)
            if (symbols[row] == symbol) return static_cast<std::int32_t>(row);
        return -1;
    }

    CWinApp app_;
    std::vector<Routed> routed_;
};

TEST_F(NorgateWindowTest, FourteenTabsInOrderEachWithTheColumnsOfItsDatabase) {
    Load();
    auto window = Open();
    std::vector<std::wstring> labels;
    for (int tab = 0; tab < window->GetTabWnd().GetTabsNum(); ++tab)
        labels.push_back(window->GetTabWnd().GetTabLabel(tab).GetString());
    EXPECT_EQ(labels,
              (std::vector<std::wstring>{L"U.S.", L"U.S. Indices", L"Australia", L"Australia Indices",
                                         L"Canada", L"Canada Indices", L"World Indices", L"Economic",
                                         L"Forex", L"Futures", L"Continuous Futures", L"Cash Commodities",
                                         L"Australia Warrants", L"Australia ETOs"}));
    EXPECT_EQ(window->GetTabGrid(1), &window->GetSymbolGrid(1)) << "a splitter tab names its left grid";
    // Ctrl+Tab goes round: from the last tab to the first, and back with Shift.
    window->GetTabWnd().SetActiveTab(13);
    window->ActivateNextTab(false);
    EXPECT_EQ(window->GetTabWnd().GetActiveTab(), 0);
    window->ActivateNextTab(true);
    EXPECT_EQ(window->GetTabWnd().GetActiveTab(), 13);
    // Layout keys belong to the individual grid; the first and last tabs are checked as samples.
    EXPECT_EQ(window->GetSymbolGrid(0).m_strLayoutKey, CString(L"NORGATE_MUS"));
    EXPECT_EQ(window->GetSymbolGrid(13).m_strLayoutKey, CString(L"NORGATE_AUETO"));
    // Seventeen grids for fourteen tabs: the constituents grids are in the list too. The first of
    // them is at position 12, and the grid of tab 13 is at position 16, so a position in this list
    // is not a tab number.
    EXPECT_EQ(window->GetGrids().size(), 17u);
    EXPECT_EQ(window->GetGrids()[12], &window->GetConstituents(0));
    EXPECT_EQ(window->GetGrids()[16], &window->GetSymbolGrid(13));

    using C = CGridNorgate;
    const std::vector<C::Column> warrantColumns = {C::kFrankedPct,       C::kExpiryDate, C::kExercisePrice,
                                                   C::kExerciseType,     C::kFaceValue,  C::kInterestRate,
                                                   C::kSharesPerContract};
    // One tab with the source its grid must report and the groups of optional columns it must
    // have: gics for one column, stock for three, warrants for the seven in warrantColumns.
    struct Case {
        int tab;
        std::int32_t source;
        bool gics, stock, warrants;
    };
    for (const Case& c : {Case{0, 1015, true, true, false}, Case{1, 1019, true, false, false},
                          Case{2, 1016, true, true, true}, Case{8, 1021, false, false, false},
                          Case{4, 1035, false, false, false}, Case{13, 1034, false, false, false}}) {
        SCOPED_TRACE(c.tab);
        CGridNorgate& grid = window->GetSymbolGrid(c.tab);
        EXPECT_EQ(grid.GetSourceId(), c.source);
        EXPECT_EQ(grid.ColumnIndex(C::kGics) != kNoColumn, c.gics);
        // ColumnIndex gives kNoColumn for a column the grid lacks, so each comparison checks
        // presence and absence alike.
        for (C::Column column : {C::kDivRate, C::kEps, C::kIssue})
            EXPECT_EQ(grid.ColumnIndex(column) != kNoColumn, c.stock) << column;
        for (C::Column column : warrantColumns)
            EXPECT_EQ(grid.ColumnIndex(column) != kNoColumn, c.warrants) << column;
        // Nine columns are common to these grids. U.S. has 9 + 1 + 3 = 13, U.S. Indices 9 + 1 =
        // 10, Australia 9 + 1 + 3 + 7 = 20 and the other three 9. The total also catches an extra
        // column that the flags do not name.
        EXPECT_EQ(grid.GetLayout().GetColumnCount(),
                  9 + (c.gics ? 1 : 0) + (c.stock ? 3 : 0) + (c.warrants ? 7 : 0));
    }

    // The U.S. rows by symbol, with their stored values.
    CGridNorgate& us = window->GetSymbolGrid(0);
    EXPECT_EQ(Column(us, 0), (std::vector<std::wstring>{L"AAPL", L"IBM", L"MSFT"}));
    EXPECT_EQ(us.GetCellText(RowOf(us, L"MSFT"), us.ColumnIndex(C::kExchange)).text, CString(L"NASDAQ"));
    EXPECT_EQ(us.GetCellText(RowOf(us, L"MSFT"), us.ColumnIndex(C::kGics)).text, CString(L"45103010"));
    EXPECT_EQ(Column(window->GetSymbolGrid(8), 0), (std::vector<std::wstring>{L"AUDUSD"}));
    EXPECT_EQ(window->GetSymbolGrid(4).GetVirtualRowCount(), 0) << "no Canadian database";
}

TEST_F(NorgateWindowTest, ChoosingAnIndexListsItsCurrentMembersAndTheToggleEveryMemberItHad) {
    Load();
    auto window = Open();
    CGridNorgate& indices = window->GetSymbolGrid(1);
    CGridConstituents& members = window->GetConstituents(0);
    ASSERT_EQ(Column(indices, 0), (std::vector<std::wstring>{L"$NDX", L"$SPX"}));
    EXPECT_EQ(members.GetVirtualRowCount(), 0) << "no index chosen yet";

    // Choosing the row is enough: the indices grid passes asset id 900 on to the members grid,
    // which lists its rows again without a call from the test.
    Select(indices, RowOf(indices, L"$SPX"));
    EXPECT_EQ(members.GetIndexAssetId(), 900);
    const std::vector<std::wstring> current = {L"AAPL", L"MSFT"};
    EXPECT_EQ(Column(members, CGridConstituents::kConstituentSymbol), current);
    EXPECT_EQ(members.GetCellText(1, CGridConstituents::kName).text, CString(L"Microsoft Corp"));

    // The toggle flips between the two lists, so the same command sent twice comes back to the
    // current members. IBM, whose membership ended at 42000, is the row that comes and goes.
    members.OnContextCommand(CGridConstituents::kToggleCurrentOnly);
    EXPECT_EQ(Column(members, CGridConstituents::kConstituentSymbol),
              (std::vector<std::wstring>{L"AAPL", L"IBM", L"MSFT"}));
    members.OnContextCommand(CGridConstituents::kToggleCurrentOnly);
    EXPECT_EQ(Column(members, CGridConstituents::kConstituentSymbol), current);

    // An index without members empties the list; the Australian indices have their own grid.
    Select(indices, RowOf(indices, L"$NDX"));
    EXPECT_EQ(members.GetVirtualRowCount(), 0);
    EXPECT_EQ(window->GetConstituents(1).GetVirtualRowCount(), 0);
}

// A constituents grid that keeps the menu it would show.
class MenuConstituents : public CGridConstituents {
  public:
    using CGridConstituents::CGridConstituents;
    // Simulates a right click on the first cell and returns the item texts. The stored menu is
    // cleared first, so a click that brings up no menu gives an empty list instead of the previous
    // one.
    std::vector<std::wstring> MenuTexts() {
        shown_.clear();
        OnRightButtonDown(GridHit::Cell, 0, 0, POINT{5, 5});
        std::vector<std::wstring> texts;
        for (const GridMenuItem& item : shown_) texts.push_back(item.text.GetString());
        return texts;
    }

  protected:
    // Keeps a copy of the menu instead of displaying it, so the test neither needs a display nor
    // waits for a choice.
    void TrackContextMenu(const GridMenu& menu, POINT) override { shown_ = menu; }

  private:
    GridMenu shown_;
};

TEST_F(NorgateWindowTest, TheConstituentsMenuNamesWhatItsToggleListsNext) {
    Load();
    // The grid is used by itself, without the Norgate window, so the test does what the window
    // otherwise would: it sets the database and the index, then calls Requery.
    MenuConstituents members{CProviderGridServices{}};
    members.SetIndexDatabase(2);
    members.Requery();
    EXPECT_EQ(members.GetVirtualRowCount(), 0) << "no index chosen";
    members.SetIndexAssetId(900);
    members.Requery();
    struct Step {
        const wchar_t* menuText;
        std::vector<std::wstring> listedAfter;
    };
    // The steps depend on their order. The grid starts with current members, so the menu offers
    // past and current ones; after that toggle it offers the current ones, and the second toggle
    // restores the start.
    for (const Step& step : {Step{L"Show Past and Current Constituents", {L"AAPL", L"IBM", L"MSFT"}},
                             Step{L"Show Current Constituents Only", {L"AAPL", L"MSFT"}}}) {
        SCOPED_TRACE(step.menuText);
        EXPECT_EQ(members.MenuTexts(),
                  (std::vector<std::wstring>{L"Copy", L"Copy (with headers)", step.menuText}));
        members.OnContextCommand(CGridConstituents::kToggleCurrentOnly);
        EXPECT_EQ(Column(members, CGridConstituents::kConstituentSymbol), step.listedAfter);
    }
}

TEST_F(NorgateWindowTest, TheStockTextShowsTheBridgesSecondTextABlankLineThenTheFirst) {
    Load();
    auto window = Open();
    CAssetSummaryView& text = window->GetSummaryView(0);
    EXPECT_EQ(text.m_nDatabaseKind, 2);
    EXPECT_EQ(window->GetSymbolGrid(0).GetLinkedSummaryView(), &text);
    // Nothing has been selected yet; opening the window already shows the text of AAPL, the first
    // row by symbol.
    EXPECT_EQ(text.GetText(), CString(L"AAPL summary\n\nApple makes phones.")) << "the first row's asset";
    CGridNorgate& us = window->GetSymbolGrid(0);
    Select(us, RowOf(us, L"MSFT"));
    EXPECT_EQ(text.GetText(), CString(L"MSFT\n\n<b>Microsoft</b> makes software.")) << "shown as it stands";
    EXPECT_TRUE(text.GetView().WrapsLines());

    // Select All from the text's menu acts on the U.S. text once it is the active pane.
    window->GetTabWnd().SetActiveTab(0);
    // Pane 1 is the text to the right of the grid. The window hands the command to the active pane
    // of the active tab, so both are set before it is sent.
    window->GetSplitter(0).m_nActivePane = 1;
    window->SendMessage(WM_COMMAND, kTextMenuSelectAll, 0);
    // Starting both at -1 makes an unset selection 0 long, which cannot match: the MSFT text is 4
    // + 2 + 32 = 38 characters.
    int start = -1, end = -1;
    text.GetView().GetSel(start, end);
    EXPECT_EQ(end - start, text.GetText().GetLength());

    options_->RemoveBridge();
    Select(us, RowOf(us, L"IBM"));
    // The blank line is put in even when both texts are empty, which leaves two line breaks. An
    // empty string, as for Canada below, means that no text was ever set.
    EXPECT_EQ(text.GetText(), CString(L"\n\n")) << "without the bridge both texts stay empty";
    // Australia's text has its table; Canada's has none and stays as it was.
    EXPECT_EQ(window->GetSummaryView(1).GetText(), CString(L"\n\n"));
    EXPECT_EQ(window->GetSummaryView(2).GetText(), CString());
}

TEST_F(NorgateWindowTest, TheSplittersShareTheWidthTwoThirdsToOneThirdAndAClickRoutesHistory) {
    Load();
    // Both widths must give 600 and 300: for 901 the thirds are 600.67 and 300.33 and the
    // fractions are dropped, leaving one pixel unassigned.
    for (const int width : {900, 901}) {
        SCOPED_TRACE(width);
        auto window = Open(width);
        for (int splitter = 0; splitter < CFloatingNorgate::kSplitterCount; ++splitter) {
            EXPECT_EQ(window->GetSplitter(splitter).GetIdealWidth(0), 600);
            EXPECT_EQ(window->GetSplitter(splitter).GetIdealWidth(1), 300);
            EXPECT_EQ(window->GetSplitter(splitter).GetView().GetColumnWidth(0), 600);
        }
    }
    auto narrow = Open(600);
    // The ideal width is a plain third, 600 / 3 = 200, while the column itself does not go below
    // 250. The two can therefore differ in a narrow window.
    EXPECT_EQ(narrow->GetSplitter(0).GetIdealWidth(1), 200);
    EXPECT_EQ(narrow->GetSplitter(0).GetView().GetColumnWidth(1), 250) << "a column keeps its minimum";

    // A double click on a row asks for the symbol's close history from its Norgate source.
    CGridNorgate& us = narrow->GetSymbolGrid(0);
    EXPECT_TRUE(us.OnDoubleClick(GridHit::Cell, RowOf(us, L"MSFT")));
    EXPECT_EQ(routed_, (std::vector<Routed>{{L"MSFT", 1015, 10000}}));
    EXPECT_FALSE(us.OnDoubleClick(GridHit::Nothing, -1)) << "the header area is the toolkit's";
    // Retrieve: one request per selected row, in selection order.
    routed_.clear();
    CGridNorgate& au = narrow->GetSymbolGrid(2);
    Select(au, 0);
    au.OnContextCommand(CProviderGridCtrl::kRetrieve);
    EXPECT_EQ(routed_, (std::vector<Routed>{{L"BHP", 1016, 10000}}));
}

TEST_F(NorgateWindowTest, TheSymbolsLoadedNoticeChangesNothingBeforeTheFirstOpeningAndRequeriesAfter) {
    // The frame is created with new and ended by WM_CLOSE at the bottom of the test, not by
    // delete. The Norgate window is reached through the frame's slot and is not the test's to
    // free.
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    auto* window = dynamic_cast<CFloatingNorgate*>(frame->GetFloatingWindow(FloatingSlot::Norgate));
    ASSERT_NE(window, nullptr);
    // The notice arrives while the window object exists but has no handle and no grids, so
    // handling it must not touch either.
    frame->SendMessage(WM_JOV_NORGATE_CHANGED, 0, 0);
    EXPECT_EQ(window->m_hWnd, nullptr);
    EXPECT_TRUE(window->GetGrids().empty()) << "nothing made, nothing queried";

    // Opened before the Norgate thread's first pass: empty grids until the notice.
    ASSERT_TRUE(window->CreateFloating(L"JOV Norgate Data", frame, 32901, RECT{100, 100, 600, 450}, L""));
    EXPECT_EQ(window->GetSymbolGrid(0).GetVirtualRowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(Load());
    // Loading the tables does not refresh an open window by itself; the rows appear with the
    // notice. SendMessage returns after the notice is handled, so the grids can be read right
    // after it.
    EXPECT_EQ(window->GetSymbolGrid(0).GetVirtualRowCount(), 0);
    EXPECT_EQ(window->GetSummaryView(0).GetText(), CString());
    frame->SendMessage(WM_JOV_NORGATE_CHANGED, 0, 0);
    EXPECT_EQ(Column(window->GetSymbolGrid(0), 0), (std::vector<std::wstring>{L"AAPL", L"IBM", L"MSFT"}));
    EXPECT_EQ(Column(window->GetSymbolGrid(8), 0), (std::vector<std::wstring>{L"AUDUSD"}));
    EXPECT_EQ(window->GetSummaryView(0).GetText(), CString(L"AAPL summary\n\nApple makes phones."));

    // The toolbar's buttons; Add Symbol reaches the frame's dialog command.
    std::vector<UINT> commands;
    for (const CToolBarBCGjov::Button& button : window->GetToolBar().GetButtons())
        commands.push_back(button.commandId);
    EXPECT_EQ(commands,
              (std::vector<UINT>{CFloatingNorgate::kRequeryAllCommand, CFloatingNorgate::kAddSymbolsCommand,
                                 CFloatingNorgate::kFieldChooserCommand}));
    window->SendMessage(WM_COMMAND, CFloatingNorgate::kAddSymbolsCommand, 0);
    MSG msg;
    // The command reaches the frame through the message queue, so the queue has to be pumped
    // before the check. The loop ends when the queue is empty, or after 100 messages if new ones
    // keep coming.
    for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    EXPECT_EQ(frame->GetLastCommand(), CFloatingNorgate::kOpenAddSymbolCommand);
    frame->SendMessage(WM_CLOSE);
}

}  // namespace
