// A finished intraday download reaching the hidden frame: the frame takes one download from the
// historical worker per message and makes it a tab of the Intraday Downloader, holding the
// download's result grid. Headless: the downloader is a test window in its slot.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/grid/jov_tab_wnd.h"
#include "engine/core/engine_workers.h"
#include "engine/gui/grid_intraday_downloads.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/tests/finished_downloads_worker.h"
#include "engine/gui/window_roles.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"

namespace {

// The downloader as far as the frame needs it: a tab window and its result grids.
class DownloaderWindow : public CjovBCGPDockingControlBar, public IDownloadTabs {
  public:
    CjovBCGPTabWnd& GetTabWindow() override { return tabs_; }
    std::vector<std::unique_ptr<CGridIntradayDownloads>>& GetDownloadGrids() override { return grids_; }

  private:
    CjovBCGPTabWnd tabs_;
    std::vector<std::unique_ptr<CGridIntradayDownloads>> grids_;
};

constexpr double kMarch15Noon = 45366.5;  // 15 March 2024, 12:00

std::unique_ptr<CIntradayDownload> Download(const wchar_t* symbol, DWORD interval, int rowCount) {
    auto download = std::make_unique<CIntradayDownload>();
    download->symbol = symbol;
    download->interval = interval;
    download->intervalInMinutes = true;
    download->complete = true;
    for (int i = 0; i < rowCount; ++i) {
        CIntradayDownloadRow row;
        row.dateTime = kMarch15Noon + i / 1440.0;
        row.open = 10 + i;
        row.high = 12 + i;
        row.low = 9 + i;
        row.close = 11 + i;
        row.volume = 1000 * (i + 1);
        row.periodVolume = 100 + i;
        row.price = 20.5 + i;
        row.size = 300 + i;
        row.bid = 20 + i;
        row.ask = 21 + i;
        row.tickId = 77 + i;
        download->rows.push_back(row);
    }
    return download;
}

class IntradayDownloadTabTest : public ::testing::Test {
  protected:
    IntradayDownloadTabTest() : app_(L"JOVEng1") {
        options_.Initialize();
        SetGlobalOptions(&options_);
        options_.SetGlobalDoc(&doc_);
        doc_.m_pHistoric = &historic_;
        frame_ = new CHiddenFrame;
        auto window = std::make_unique<DownloaderWindow>();
        downloader_ = window.get();
        frame_->SetFloatingWindow(FloatingSlot::IntradayDownLoader, std::move(window));
        EXPECT_TRUE(frame_->LoadFrame());
    }
    ~IntradayDownloadTabTest() override {
        frame_->SendMessage(WM_CLOSE);
        doc_.m_pHistoric = nullptr;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }
    void OpenDownloader() {
        const RECT rect{100, 100, 600, 450};
        ASSERT_TRUE(downloader_->CreateFloating(L"JOV Intraday Downloader", frame_, 32902, rect, CString()));
    }
    LRESULT Finished() { return frame_->SendMessage(WM_JOV_DOWNLOAD_FINISHED, 1003, 0); }
    CjovBCGPTabWnd& Tabs() { return downloader_->GetTabWindow(); }
    std::vector<std::unique_ptr<CGridIntradayDownloads>>& Grids() { return downloader_->GetDownloadGrids(); }

    static std::vector<std::wstring> Captions(CGridIntradayDownloads& grid) {
        std::vector<std::wstring> captions;
        for (std::int32_t i = 0; i < grid.GetLayout().GetColumnCount(); ++i)
            captions.emplace_back(grid.GetLayout().GetColumn(i)->GetCaption().GetString());
        return captions;
    }
    static std::vector<double> Values(CGridIntradayDownloads& grid, std::int32_t row) {
        std::vector<double> values;
        for (const CjovBCGPGridItem0& item : grid.GetVirtualRow(row)->items)
            values.push_back(item.m_value.Number() ? *item.m_value.Number() : -1);
        return values;
    }

