// The stock manager without a display, over real quote sets and a real EODHD historic database:
// which grids become tabs, the day grid's columns, cells and marks (a click does not toggle),
// what an apply deletes from the quote set and the database and posts to the engine's window,
// and the guards around "***", the name that stands for every symbol.

#include "engine/gui/localviews/floating_stock_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "common/client/request_array.h"
#include "common/grid/number_locale.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/localviews/tests/intraday_ring_fake.h"
#include "engine/gui/localviews/tests/quiet_quote_set.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/dbmanager/historicals_request.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote_intraday_links.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::localviews::test::MakeQuietSet;
using jov::localviews::test::QuietQuoteSet;

using namespace jov::localviews::test;
using Texts = std::vector<CString>;
using Post = std::tuple<UINT, WPARAM, LPARAM>;

// The day ids select the quote sets and 1031 the EODHD database; 100 and 112 are the field ids
// handed to SetValue and SetText.
constexpr int kYahooDay = 1;
constexpr int kEodhdDay = 16;
constexpr std::int32_t kEodhdHist = 1031;
constexpr int kLastPrice = 100;
constexpr int kName = 112;
constexpr std::int32_t kClose = 10000;
// A day number counted from 30 December 1899: 1 January 2024 is 45292, and the 31 days of January
// and 29 of February bring it to 45352.
constexpr std::int32_t kMarch1st2024 = 45352;

// Labels come in tab order, so comparing the list checks the order of the tabs as well as their
// names.
Texts TabLabels(CFloatingTabWindow& window) {
    Texts labels;
    for (int tab = 0; tab < window.GetTabWnd().GetTabsNum(); ++tab)
        labels.push_back(window.GetTabWnd().GetTabLabel(tab));
    return labels;
}

// Reads the rows as the grid presents them at this moment, so a filter shortens the list and a
// sort reorders it.
Texts ColumnTexts(CjovBCGPGridCtrl& grid, std::int32_t column) {
    Texts texts;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
        texts.push_back(grid.GetCellText(row, column).text);
    return texts;
}

// Goes by the layout and not by what is visible, so hidden columns are included.
Texts Captions(CjovBCGPGridCtrl& grid) {
    Texts captions;
    for (std::int32_t column = 0; column < grid.GetLayout().GetColumnCount(); ++column)
        captions.push_back(grid.GetLayout().GetColumn(column)->GetCaption());
    return captions;
}

