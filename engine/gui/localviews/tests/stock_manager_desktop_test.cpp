// The stock manager on a virtual desktop, opened by the hidden frame's command over real quote
// sets and a real EODHD historic database: its tabs shown (a screenshot is kept for review),
// Ctrl+Tab and Ctrl+Shift+Tab going round them, and Ctrl+S bringing up the frame's Add Symbol
// dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/gui/localviews/floating_stock_manager.h"
#include "engine/gui/localviews/tests/quiet_quote_set.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tests/grid_header_checks.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "platform/win/single_lock.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

using jov::localviews::test::MakeQuietSet;

// The two day ids are registered with MakeQuietSet in SetUp and unregistered in TearDown; the 1031
// id goes with the EODHD database in the Store call.
constexpr int kYahooDay = 1;
constexpr int kEodhdDay = 16;
constexpr std::int32_t kEodhdHist = 1031;
// Field ids that Add hands to SetValue for the price and SetText for the name.
constexpr int kLastPrice = 100;
constexpr int kName = 112;

// The window lives on the GUI thread, so the tests reach it through OnThread or WaitOnThread and
// copy results out, while clicks and key chords go through desktop_ from the test's own thread.
class StockManagerDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        // The factories must be registered before Add asks the quote thread for a set of these
        // ids.
        for (int id : {kYahooDay, kEodhdDay}) RegisterQuoteSetClass(id, MakeQuietSet);
        DesktopFixture::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // looked for here before options_ is dereferenced.
        if (IsSkipped() || HasFatalFailure()) return;
        quoteSettings_ = std::make_unique<COptionsQuoteSettings>(*options_);
        SetQuoteSettings(quoteSettings_.get());
        quotes_ = std::make_unique<CDayQuoteThread>();
        Add(kYahooDay, L"MSFT", 420.25, L"Microsoft Corp");
        Add(kYahooDay, L"AAPL", 187.5, L"Apple Inc");
        Add(kEodhdDay, L"BMW.XETRA", 88.1, L"BMW AG");
        // Both symbols get the same chart, since the historic tab needs rows and not particular
        // prices.
        for (const wchar_t* symbol : {L"IBM", L"KO"})
            store_.Store(store_.Database(L"EODHD", kEodhdHist), kEodhdHist, symbol,
                         "yahoo/chart_ibm_daily.json", jov::localviews::test::kDaily);
    }
    // Runs after a skipped SetUp too, when quotes_ is still null and the reset does nothing. The
    // global settings pointer is cleared while quoteSettings_ still exists, as members are
    // destroyed after TearDown.
    void TearDown() override {
        DesktopFixture::TearDown();
        quotes_.reset();
        SetQuoteSettings(nullptr);
        for (int id : {kYahooDay, kEodhdDay}) RegisterQuoteSetClass(id, nullptr);
    }
    // A failed ASSERT here returns from Add alone and SetUp goes on to its next line. The lock is
    // held until the end of the method, so the symbol and its two fields are written under one
    // guard.
    void Add(int sourceId, const wchar_t* symbol, double price, const wchar_t* name) {
        CDayQuote* set = quotes_->GetOrCreateQuoteSet(sourceId);
        ASSERT_NE(set, nullptr);
        CSingleLock guard(&set->GetLock(), TRUE);
        ASSERT_TRUE(set->AddSymbol(symbol, nullptr));
        bool changed = false;
        set->Find(symbol)->SetValue(kLastPrice, price, changed);
        set->Find(symbol)->SetText(kName, name, changed);
    }
    // The window the frame opens, over this test's quote sets and database.
    void PlaceWindow() {
        // findQuoteSet keeps a pointer to the fixture, while postToEngine copies the frame
        // pointer, so the fixture and the frame must both outlive the window that holds these
        // callbacks.
        StockManagerServices services;
        services.hasDaySource = [](const CString& name) { return name == L"YAHOO" || name == L"EODHD"; };
        services.hasHistoricSource = [](const CString& name) { return name == L"EODHD"; };
        services.findQuoteSet = [this](int id) { return quotes_->FindQuoteSet(id); };
        services.grids = store_.Services();
        services.postToEngine = [frame = frame_](UINT message, WPARAM w, LPARAM l) {
            frame->PostMessage(message, w, l);
        };
        // The frame's slot takes ownership. The tests then send command 32850 and look for the
        // window by its title.
        frame_->SetFloatingWindow(FloatingSlot::StockManager,
                                  std::make_unique<CFloatingStockManager>(std::move(services)));
    }
    // Gives null when the slot is empty or holds another type. The callers dereference it
    // unchecked, so PlaceWindow has to come first.
    CFloatingStockManager* Window() {
        return dynamic_cast<CFloatingStockManager*>(frame_->GetFloatingWindow(FloatingSlot::StockManager));
    }
    // The index is copied out on the GUI thread for the failure messages; -1 means the lambda did
    // not set it.
    int ActiveTab() {
        int tab = -1;
        OnThread([&] { tab = Window()->GetTabWnd().GetActiveTab(); });
        return tab;
    }

    jov::localviews::test::YahooHistoricStore store_;
    std::unique_ptr<COptionsQuoteSettings> quoteSettings_;
    std::unique_ptr<CDayQuoteThread> quotes_;
};