    CWinApp app_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
    FinishedDownloads historic_;
    CHiddenFrame* frame_ = nullptr;
    DownloaderWindow* downloader_ = nullptr;
};

TEST_F(IntradayDownloadTabTest, BarsAndTicksBecomeOneTabEachWithTheirColumnsAndRows) {
    OpenDownloader();
    auto bars = Download(L"MSFT", 5, 3);
    bars->forward = false;
    historic_.finished.push_back(std::move(bars));
    historic_.finished.push_back(Download(L"AAPL", 0, 2));

    EXPECT_EQ(Finished(), 1);
    ASSERT_EQ(Tabs().GetTabsNum(), 1) << "one message takes one download";
    ASSERT_EQ(Grids().size(), 1u);
    EXPECT_EQ(historic_.finished.size(), 1u);
    EXPECT_EQ(Tabs().GetTabLabel(0), CString(L"MSFT"));
    CGridIntradayDownloads& barGrid = *Grids()[0];
    EXPECT_EQ(Captions(barGrid), (std::vector<std::wstring>{L"Date", L"Time", L"Open", L"High", L"Low",
                                                            L"Close", L"Volume", L"Period Volume"}));
    ASSERT_EQ(barGrid.GetVirtualRowCount(), 3);
    // Descending: the last record first; Date and Time both hold the time stamp.
    EXPECT_EQ(Values(barGrid, 0), (std::vector<double>{kMarch15Noon + 2 / 1440.0, kMarch15Noon + 2 / 1440.0,
                                                       12, 14, 11, 13, 3000, 102}));
    EXPECT_EQ(barGrid.GetCellText(2, 0).text, CString(L"15-Mar-24"));
    EXPECT_EQ(barGrid.GetCellText(2, 1).text, CString(L"12:00:00"));
    EXPECT_EQ(barGrid.GetDownload()->symbol, CString(L"MSFT")) << "the grid keeps its download";
    EXPECT_TRUE(barGrid.m_bExtendedHeader);
    EXPECT_FALSE(barGrid.m_bContextMenuEnabled);
    EXPECT_EQ(barGrid.m_nControlId, 1u);
    // Time, not Date, is fixed.
    EXPECT_TRUE(barGrid.CanHideColumn(0));
    EXPECT_FALSE(barGrid.CanHideColumn(1));
    EXPECT_TRUE(barGrid.CanHideColumn(2));

    EXPECT_EQ(Finished(), 1);
    ASSERT_EQ(Tabs().GetTabsNum(), 2);
    EXPECT_EQ(Tabs().GetTabLabel(1), CString(L"AAPL"));
    CGridIntradayDownloads& tickGrid = *Grids()[1];
    EXPECT_EQ(Captions(tickGrid), (std::vector<std::wstring>{L"Date", L"Time", L"Price", L"Size", L"Volume",
                                                             L"Bid", L"Ask", L"Tick ID"}));
    ASSERT_EQ(tickGrid.GetVirtualRowCount(), 2);
    EXPECT_EQ(Values(tickGrid, 0),
              (std::vector<double>{kMarch15Noon, kMarch15Noon, 20.5, 300, 1000, 20, 21, 77}));
    EXPECT_EQ(Values(tickGrid, 1)[7], 78);
    EXPECT_EQ(tickGrid.m_nControlId, 2u);
    EXPECT_FALSE(tickGrid.CanHideColumn(1));

    // Both are grids of the window.
    const std::vector<CjovBCGPGridCtrl*> expected{&barGrid, &tickGrid};
    EXPECT_EQ(downloader_->GetGrids(), expected);
}

TEST_F(IntradayDownloadTabTest, NothingFinishedOrNoWindowAddsNothing) {
    // No window yet: the message is ignored and the download stays for later.
    historic_.finished.push_back(Download(L"IBM", 1, 1));
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(Tabs().GetTabsNum(), 0);
    EXPECT_EQ(historic_.finished.size(), 1u);

    OpenDownloader();
    doc_.m_bStopping = true;
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(historic_.finished.size(), 1u) << "nothing is taken while the engine stops";
    doc_.m_bStopping = false;

    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(Tabs().GetTabsNum(), 1);
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(Tabs().GetTabsNum(), 1) << "an empty list adds nothing";
    EXPECT_EQ(Grids().size(), 1u);
}

TEST_F(IntradayDownloadTabTest, EmptyDownloadsAndRepeatedSymbolsStillGetTheirTabs) {
    OpenDownloader();
    historic_.finished.push_back(Download(L"ES", 1, 0));
    historic_.finished.push_back(Download(L"ES", 1, 0));
    Finished();
    Finished();
    ASSERT_EQ(Tabs().GetTabsNum(), 2);
    EXPECT_EQ(Tabs().GetTabLabel(0), Tabs().GetTabLabel(1));
    EXPECT_EQ(Grids()[0]->GetVirtualRowCount(), 0);
    EXPECT_EQ(Grids()[0]->GetLayout().GetColumnCount(), 8)
        << "a download without records still has its columns";
}

TEST(GridIntradayDownloadsTest, TakesOneDownloadAndTheAlternateFont) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    for (const int alternate : {0, 1}) {
        options.SetLongOption(69, alternate);
        CGridIntradayDownloads grid;
        EXPECT_FALSE(grid.SetDownload(nullptr));
        ASSERT_TRUE(grid.SetDownload(Download(L"MSFT", 1, 2)));
        EXPECT_EQ(grid.m_bLargerFont, alternate == 1);
        EXPECT_FALSE(grid.SetDownload(Download(L"IBM", 0, 5))) << "the grid shows its first download only";
        EXPECT_EQ(grid.GetDownload()->symbol, CString(L"MSFT"));
        EXPECT_EQ(grid.GetLayout().GetColumnCount(), 8);
        EXPECT_EQ(grid.GetVirtualRowCount(), 2);
    }
    SetGlobalOptions(nullptr);
}

}  // namespace