// Builds the window directly, without a frame, and replaces its way out with recorders: posts,
// status lines, opened views and message boxes land in vectors the tests compare. The constructor
// installs process-wide settings and handlers, and the destructor has to take them out again for
// the next test.
class StockManagerTest : public ::testing::Test {
  protected:
    // Members are initialised in the order of their declarations, so options_ exists before
    // quoteSettings_ is built on it.
    StockManagerTest() : app_(L"JOVEng1"), quoteSettings_(options_) {
        app_.SetRegistryKey(L"Vantrell JOV");
        // Fixes the separators and digits, so that a price text such as "187.500" does not depend
        // on the machine's locale.
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        options_.Initialize();
        SetGlobalOptions(&options_);
        SetQuoteSettings(&quoteSettings_);
        // Must come before the first GetOrCreateQuoteSet, which the tests reach through Set.
        for (int id : {kYahooDay, kEodhdDay}) RegisterQuoteSetClass(id, MakeQuietSet);
        quotes_ = std::make_unique<CDayQuoteThread>();
        // The databases get the same lists that the symbolInfoList service hands to the window, so
        // both sides work on one set of requests.
        Eodhd().SetSymbolInfoList(&requests_);
        store_.Yahoo().SetSymbolInfoList(&yahooRequests_);
        // Gives a new in-memory ring for whatever symbol is asked, so intraday can be switched on
        // without an intraday store.
        SetIntradayStoreLinks({[](const CString&, int) -> std::unique_ptr<IQuoteIntradayArray> {
                                   return std::make_unique<jov::test::RingArray>(100);
                               },
                               {}});
        // Records the text and answers OK at once, so a box cannot block the run. The former
        // handler is kept for the destructor to put back.
        previousBox_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes_.push_back(box.text);
            return IDOK;
        });
    }
    // The window goes first, since its callbacks point into this fixture and its grids read the
    // quote sets and the store. The quote thread goes next, while its settings are still
    // installed, and the global pointers are cleared before the members they point to are
    // destroyed.
    ~StockManagerTest() override {
        window_.reset();
        SetIntradayStoreLinks({});
        jov::SetMessageBoxHandler(previousBox_);
        quotes_.reset();
        for (int id : {kYahooDay, kEodhdDay}) RegisterQuoteSetClass(id, nullptr);
        SetQuoteSettings(nullptr);
        SetGlobalOptions(nullptr);
        NumberLocale::ResetUser();
    }

    CHistDBManager& Eodhd() { return store_.Database(L"EODHD", kEodhdHist); }
    // The same chart serves for each symbol. The EODHD database adds an exchange to a bare name:
    // storing "LATER" shows up as "LATER.US".
    void StoreHistoric(const CString& symbol) {
        store_.Store(Eodhd(), kEodhdHist, symbol, "yahoo/chart_ibm_daily.json", kDaily);
    }
    // The cast is unchecked and rests on the id having been registered with MakeQuietSet; the
    // quiet type is needed for its record of deletions.
    QuietQuoteSet& Set(int sourceId) {
        return *static_cast<QuietQuoteSet*>(quotes_->GetOrCreateQuoteSet(sourceId));
    }
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. The lock
    // covers adding and finding the symbol and is released on return.
    CQuote2* AddQuote(int sourceId, const CString& symbol) {
        QuietQuoteSet& set = Set(sourceId);
        CSingleLock guard(&set.GetLock(), TRUE);
        EXPECT_TRUE(set.AddSymbol(symbol, nullptr)) << symbol.ToUtf8();
        return set.Find(symbol);
    }
    // Call it after the rows are in place, because a grid without rows at opening gets no tab. A
    // failed ASSERT inside it returns from Open alone.
    void Open() {
        StockManagerServices services;
        services.hasDaySource = [](const CString& name) { return name == L"YAHOO" || name == L"EODHD"; };
        // Reads historicSource_ at the moment of the call, so a test that wants the other database
        // sets that field before Open.
        services.hasHistoricSource = [this](const CString& name) { return name == historicSource_; };
        services.findQuoteSet = [this](int id) { return quotes_->FindQuoteSet(id); };
        services.grids = store_.Services();
        // 1031 gives the EODHD list and kYahoo the Yahoo list; another id gives null.
        services.symbolInfoList = [this](std::int32_t id) {
            return id == kEodhdHist ? &requests_ : id == kYahoo ? &yahooRequests_ : nullptr;
        };
        // Posts are kept in the order they were made, so a test can check their sequence as well
        // as their number.
        services.postToEngine = [this](UINT message, WPARAM w, LPARAM l) {
            posts_.emplace_back(message, w, l);
        };
        services.statusLine = [this](int id, const CString& text) { logged_.emplace_back(id, text); };
        services.openDayView = [this](const CString& symbol, const CString& source) {
            opened_.push_back(L"day " + symbol + L"@" + source);
        };
        services.openHistoricView = [this](const CString& symbol, const CString& source) {
            opened_.push_back(L"historic " + symbol + L"@" + source);
        };
        window_ = std::make_unique<CFloatingStockManager>(std::move(services));
        ASSERT_TRUE(window_->CreateFloating(L"JOV Stock Manager", nullptr, 32850, RECT{100, 100, 600, 450},
                                            L"Stock Manager"));
    }
    // Indexes the day grids and not the tabs: a grid without rows has a place here but no tab.
    // Index 0 is Yahoo's, and at() throws on an index out of range.
    CGridStockManager& DayGrid(size_t index) { return *window_->GetDayGrids().at(index); }
    CGridStockManagerHist2& HistGrid() { return *window_->GetHistoricGrids().at(0); }
    Texts HistSymbols() { return ColumnTexts(HistGrid(), CGridStockManagerHist2::kSymbolColumn); }
    // The comparison adds 1 for a match and 0 otherwise.
    size_t PostsOf(UINT message) const {
        size_t count = 0;
        for (const Post& post : posts_) count += std::get<0>(post) == message;
        return count;
    }
    // Both ends are included and count the rows as shown now, so (0, 2) marks three rows. The new
    // selection replaces the old one, but marks made earlier stay.
    void MarkHistRows(std::int32_t top, std::int32_t bottom) {
        HistGrid().SetSelection({GridRange{top, 0, bottom, 0}});
        HistGrid().OnContextCommand(CGridStockManagerHist2::kDelete);
    }
    // A symbol the historic thread has taken up for retrieval and not yet stored.
    void StartRetrieval(const CString& symbol) {
        // A request for daily closes on a symbol the database does not hold makes it due for
        // retrieval.
        CRequestArray request;
        request.SetRowCount(1);
        request.CreateHeader(1, symbol, 0, 0);
        request.AddRow(kClose, kMarch1st2024);
        Eodhd().AnswerRequest(L'D', request);
        std::int32_t number = 0;
        // Takes up due symbols one after another until this one comes. If none is left the loop
        // ends on null, and the check below then fails.
        while (std::unique_ptr<HistoricSymbolState> work = Eodhd().NextDueSymbol(number))
            if (work->symbol == symbol) break;
        // EODHD keeps its symbols with their exchange.
        ASSERT_TRUE(Eodhd().GetSymbolIndex()->IsInProgress(symbol + L".US"));
    }

    // Declaration order matters: quoteSettings_ is built on options_ and so must follow it, and
    // destruction runs the other way round.
    CWinApp app_;
    CGlobalOptions options_;
    COptionsQuoteSettings quoteSettings_;
    YahooHistoricStore store_;
    CHistSymbolInfoList requests_{kEodhdHist};
    CHistSymbolInfoList yahooRequests_{kYahoo};
    // The one name that hasHistoricSource accepts; changing it after Open comes too late for the
    // choice of grids.
    CString historicSource_ = L"EODHD";
    std::unique_ptr<CDayQuoteThread> quotes_;
    std::unique_ptr<CFloatingStockManager> window_;
    // What the window sent out through its services, in order: engine posts here, then status
    // lines, opened views and message box texts below.
    std::vector<Post> posts_;
    std::vector<std::pair<int, CString>> logged_;
    Texts opened_;
    Texts boxes_;
    jov::MessageBoxHandler previousBox_;
};

