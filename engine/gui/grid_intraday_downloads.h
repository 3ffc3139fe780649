#pragma once
// CGridIntradayDownloads: the result grid of one finished intraday download (bars or ticks of a
// symbol). It keeps the download it shows and makes all its rows once, when it gets it; there is
// no database cursor behind it, so nothing is sorted or filtered in a query.
//
// AddIntradayDownloadTab: a finished download becomes the last tab of the Intraday Downloader.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gui/grid_ctrl.h"
#include "engine/quotes/intraday_download.h"

class CjovBCGPDockingControlBar;
class IDownloadTabs;

class CGridIntradayDownloads : public CjovBCGPGridCtrl {
  public:
    // The columns' ids in the saved layout and in the column table.
    static constexpr std::int32_t kDateColumn = 300500;
    static constexpr std::int32_t kTimeColumn = 300501;

    // Keeps the download, builds the columns of its kind (bars when it has an interval, ticks
    // otherwise) and one row per record in the download's order. Only the first download given
    // is shown; false for a later one or none.
    bool SetDownload(std::unique_ptr<CIntradayDownload> download);
    const CIntradayDownload* GetDownload() const { return m_pDownload.get(); }

    void FillVirtualRow(GridRow& row, std::int32_t index) override;

    // The id of the grid in its tab window (the count of result grids when it was made).
    UINT m_nControlId = 0;

  private:
    std::unique_ptr<CIntradayDownload> m_pDownload;
    // The rows, made once; the base reaches them by index.
    std::vector<GridRow> m_rows;
};

// Makes the result grid of the download as the last tab of the downloader's tab window, labelled
// with the download's symbol; the downloader owns the grid from then on and lists it among its
// grids.
CGridIntradayDownloads& AddIntradayDownloadTab(CjovBCGPDockingControlBar& window, IDownloadTabs& tabs,
                                               std::unique_ptr<CIntradayDownload> download);
