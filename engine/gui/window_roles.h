#pragma once
// What the hidden frame's openers and timer ask of particular floating windows. A window class
// takes on a role by deriving from it; the frame finds it with dynamic_cast.

#include <memory>
#include <vector>

#include "platform/win/cstring.h"

class CGridIntradayDownloads;
class CjovBCGPTabWnd;

// The day view, the intraday view and the historic view: shown for a symbol of a source.
class ISymbolView {
  public:
    virtual ~ISymbolView() = default;
    virtual void SetSourceAndSymbol(const CString& symbol, const CString& sourceName) = 0;
};

// The period views: shown for a source at a date (0: the latest).
class IPeriodView {
  public:
    virtual ~IPeriodView() = default;
    virtual void SetSourceAndDate(const CString& sourceName, long date) = 0;
};

// The Status window: one page per source's log.
class IStatusPages {
  public:
    virtual ~IStatusPages() = default;
    virtual void SelectSourcePage(int sourceId) = 0;
    virtual void UpdateCaption() = 0;
    // The shown log moves its pending text into its control (once a second).
    virtual void FlushToWindow() = 0;
};

// A window the frame's timer refreshes once a second (the statistics values, the dashboard's
// active grid).
class ITimedRefresh {
  public:
    virtual ~ITimedRefresh() = default;
    virtual void RefreshEverySecond() = 0;
};

// A data window whose grids follow a worker's database: re-queried from scratch, or only their
// cached rows refreshed; either way the window redraws.
class IGridRefresh {
  public:
    virtual ~IGridRefresh() = default;
    virtual void RequeryAllGrids() = 0;
    virtual void RefreshCachedRows() = 0;
};

// The historic list and view after the stock manager re-queried: they take their current source
// (and symbol) again.
class ISourceReselect {
  public:
    virtual ~ISourceReselect() = default;
    virtual void ReselectCurrent() = 0;
};

// The Intraday Downloader: each finished download becomes a tab of its tab window holding the
// download's result grid.
class IDownloadTabs {
  public:
    virtual ~IDownloadTabs() = default;
    virtual CjovBCGPTabWnd& GetTabWindow() = 0;
    // The result grids in the order their downloads finished; the window owns them.
    virtual std::vector<std::unique_ptr<CGridIntradayDownloads>>& GetDownloadGrids() = 0;
};