TEST_F(StockManagerTest, OnlyGridsWithRowsAreTabsAndAnEmptyOneIsAppendedWhenAnApplyFindsRows) {
    AddQuote(kYahooDay, L"IBM");
    StoreHistoric(L"MSFT");
    Open();
    // Two day grids and one historic grid exist, yet two tabs show, since EODHD's day grid has no
    // rows so far.
    ASSERT_EQ(window_->GetDayGrids().size(), 2u);
    ASSERT_EQ(window_->GetHistoricGrids().size(), 1u);
    EXPECT_EQ(TabLabels(*window_), (Texts{L"Yahoo", L"EODHD (Hist)"}));
    EXPECT_EQ(window_->GetGrids().size(), 3u) << "every grid takes the window's colours";

    // The new tab goes to the end, after "EODHD (Hist)", although it would stand before it had the
    // rows been there at opening; the tabs already shown keep their places.
    AddQuote(kEodhdDay, L"AAPL.US");
    window_->ApplyAndRefresh();
    EXPECT_EQ(TabLabels(*window_), (Texts{L"Yahoo", L"EODHD (Hist)", L"EODHD"}));
    EXPECT_EQ(window_->GetGrids().size(), 3u);
    // An apply reports the requery even when it deletes nothing; the source-changed message is
    // kept for deletions.
    EXPECT_EQ(PostsOf(WM_JOV_STOCKS_REQUERIED), 1u);
    EXPECT_EQ(PostsOf(WM_JOV_SOURCE_CHANGED), 0u) << "nothing was deleted";
}

