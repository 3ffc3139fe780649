// The intraday window on a virtual desktop, in-process with the hidden frame: opened on a symbol
// as the day list's Ctrl+I opens it, a symbol typed in lower case into its box shows in upper
// case, Refresh follows it, a trade written to the record by another thread (as a source's
// streaming thread writes it) reaches row 0 through the record's own notice, and Ctrl+R
// refreshes as the button does.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/gui/localviews/floating_intraday.h"
#include "engine/gui/localviews/tests/intraday_ring_fake.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/event.h"
#include "platform/win/single_lock.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

class IntradayDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        options_->SetStringOption(19, L"IQFEED");
        options_->SetLongOption(29, 0);
        InstallQuoteSettings(*options_);
        doc_.m_pDayQuote = &quotes_;
        SetIntradayStoreLinks({[](const CString&, int) -> std::unique_ptr<IQuoteIntradayArray> {
                                   return std::make_unique<jov::test::RingArray>(1000);
                               },
                               {}});
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        SetIntradayStoreLinks({});
        doc_.m_pDayQuote = nullptr;
        SetQuoteSettings(nullptr);
    }
    // Runs the call on the GUI thread, as the window's own code runs, and waits for it.
    CFloatingIntraday* Window() {
        return dynamic_cast<CFloatingIntraday*>(frame_->GetFloatingWindow(FloatingSlot::Intraday));
    }
    CQuote2* Record(const CString& symbol) {
        CDayQuote* set = quotes_.FindQuoteSet(7);
        if (!set) return nullptr;
        CSingleLock guard(&set->GetLock(), TRUE);
        return set->FindViewRecord(symbol);
    }
    // The middle of a toolbar item on the screen.
    bool ItemMiddle(UINT command, int& x, int& y) {
        RECT rect{};
        bool found = false;
        OnThread([&] {
            CToolBarBCGjov& bar = Window()->GetToolBar();
            found = bar.IsCreated() && bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect) &&
                    rect.right > rect.left;
        });
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
        return found;
    }

    CDayQuoteThread quotes_;
};

TEST_F(IntradayDesktopTest, ATypedSymbolShowsInUpperCaseAndItsNewTradeReachesRowZero) {
    ASSERT_TRUE(OnThread([&] { frame_->OpenIntradayView(L"AAPL", L"IQFEED"); }));
    const unsigned long window = desktop_.FindWindow("JOV IntraDay - AAPL (IQFEED)", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(WaitOnThread([&] { return Window()->GetGrid().GetView().IsCreated(); }));

    // Into the symbol box: everything in it selected, then "msft" typed over it.
    int x = 0, y = 0;
    ASSERT_TRUE(WaitUntilTrue([&] { return ItemMiddle(CFloatingIntraday::kSymbolCommand, x, y); }));
    // The body places the bar once it knows its height: the box's place is taken after that.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(ItemMiddle(CFloatingIntraday::kSymbolCommand, x, y));
    desktop_.ClickAt(x, y, 1);
    desktop_.PressChord({"Control_L", "a"});
    ASSERT_TRUE(desktop_.TypeText("msft"));
    CString shown;
    EXPECT_TRUE(WaitOnThread([&] {
        CToolBarBCGjov& bar = Window()->GetToolBar();
        shown = bar.GetView().GetShownEditText(bar.CommandToIndex(CFloatingIntraday::kSymbolCommand));
        return shown == CString(L"MSFT") && Window()->GetSymbolBox()->GetContentsText() == CString(L"MSFT");
    })) << shown.ToUtf8();

    ASSERT_TRUE(ItemMiddle(CFloatingIntraday::kRefreshCommand, x, y));
    desktop_.ClickAt(x, y, 1);
    EXPECT_EQ(desktop_.FindWindow("JOV IntraDay - MSFT (IQFEED)", 10s), window) << "the caption follows";
    CQuote2* record = nullptr;
    ASSERT_TRUE(WaitUntilTrue([&] { return (record = Record(L"MSFT")) != nullptr && record->HasViews(); }));
    ASSERT_TRUE(WaitUntilTrue([&] { return record->HasIntradayArray(); }));

    // A trade of the record, written on this thread as a streaming thread writes it; the
    // record posts its notice to the window.
    bool changed = false;
    record->SetValue(100, 123.45, changed);
    record->SetValue(106, 46000.5, changed);
    record->SetValue(107, 123.44, changed);
    record->SetValue(108, 123.46, changed);
    record->CompleteUpdate(changed);
    EXPECT_TRUE(
        WaitOnThread([&] { return Window()->GetGrid().GetCellText(0, 2).text == CString(L"123.450"); }));

    // What row 0 shows: its price cell clicked and copied.
    RECT cell{};
    ASSERT_TRUE(WaitOnThread([&] {
        return Window()->GetGrid().GetView().GetCellScreenRect(0, 2, cell) && cell.right > cell.left;
    }));
    desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
    desktop_.PressChord({"Control_L", "c"});
    std::optional<std::string> copied;
    EXPECT_TRUE(WaitUntilTrue(
        [&] {
            copied = desktop_.ClipboardText(1s);
            return copied && copied->find("123.450") != std::string::npos;
        },
        10s))
        << (copied ? *copied : std::string("(no clipboard owner)"));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "intraday_window.png"));

    // Another symbol typed, then Ctrl+R in the window refreshes as the button does.
    ASSERT_TRUE(ItemMiddle(CFloatingIntraday::kSymbolCommand, x, y));
    desktop_.ClickAt(x, y, 1);
    desktop_.PressChord({"Control_L", "a"});
    ASSERT_TRUE(desktop_.TypeText("ibm"));
    // Held as a hand holds it: the window asks whether Ctrl is down when the R arrives.
    desktop_.HoldKey("Control_L");
    desktop_.PressChord({"r"});
    std::this_thread::sleep_for(300ms);
    desktop_.ReleaseKey("Control_L");
    EXPECT_EQ(desktop_.FindWindow("JOV IntraDay - IBM (IQFEED)", 10s), window);
    EXPECT_TRUE(WaitUntilTrue([&] { return !record->HasViews(); })) << "MSFT's record is left";
}

}  // namespace
