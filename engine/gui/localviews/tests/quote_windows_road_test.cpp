// The live-data windows over the engine's own quote path, in-process on a virtual desktop: the
// document's workers started as the engine starts them, the EODHD poll answered by a fake server
// on 127.0.0.1 in the provider's real-time CSV shape, a price asked for as a formula asks, and
// the day list's row of it opening its day view with Ctrl+Enter and its intraday window with
// Ctrl+I, which follow the server's next price with no refresh.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/client/request_array.h"
#include "engine/core/engine_workers.h"
#include "engine/gui/localviews/floating_day_list.h"
#include "engine/gui/localviews/floating_day_view.h"
#include "engine/gui/localviews/floating_intraday.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/providers/registry.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote_intraday_links.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/provider_answers.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::HttpAnswer;
using jov::test::WaitUntilTrue;

namespace {

constexpr LONG kEodhd = 16;
constexpr LONG kLastPrice = 100;
constexpr UINT kDayListCommand = 32852;

std::string RealTimeCsv(const std::string& price) {
    return jov::test::EodhdRealTimeCsv({{"AAPL.US", price}});
}

class QuoteWindowsRoadTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        // Polls a second apart, so that the next price comes without a wake.
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, RealTimeCsv("190.25")));
        const std::string url = server_.BaseUrl() + "/";
        options_->SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
        options_->SetStringOption(260, L"eodhd-windows-key");
        InstallQuoteSettings(*options_);
        // As the engine starts: the records' tick rings in the intraday store, the providers'
        // streaming threads and the day-quote worker.
        RegisterIntradayStore([this](CRequestArray& request) { doc_.RouteRequest(request); });
        RegisterProviderSources();
        RegisterDayQuoteWorker();
        ASSERT_TRUE(doc_.StartThreads());
        ASSERT_NE(doc_.m_pDayQuote, nullptr);
    }
    void TearDown() override {
        // The windows go with the GUI thread before the workers whose records they follow.
        DesktopFixture::TearDown();
        doc_.StopThreads();
        SetQuoteSettings(nullptr);
        SetIntradayStoreLinks({});
        for (int k = 0; k < kEngineWorkerKindCount; ++k)
            RegisterEngineWorkerClass(static_cast<EngineWorkerKind>(k), nullptr);
        unsetenv("JOV_TEST_POLL_SECONDS");
    }
    // Last Price of AAPL on EODHD, asked as a worksheet formula asks: its answer (0 while the
    // source has no value yet).
    double AskPrice() {
        CRequestArray request;
        request.SetRowCount(1);
        request.CreateHeader(1000, L"AAPL", kEodhd, 0);
        request.AddRow(kLastPrice, 0);
        doc_.RouteRequest(request);
        return request.GetStatus() == 0 ? request.GetRowNumber(1) : 0;
    }
    CFloatingDayList* List() {
        return dynamic_cast<CFloatingDayList*>(frame_->GetFloatingWindow(FloatingSlot::DayList));
    }
    CFloatingDayView* View() {
        return dynamic_cast<CFloatingDayView*>(frame_->GetFloatingWindow(FloatingSlot::DayView));
    }
    CFloatingIntraday* Intraday() {
        return dynamic_cast<CFloatingIntraday*>(frame_->GetFloatingWindow(FloatingSlot::Intraday));
    }
    // The day list opened by the frame's command on EODHD, its first row clicked.
    void OpenListOnFirstRow() {
        options_->SetStringOption(35, L"EODHD");
        ASSERT_TRUE(thread_->RunOnThread([&] { frame_->SendMessage(WM_COMMAND, kDayListCommand, 0); }));
        ASSERT_NE(desktop_.FindWindow("JOV Day List", 10s), 0u);
        RECT cell{};
        ASSERT_TRUE(WaitOnThread([&] {
            CFloatingDayList* list = List();
            return list && list->GetGrid() && list->GetGrid()->GetView().IsCreated() &&
                   list->GetGrid()->GetVirtualRowCount() == 1 &&
                   list->GetGrid()->GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
        }));
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
        std::this_thread::sleep_for(300ms);
    }
    bool ShowsLastPrice(const CString& text) {
        return WaitOnThread(
            [&] {
                CFloatingDayView* view = View();
                const CjovBCGPProp* item = view ? view->FindItem(kLastPrice) : nullptr;
                return item && view->GetListView().GetShownText(*item) == text;
            },
            20s);
    }

    // The price column of the intraday window's row 0 shows the text.
    bool IntradayRowZeroPriceIs(const CString& text) {
        return WaitOnThread(
            [&] {
                CFloatingIntraday* window = Intraday();
                return window && window->GetGrid().GetCellText(0, kIntradayPriceColumn).text == text;
            },
            20s);
    }
    static constexpr int kIntradayPriceColumn = 2;

    jov::test::FakeHttpServer server_;
};

TEST_F(QuoteWindowsRoadTest, TheDayViewOpenedFromTheListFollowsTheNextPollWithoutRefresh) {
    // The formula's first ask puts AAPL in the EODHD set; the poll brings its price.
    AskPrice();
    ASSERT_TRUE(WaitUntilTrue([&] { return AskPrice() == 190.25; }, 30s))
        << AskPrice() << " after " << server_.RequestCount() << " requests";

    OpenListOnFirstRow();
    desktop_.PressChordHeld({"Control_L", "Return"}, 300ms);
    const unsigned long view = desktop_.FindWindow("JOV Day View", 10s);
    ASSERT_NE(view, 0u);
    EXPECT_TRUE(WaitOnThread([&] { return View()->GetSourceName() == L"EODHD"; }));
    EXPECT_TRUE(ShowsLastPrice(L"190.250"));

    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, RealTimeCsv("191.75")));
    EXPECT_TRUE(ShowsLastPrice(L"191.750"));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(view,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "quote_road_day_view.png"));
}

TEST_F(QuoteWindowsRoadTest, TheIntradayWindowOpenedFromTheListShowsTheNextPollsTickInRowZero) {
    AskPrice();
    ASSERT_TRUE(WaitUntilTrue([&] { return AskPrice() == 190.25; }, 30s))
        << AskPrice() << " after " << server_.RequestCount() << " requests";

    OpenListOnFirstRow();
    desktop_.PressChordHeld({"Control_L", "i"}, 300ms);
    const unsigned long window = desktop_.FindWindow("JOV IntraDay - AAPL.US (EODHD)", 10s);
    ASSERT_NE(window, 0u);

    // The window keeps the record's ticks from its opening on: the next poll's price is row 0.
    server_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, RealTimeCsv("191.75")));
    EXPECT_TRUE(IntradayRowZeroPriceIs(L"191.750"));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "quote_road_intraday.png"));
}

}  // namespace