TEST_F(StockManagerTest, DayGridShowsTheRecordsWithHiddenQuoteColumnsARedUnknownSymbolAndFixedChecks) {
    CQuote2* ibm = AddQuote(kYahooDay, L"IBM");
    bool changed = false;
    ibm->SetValue(kLastPrice, 187.5, changed);
    ibm->SetText(kName, L"International Business Machines", changed);
    // Gives IBM an intraday array and leaves ZZZQ without one, so the IntraDay column has both
    // states to show.
    ibm->EnableIntradayArray(true);
    AddQuote(kYahooDay, L"ZZZQ")->SetStatus(kQuoteStatusNotFound);
    Open();
    CGridStockManager& grid = DayGrid(0);
    // The last three captions are taken from the grid itself, so this pins the first eight texts
    // and the total of eleven; the three hidden columns are identified by their ids further down.
    EXPECT_EQ(
        Captions(grid),
        (Texts{L"Delete", L"Symbol", L"IntraDay", L"Name", L"Exchange", L"Last Price", L"Last Trade Time",
               L"Last Update", grid.GetLayout().GetColumn(8)->GetCaption(),
               grid.GetLayout().GetColumn(9)->GetCaption(), grid.GetLayout().GetColumn(10)->GetCaption()}));
    // Columns 0 to 7 are shown, and 8, 9 and 10 are hidden.
    for (std::int32_t column = 0; column < CGridStockManager::kColumnCount; ++column)
        EXPECT_EQ(grid.IsColumnShown(column), column < 8) << column;
    EXPECT_EQ(grid.GetLayout().GetColumn(8)->m_nId, 114);
    EXPECT_EQ(grid.GetLayout().GetColumn(9)->m_nId, 107);
    EXPECT_EQ(grid.GetLayout().GetColumn(10)->m_nId, 108);

    EXPECT_EQ(ColumnTexts(grid, CGridStockManager::kSymbolColumn), (Texts{L"IBM", L"ZZZQ"}));
    EXPECT_EQ(grid.GetCellText(0, CGridStockManager::kNameColumn).text,
              CString(L"International Business Machines"));
    // The stored 187.5 is shown with three decimals.
    EXPECT_EQ(grid.GetCellText(0, CGridStockManager::kLastPriceColumn).text, CString(L"187.500"));
    EXPECT_FALSE(grid.GetCellText(0, CGridStockManager::kSymbolColumn).red);
    EXPECT_TRUE(grid.GetCellText(1, CGridStockManager::kSymbolColumn).red);
    EXPECT_EQ(grid.GetCheckState(0, CGridStockManager::kIntradayColumn), true);
    EXPECT_EQ(grid.GetCheckState(1, CGridStockManager::kIntradayColumn), false);

    // A click or Space on a check cell leaves it as it was.
    for (const bool byKey : {false, true}) {
        // Row 1 starts unmarked and row 0 has intraday on, so a toggle in either direction would
        // be noticed, both by click and by key.
        grid.ToggleCheckBox(1, CGridStockManager::kDeleteColumn, byKey);
        grid.ToggleCheckBox(0, CGridStockManager::kIntradayColumn, byKey);
        EXPECT_EQ(grid.GetCheckState(1, CGridStockManager::kDeleteColumn), false);
        EXPECT_EQ(grid.GetCheckState(0, CGridStockManager::kIntradayColumn), true);
    }
    // Applying after those clicks must neither delete ZZZQ nor take IBM's intraday array away.
    window_->ApplyAndRefresh();
    EXPECT_EQ(ColumnTexts(grid, CGridStockManager::kSymbolColumn), (Texts{L"IBM", L"ZZZQ"}));
    EXPECT_TRUE(ibm->HasIntradayArray());

    // OpenDetailView follows the selection, row 1, while a double click goes by its own row, 0,
    // whatever is selected. The miss with row -1 opens nothing, so two entries are expected.
    grid.OnSelChanged({GridRange{1, 1, 1, 1}}, true);
    grid.OpenDetailView();
    EXPECT_TRUE(grid.OnDoubleClick(GridHit::Cell, 0));
    EXPECT_FALSE(grid.OnDoubleClick(GridHit::Nothing, -1)) << "left to the toolkit";
    EXPECT_EQ(opened_, (Texts{L"day ZZZQ@YAHOO", L"day IBM@YAHOO"}));
}