TEST_F(StockManagerDesktopTest, ShowsATabPerFilledSourceCtrlTabGoesRoundAndCtrlSOpensAddSymbol) {
    ASSERT_TRUE(OnThread([&] { PlaceWindow(); }));
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, 32850, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Stock Manager", 10s);
    ASSERT_NE(window, 0u);
    // Three tabs are not enough to go on: the later click needs a created view and a cell with a
    // real width, so the wait covers these too.
    ASSERT_TRUE(WaitOnThread([&] {
        CjovBCGPGridCtrl* grid = Window()->GetActiveGrid();
        RECT cell{};
        return Window()->GetTabWnd().GetTabsNum() == 3 && grid && grid->GetView().IsCreated() &&
               grid->GetView().GetCellScreenRect(0, 1, cell) && cell.right > cell.left;
    }));
    CString labels;
    ASSERT_TRUE(OnThread([&] {
        for (int tab = 0; tab < Window()->GetTabWnd().GetTabsNum(); ++tab)
            labels += Window()->GetTabWnd().GetTabLabel(tab) + L"|";
    }));
    EXPECT_EQ(labels, CString(L"Yahoo|EODHD|EODHD (Hist)|"));
    // Leaves the window time to paint before the picture is taken; no check compares the picture.
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "stock_manager.png"));

    // The keyboard in the grid of the first tab.
    RECT cell{};
    // The rectangle in the first wait was local to its lambda, so it is fetched again, in screen
    // coordinates, for a click at the middle of row 0, column 1.
    ASSERT_TRUE(
        WaitOnThread([&] { return Window()->GetActiveGrid()->GetView().GetCellScreenRect(0, 1, cell); }));
    desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
    std::this_thread::sleep_for(300ms);
    // Starting from tab 0, the three presses go to 1, to 2 and then round the end to 0.
    for (const int expected : {1, 2, 0}) {
        desktop_.PressChordHeld({"Control_L", "Tab"}, 200ms);
        EXPECT_TRUE(WaitOnThread([&] { return Window()->GetTabWnd().GetActiveTab() == expected; }))
            << "after Ctrl+Tab the tab is " << ActiveTab() << ", not " << expected;
    }
    // The loop ended on tab 0, so one step back must wrap to the last tab, 2.
    desktop_.PressChordHeld({"Control_L", "Shift_L", "Tab"}, 200ms);
    EXPECT_TRUE(WaitOnThread([&] { return Window()->GetTabWnd().GetActiveTab() == 2; })) << ActiveTab();

    // Two separate checks: the frame received command 32867, and a window with the dialog's title
    // came up.
    desktop_.PressChordHeld({"Control_L", "s"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return frame_->GetLastCommand() == 32867u; })) << frame_->GetLastCommand();
    EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", 10s), 0u);
}

// Every tab's grid opens with every column as wide as its caption on the header's lines.
TEST_F(StockManagerDesktopTest, EveryTabShowsEachColumnsCaptionWhole) {
    ASSERT_TRUE(OnThread([&] { PlaceWindow(); }));
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, 32850, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Stock Manager", 10s);
    ASSERT_NE(window, 0u);
    // The tab count is enough here, as the loop below waits for the view of each grid after
    // activating its tab.
    ASSERT_TRUE(WaitOnThread([&] { return Window()->GetTabWnd().GetTabsNum() == 3; }));
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(OnThread([&] { Window()->GetTabWnd().SetActiveTab(tab); }));
        ASSERT_TRUE(WaitOnThread([&] {
            CjovBCGPGridCtrl* grid = Window()->GetTabGrid(tab);
            return grid && grid->GetView().IsCreated();
        }));
        std::vector<std::string> cut;
        // The cut captions are collected on the GUI thread and checked on the test's thread; an
        // empty list passes, otherwise the message names them.
        ASSERT_TRUE(OnThread([&] { cut = jov::test::CutHeaderCaptions(*Window()->GetTabGrid(tab)); }));
        EXPECT_TRUE(cut.empty()) << jov::test::Listed(cut);
        std::this_thread::sleep_for(500ms);
        // The tab index goes into the name, giving stock_manager_headers_0.png to
        // stock_manager_headers_2.png, so one tab's picture does not overwrite another's.
        desktop_.SaveScreenshot(
            window, jov::test::ReviewShotPath(jov::test::TestHome(),
                                              "stock_manager_headers_" + std::to_string(tab) + ".png"));
    }
}

}  // namespace
