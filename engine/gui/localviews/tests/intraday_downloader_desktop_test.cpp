// The intraday downloader on a virtual desktop, opened by the hidden frame's command: the
// property list shows every name and its heading whole; its own toolbar shows "Start Downloads"
// disabled until symbols are typed into the list with the keyboard, and two finished downloads
// of one symbol show as two tabs of result grids (a screenshot is kept for review).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/gui_messages.h"
#include "engine/gui/localviews/floating_intraday_downloader.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/tests/finished_downloads_worker.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

class IntradayDownloaderDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        doc_.m_pHistoric = &worker_;
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        doc_.m_pHistoric = nullptr;
    }
    CFloatingIntradayDownLoader* Window() {
        return dynamic_cast<CFloatingIntradayDownLoader*>(
            frame_->GetFloatingWindow(FloatingSlot::IntradayDownLoader));
    }
    // The button as the list's toolbar shows it; false until the toolbar has its face.
    bool StartShown(bool enabled) {
        return WaitOnThread([&] {
            CToolBarBCGjov& bar = Window()->GetPropToolBar();
            const int index = bar.CommandToIndex(CIntradayDownloadSplitter::kStartDownloadsCommand);
            RECT rect{};
            return bar.IsCreated() && bar.GetView().GetItemScreenRect(index, rect) &&
                   rect.right > rect.left && bar.GetView().IsShownEnabled(index) == enabled;
        });
    }
    static std::unique_ptr<CIntradayDownload> Bars(const wchar_t* symbol, int rowCount) {
        auto download = std::make_unique<CIntradayDownload>();
        download->symbol = symbol;
        download->interval = 5;
        download->intervalInMinutes = true;
        download->complete = true;
        for (int i = 0; i < rowCount; ++i) {
            CIntradayDownloadRow row;
            row.dateTime = 45366.5 + i * 5 / 1440.0;
            row.open = 410 + i;
            row.high = 412 + i;
            row.low = 409 + i;
            row.close = 411 + i;
            row.volume = 12000 + 100 * i;
            row.periodVolume = 100;
            download->rows.push_back(row);
        }
        return download;
    }

    FinishedDownloads worker_;
};

TEST_F(IntradayDownloaderDesktopTest, TypedSymbolsEnableStartAndFinishedDownloadsShowAsTabs) {
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, 32902, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Intraday Downloader", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(StartShown(false)) << "disabled while Symbols is empty";

    // Symbols typed into the list's value cell.
    RECT row{};
    ASSERT_TRUE(WaitOnThread([&] {
        CFloatingIntradayDownLoader* view = Window();
        return view->GetListView().GetItemScreenRect(*view->GetItem(CFloatingIntradayDownLoader::kSymbols),
                                                     row) &&
               row.bottom > row.top;
    }));
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
        desktop_.ClickAt(row.right - 20, (row.top + row.bottom) / 2, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.TypeText("msft");
        desktop_.PressChord({"Return"});
        typed = WaitOnThread(
            [&] {
                return Window()->GetItem(CFloatingIntradayDownLoader::kSymbols)->FormatProperty() ==
                       CString(L"msft");
            },
            3s);
    }
    ASSERT_TRUE(typed);
    EXPECT_TRUE(StartShown(true));

    ASSERT_TRUE(OnThread([&] {
        worker_.finished.push_back(Bars(L"MSFT", 30));
        worker_.finished.push_back(Bars(L"MSFT", 12));
        frame_->SendMessage(WM_JOV_DOWNLOAD_FINISHED, 1003, 0);
        frame_->SendMessage(WM_JOV_DOWNLOAD_FINISHED, 1003, 0);
    }));
    ASSERT_TRUE(WaitOnThread([&] {
        CjovBCGPTabWnd& tabs = Window()->GetTabWindow();
        RECT tab{};
        return tabs.GetTabsNum() == 2 && tabs.GetTabScreenRect(1, tab) && tab.right > tab.left &&
               Window()->GetDownloadGrids()[0]->GetView().IsCreated();
    }));
    ASSERT_TRUE(OnThread([&] {
        CjovBCGPTabWnd& tabs = Window()->GetTabWindow();
        EXPECT_EQ(tabs.GetTabLabel(0), CString(L"MSFT"));
        EXPECT_EQ(tabs.GetTabLabel(1), CString(L"MSFT"));
        EXPECT_EQ(Window()->GetDownloadGrids()[0]->GetFrozenColumnCount(), 2);
    }));
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "intraday_downloader.png"));
}

TEST_F(IntradayDownloaderDesktopTest, EveryNameAndTheHeadingOfTheListShowWhole) {
    ASSERT_TRUE(OnThread([&] { frame_->SendMessage(WM_COMMAND, 32902, 0); }));
    ASSERT_NE(desktop_.FindWindow("JOV Intraday Downloader", 10s), 0u);
    const std::vector<CString> names = {L"Symbols",
                                        L"Write File",
                                        L"Display Results",
                                        L"Ascending Order",
                                        L"Interval (value)",
                                        L"Interval (type)",
                                        L"Maximum No. of Records",
                                        L"Start Date",
                                        L"End Date",
                                        L"Path"};
    const std::vector<CString> headings = {L"Intraday Download Preferences"};
    std::vector<CString> shownNames, shownHeadings;
    // Laid out once the frame has its size.
    const bool whole = WaitOnThread([&] {
        shownNames = Window()->GetListView().GetShownNames();
        shownHeadings = Window()->GetListView().GetShownHeadings();
        return shownNames == names && shownHeadings == headings;
    });
    // And so they stay, the frame laid out.
    std::this_thread::sleep_for(500ms);
    bool stays = false;
    ASSERT_TRUE(OnThread([&] {
        shownNames = Window()->GetListView().GetShownNames();
        shownHeadings = Window()->GetListView().GetShownHeadings();
        stays = shownNames == names && shownHeadings == headings;
    }));
    EXPECT_TRUE(stays);
    std::string shown;
    for (const std::vector<CString>* texts : {&shownNames, &shownHeadings})
        for (const CString& text : *texts) shown += "[" + text.ToUtf8() + "] ";
    EXPECT_TRUE(whole) << "shown: " << shown;
}

}  // namespace