TEST_F(StockManagerTest, DayApplyDeletesMarkedRowsInOneCallAndSwitchesTheOthersIntraday) {
    for (const wchar_t* symbol : {L"AAA", L"BBB", L"CCC", L"DDD"}) AddQuote(kYahooDay, symbol);
    Open();
    CGridStockManager& grid = DayGrid(0);
    // AAA and CCC deleted; CCC's intraday switch changed too; DDD's switch alone.
    grid.SetSelection({GridRange{0, 0, 0, 0}, GridRange{2, 0, 2, 0}});
    grid.OnContextCommand(CGridStockManager::kDelete);
    // The selection has not changed, so the intraday switch turns for AAA as well as CCC; on rows
    // that are also marked for deletion it makes no difference after the apply.
    grid.OnContextCommand(CGridStockManager::kToggleIntraday);
    grid.SetSelection({GridRange{3, 0, 3, 0}});
    grid.OnContextCommand(CGridStockManager::kToggleIntraday);
    EXPECT_EQ(grid.GetCheckState(0, CGridStockManager::kDeleteColumn), true);
    EXPECT_EQ(grid.GetCheckState(1, CGridStockManager::kDeleteColumn), false);
    EXPECT_EQ(grid.GetCheckState(2, CGridStockManager::kIntradayColumn), true);
    // A right click on a row without a selection acts on that row.
    grid.SetSelection({});
    // These two fields stand in for the right click: what was hit, and on which row. With the
    // selection empty the command falls back on that row, BBB, which is marked and then unmarked
    // again.
    grid.m_lastHit = GridHit::Cell;
    grid.m_nRightClickRow = 1;
    grid.OnContextCommand(CGridStockManager::kDelete);
    grid.OnContextCommand(CGridStockManager::kUndelete);
    EXPECT_EQ(grid.GetCheckState(1, CGridStockManager::kDeleteColumn), false);
    EXPECT_TRUE(Set(kYahooDay).deletions.empty()) << "nothing reaches the set before the apply";

    window_->ApplyAndRefresh();
    // The outer list has one entry per deletion call, so this means a single call with both
    // symbols and not two calls.
    EXPECT_EQ(Set(kYahooDay).deletions, (std::vector<std::vector<CString>>{{L"AAA", L"CCC"}}));
    EXPECT_EQ(ColumnTexts(grid, CGridStockManager::kSymbolColumn), (Texts{L"BBB", L"DDD"}));
    // The quotes are looked up under the set's lock, as in AddQuote.
    CSingleLock guard(&Set(kYahooDay).GetLock(), TRUE);
    EXPECT_TRUE(Set(kYahooDay).Find(L"DDD")->HasIntradayArray());
    EXPECT_FALSE(Set(kYahooDay).Find(L"BBB")->HasIntradayArray());
    // DDD was row 3 and is row 1 now that two rows above it are gone, and the requeried grid shows
    // its new intraday state.
    EXPECT_EQ(grid.GetCheckState(1, CGridStockManager::kIntradayColumn), true);
}

TEST_F(StockManagerTest, RefreshDataCallsPostsOncePerRowAndChangesNothing) {
    for (const wchar_t* symbol : {L"AAA", L"BBB", L"CCC"}) AddQuote(kYahooDay, symbol);
    Open();
    CGridStockManager& grid = DayGrid(0);
    ASSERT_EQ(ColumnTexts(grid, CGridStockManager::kSymbolColumn), (Texts{L"AAA", L"BBB", L"CCC"}));
    // Three rows by five columns are fifteen selected cells, but the command must count rows and
    // post three times.
    grid.SetSelection({GridRange{0, 0, 2, 4}});
    grid.OnContextCommand(CGridStockManager::kRefreshDataCalls);
    // The posts are there without an apply. Each carries the source id and no symbol, so the three
    // are equal.
    EXPECT_EQ(posts_, (std::vector<Post>(3, Post{WM_JOV_SOURCE_CHANGED, kYahooDay, 0})));

    EXPECT_TRUE(Set(kYahooDay).deletions.empty());
}

TEST_F(StockManagerTest, HistoricGridHasTwelveColumnsAndEveryRowMarkedEmptiesTheDatabase) {
    for (const wchar_t* symbol : {L"AAPL.US", L"IBM.US", L"MSFT.US"}) StoreHistoric(symbol);
    Open();
    CGridStockManagerHist2& grid = HistGrid();
    EXPECT_EQ(Captions(grid),
              (Texts{L"Delete", L"Symbol", L"1st Day", L"1st Week", L"1st Month", L"1st Intra", L"Last Day",
                     L"Last Update", L"Status D", L"Status W", L"Status M", L"Status I"}));
    EXPECT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"IBM.US", L"MSFT.US"}));
    EXPECT_FALSE(grid.GetCellText(0, 2).text.IsEmpty()) << "the first day stored";

    // Row 1 is IBM.US; nothing has been selected, so the view must come from the clicked row.
    EXPECT_TRUE(grid.OnDoubleClick(GridHit::Cell, 1));
    EXPECT_EQ(opened_, (Texts{L"historic IBM.US@EODHD"}));

    // A click on a Delete cell marks the row.
    grid.ToggleCheckBox(1, CGridStockManagerHist2::kDeleteColumn, false);
    EXPECT_TRUE(grid.IsMarked(1));
    // Row 1 is marked already and stays so: the Delete command sets the mark and does not flip it.
    MarkHistRows(0, 2);
    ASSERT_EQ(grid.GetCheckState(2, CGridStockManagerHist2::kDeleteColumn), true);
    window_->ApplyAndRefresh();
    EXPECT_EQ(Eodhd().GetSymbolIndex()->GetSymbolCount(L'A'), 0);
    EXPECT_TRUE(HistSymbols().empty());
    // Three deletions give one source-changed post, and it comes before the requery post.
    EXPECT_EQ(posts_,
              (std::vector<Post>{{WM_JOV_SOURCE_CHANGED, kEodhdHist, 0}, {WM_JOV_STOCKS_REQUERIED, 0, 0}}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(TabLabels(*window_), (Texts{L"EODHD (Hist)"})) << "a tab stays when its grid empties";
}

TEST_F(StockManagerTest, EveryRowMarkedWhileRetrievalsRunDeletesNothingAndSaysWhy) {
    for (const wchar_t* symbol : {L"AAPL.US", L"IBM.US"}) StoreHistoric(symbol);
    // Puts a third symbol in the index that is still being retrieved; the grid lists it as NEW.US
    // although it has no stored bars.
    StartRetrieval(L"NEW");
    Open();
    ASSERT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"IBM.US", L"NEW.US"}));
    // Marking all three rows leads to emptying the whole database, which is refused while a
    // retrieval runs, so even the two finished symbols stay.
    MarkHistRows(0, 2);
    window_->ApplyAndRefresh();
    EXPECT_EQ(boxes_,
              (Texts{L"Cannot delete whole database while background requests are being processed, try "
                     L"again when updates have completed"}));
    EXPECT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"IBM.US", L"NEW.US"}));
    EXPECT_FALSE(HistGrid().IsMarked(0)) << "the requery drops the marks";
    EXPECT_EQ(PostsOf(WM_JOV_SOURCE_CHANGED), 0u);

    // One by one, the symbol still being retrieved is skipped and comes back unmarked.
    MarkHistRows(1, 2);
    window_->ApplyAndRefresh();
    EXPECT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"NEW.US"}));
    // Row 1 is NEW.US now that IBM.US has gone.
    EXPECT_FALSE(HistGrid().IsMarked(1));
}

TEST_F(StockManagerTest, EveryShownRowMarkedAfterAnotherStoreDeletesOnlyTheShownSymbols) {
    for (const wchar_t* symbol : {L"AAPL.US", L"IBM.US"}) StoreHistoric(symbol);
    Open();
    // Both shown rows are marked, which would mean the whole database if the apply went by the
    // grid's rows alone.
    MarkHistRows(0, 1);
    // Stored after the grid's query: the grid does not show it, so it is not the user's to lose.
    StoreHistoric(L"LATER");
    // The index now holds three symbols against two marks, so the two are deleted by name and
    // LATER.US survives.
    window_->ApplyAndRefresh();
    EXPECT_EQ(HistSymbols(), (Texts{L"LATER.US"}));
    EXPECT_EQ(PostsOf(WM_JOV_SOURCE_CHANGED), 1u);
}

TEST_F(StockManagerTest, HistoricMarksGoOneByOneUnderAFilterAndASortClearsThem) {
    for (const wchar_t* symbol : {L"AAPL.US", L"IBM.US", L"INTC.US", L"MSFT.US"}) StoreHistoric(symbol);
    Open();
    CGridStockManagerHist2& grid = HistGrid();
    // All but one: one by one.
    MarkHistRows(1, 3);
    window_->ApplyAndRefresh();
    EXPECT_EQ(HistSymbols(), (Texts{L"AAPL.US"}));

    // The deleted symbols are stored again, and an apply without marks serves to requery the grid
    // so that they show.
    for (const wchar_t* symbol : {L"IBM.US", L"INTC.US", L"MSFT.US"}) StoreHistoric(symbol);
    window_->ApplyAndRefresh();
    ASSERT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"IBM.US", L"INTC.US", L"MSFT.US"}));
    // Every shown row under a filter: exactly those.
    grid.OnHeaderMenuButtonClick(CGridStockManagerHist2::kSymbolColumn);
    grid.GetEditedFilter().text = L"I";
    grid.GetEditedFilter().textMode = CGridColumnFilterInfo::kBeginsWith;
    grid.OnCommand(CjovBCGPGridCtrl::kApplyFilter);
    ASSERT_EQ(HistSymbols(), (Texts{L"IBM.US", L"INTC.US"}));
    // Rows 0 and 1 are those of the filtered view, IBM.US and INTC.US. They are all that is shown
    // but half of what is stored, so the table must not be emptied.
    MarkHistRows(0, 1);
    window_->ApplyAndRefresh();
    // Empty because the filter is still on; clearing it below shows that AAPL.US and MSFT.US were
    // kept.
    EXPECT_TRUE(HistSymbols().empty());
    grid.OnHeaderMenuButtonClick(CGridStockManagerHist2::kSymbolColumn);
    grid.OnCommand(CjovBCGPGridCtrl::kClearFilter);
    EXPECT_EQ(HistSymbols(), (Texts{L"AAPL.US", L"MSFT.US"}));

    // Marks AAPL.US in row 0, then sorts in descending order, which puts MSFT.US in that row. The
    // marks are dropped by the sort, so the apply that follows deletes neither symbol.
    MarkHistRows(0, 0);
    grid.Sort(CGridStockManagerHist2::kSymbolColumn, false, false);
    EXPECT_EQ(HistSymbols(), (Texts{L"MSFT.US", L"AAPL.US"}));
    EXPECT_FALSE(grid.IsMarked(0));
    EXPECT_FALSE(grid.IsMarked(1));
    EXPECT_EQ(grid.GetCheckState(1, CGridStockManagerHist2::kDeleteColumn), false);
    window_->ApplyAndRefresh();
    EXPECT_EQ(HistSymbols(), (Texts{L"MSFT.US", L"AAPL.US"}));
}

TEST_F(StockManagerTest, HistoricRequestCommandsAndARowNamedAllDeletesNothing) {
    // Yahoo keeps symbols as given: a stored symbol may be literally "***".
    historicSource_ = L"YAHOO";
    for (const wchar_t* symbol : {L"***", L"IBM"}) store_.Store(symbol, "yahoo/chart_ibm_daily.json", kDaily);
    // SPY has a request but no row in the grid, so it would be lost only if the row named "***"
    // were taken for every symbol.
    for (const wchar_t* symbol : {L"IBM", L"SPY"}) yahooRequests_.FindOrAdd(symbol);
    Open();
    EXPECT_EQ(TabLabels(*window_), (Texts{L"Yahoo (Hist)"}));
    ASSERT_EQ(HistSymbols(), (Texts{L"***", L"IBM"}));
    // Refresh Data Calls: IBM's entry tells the engine's window; the row named "***" nothing.
    CWnd engine;
    ASSERT_TRUE(engine.Create(L"engine"));
    yahooRequests_.SetNotifyWindow(engine);
    HistGrid().SetSelection({GridRange{0, 0, 1, 0}});
    HistGrid().OnContextCommand(CGridStockManagerHist2::kRefreshDataCalls);
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    MSG msg;
    // Empties the engine window's queue and keeps the source-changed messages, dropping whatever
    // else was waiting there.
    while (PeekMessage(&msg, engine, 0, 0, PM_REMOVE))
        if (msg.message == WM_JOV_SOURCE_CHANGED) notices.emplace_back(msg.wParam, msg.lParam);
    // Two rows were selected and one notice arrived, which is IBM's.
    EXPECT_EQ(notices, (std::vector<std::pair<WPARAM, LPARAM>>{{kYahoo, 0}}));
    // The list is a member and outlives the local window, so it must let go of the handle before
    // the test ends.
    yahooRequests_.SetNotifyWindow(nullptr);

    // Both rows are still selected from the refresh above, so IBM's request goes and the other row
    // is skipped again.
    HistGrid().OnContextCommand(CGridStockManagerHist2::kClearRequests);
    EXPECT_EQ(yahooRequests_.Find(L"IBM"), nullptr);
    EXPECT_NE(yahooRequests_.Find(L"SPY"), nullptr) << "the row named \"***\" clears no other symbol";

    // Marked alone it would read as every symbol: nothing is deleted, the log says why.
    MarkHistRows(0, 0);
    window_->ApplyAndRefresh();
    EXPECT_EQ(HistSymbols(), (Texts{L"***", L"IBM"}));
    EXPECT_EQ(PostsOf(WM_JOV_SOURCE_CHANGED), 0u);
    ASSERT_EQ(logged_.size(), 3u) << "refresh, clear and delete each skipped it";
    // Entry 2 is the last of the three, the one from the delete; Find gives -1 when the text is
    // absent.
    EXPECT_EQ(logged_[2].first, kYahoo);
    EXPECT_NE(logged_[2].second.Find(L"\"***\""), -1) << logged_[2].second.ToUtf8();
    // Every stored symbol marked: the whole table goes, that one with it.
    MarkHistRows(0, 1);
    window_->ApplyAndRefresh();
    EXPECT_TRUE(HistSymbols().empty());
}

// Historic rows are read through a database cursor and go with it, while the day rows do not
// depend on one, so the day grid keeps its row for IBM.
TEST_F(StockManagerTest, ReleaseCursorsEmptiesTheHistoricGridsAndKeepsTheDayRows) {
    AddQuote(kYahooDay, L"IBM");
    StoreHistoric(L"IBM");
    Open();
    window_->ReleaseCursors();
    EXPECT_EQ(HistGrid().GetVirtualRowCount(), 0);
    EXPECT_EQ(HistGrid().GetCursor(), nullptr);
    EXPECT_EQ(DayGrid(0).GetVirtualRowCount(), 1);
}

}  // namespace
