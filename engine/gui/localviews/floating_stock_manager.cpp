#include "engine/gui/localviews/floating_stock_manager.h"

#include <algorithm>
#include <utility>

#include "engine/gui/gui_messages.h"
#include "engine/gui/window_resources.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingStockManager, CFloatingTabWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_DESTROY()
ON_COMMAND(kApplyCommand, ApplyAndRefresh)
ON_COMMAND(kAddSymbolCommand, PostAddSymbols)
ON_COMMAND(kStockFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kStockFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

namespace {

struct SourceGridEntry {
    bool historic;
    const wchar_t* listName;
    int sourceId;
    const wchar_t* caption;
};

// In the order the grids are made; Yahoo's historic grid sits among the day sources.
constexpr SourceGridEntry kSourceGrids[] = {
    {false, L"YAHOO", 1, L"Yahoo"},
    {false, L"IQFEED", 7, L"IQFeed"},
    {false, L"IB", 8, L"IB"},
    {false, L"SCHWAB", 14, L"Schwab"},
    {false, L"SCHWAB2", 11, L"Schwab2"},
    {false, L"TDA", 9, L"TDA"},
    {false, L"TDA-SNAP", 12, L"TDA-SNAP"},
    {false, L"TRADIER", 13, L"Tradier"},
    {false, L"TRADIER2", 22, L"Tradier2"},
    {false, L"ETRADE", 3, L"E*Trade"},
    {false, L"COINMARKETCAP", 2, L"CoinMarketCap"},
    {true, L"YAHOO", 1001, L"Yahoo (Hist)"},
    {false, L"TIINGO", 5, L"Tiingo"},
    {false, L"TIINGO2", 20, L"Tiingo2"},
    {false, L"BARCHART", 15, L"BarChart"},
    {false, L"EODHD", 16, L"EODHD"},
    {false, L"EODHD2", 21, L"EODHD2"},
    {false, L"FMP", 18, L"FMP"},
    {false, L"FMP2", 19, L"FMP2"},
    {false, L"POLYGON", 6, L"POLYGON"},
    {false, L"JOV2", 17, L"JOV2"},
    {true, L"ETRADE", 1027, L"E*Trade (Hist)"},
    {true, L"TIINGO", 1025, L"Tiingo (Hist)"},
    {true, L"BARCHART", 1029, L"BarChart (Hist)"},
    {true, L"EODHD", 1031, L"EODHD (Hist)"},
    {true, L"FMP", 1037, L"FMP (Hist)"},
    {true, L"POLYGON", 1006, L"Polygon (Hist)"},
    {true, L"JOV2", 1032, L"JOV2 (Hist)"},
    {true, L"IQFEED", 1003, L"IQFeed (Hist)"},
    {true, L"IB", 1004, L"IB (Hist)"},
    {true, L"SCHWAB", 1028, L"Schwab (Hist)"},
    {true, L"TDA", 1005, L"TDA (Hist)"},
    {true, L"TRADIER", 1002, L"Tradier (Hist)"},
    {true, L"PREMIUMDATA-US", 1009, L"Premium Data US (Hist)"},
    {true, L"PREMIUMDATA-ASX", 1010, L"Premium Data ASX (Hist)"},
    {true, L"PREMIUMDATA-SGX", 1011, L"Premium Data SGX (Hist)"},
    {true, L"PREMIUMDATA-FOREX", 1013, L"Premium Data Forex (Hist)"},
    {true, L"PREMIUMDATA-FUT", 1012, L"Premium Data FUT (Hist)"},
    {true, L"NORGATE-US", 1015, L"Norgate US (Hist)"},
    {true, L"NORGATE-AU", 1016, L"Norgate AU (Hist)"},
    {true, L"NORGATE-WORLD", 1017, L"Norgate World (Hist)"},
    {true, L"NORGATE-USINDEX", 1019, L"Norgate US Indexes(Hist)"},
    {true, L"NORGATE-CA", 1035, L"Norgate CA (Hist)"},
    {true, L"NORGATE-CAINDEX", 1036, L"Norgate CA Indexes (Hist)"},
    {true, L"NORGATE-AUINDEX", 1020, L"Norgate AU Indexes(Hist)"},
    {true, L"NORGATE-AUWARRANT", 1033, L"Norgate AU Warrants(Hist)"},
    {true, L"NORGATE-AUETO", 1034, L"Norgate AU ETOs(Hist)"},
    {true, L"NORGATE-ECONOMIC", 1018, L"Norgate Economic (Hist)"},
    {true, L"NORGATE-FOREX", 1021, L"Norgate Forex (Hist)"},
    {true, L"NORGATE-CONTFUTURES", 1022, L"Norgate Continuous Futures (Hist)"},
    {true, L"NORGATE-FUTURES", 1024, L"Norgate Futures (Hist)"},
    {true, L"NORGATE-CASHCOMMODITIES", 1023, L"Norgate Cash Commodities (Hist)"},
    {true, L"STOCKWATCH", 1007, L"Stockwatch (Hist)"},
    {true, L"STOCKWATCH-C", 1008, L"Stockwatch Canada (Hist)"},
    {true, L"PROFITSCORE", 1030, L"ProfitScore (Hist)"},
};

bool Holds(const std::function<bool(const CString&)>& list, const wchar_t* name) {
    return list && list(name);
}

}  // namespace

CFloatingStockManager::CFloatingStockManager(StockManagerServices services)
    : m_services(std::move(services)) {
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
    // Before another tab shows: the grid being left hides its chooser, the toolbar is laid out.
    m_wndTabs.SetOnChangingActiveTab([this](int tab) {
        ActivateTabGrid(tab);
        m_wndToolBar.AdjustLayout();
    });
}

CFloatingStockManager::~CFloatingStockManager() {
    if (m_hWnd) DestroyWindow();
    // The grids go with this object, before the tabbed base that lists them.
    for (const auto& grid : m_dayGrids) ForgetGrid(grid.get());
    for (const auto& grid : m_historicGrids) ForgetGrid(grid.get());
}

LRESULT CFloatingStockManager::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    CreateToolBar(kBoardToolbar);
    if (!m_dayGrids.empty() || !m_historicGrids.empty()) return 0;  // made before: the grids stay
    for (const SourceGridEntry& entry : kSourceGrids) {
        if (entry.historic && Holds(m_services.hasHistoricSource, entry.listName))
            AddHistoricSourceGrid(entry.sourceId, entry.listName, entry.caption);
        else if (!entry.historic && Holds(m_services.hasDaySource, entry.listName))
            AddDaySourceGrid(entry.sourceId, entry.listName, entry.caption);
    }
    return 0;
}

void CFloatingStockManager::CreateFaces() {
    CFloatingTabWindow::CreateFaces();
    if (!m_wndTabs.IsCreated()) CreateTabWindow();
}

void CFloatingStockManager::OnDestroy() {
    // The grids' faces live in the tab pages of the body: they go before the frame.
    const auto destroyFace = [](CjovBCGPGridCtrl& grid) {
        grid.HideColumnsChooser();
        grid.GetView().Destroy();
    };
    for (const auto& grid : m_dayGrids) destroyFace(*grid);
    for (const auto& grid : m_historicGrids) destroyFace(*grid);
    m_wndTabs.DestroyView();
    CFloatingTabWindow::OnDestroy();
}

template <class Grid>
void CFloatingStockManager::TabIfFilled(Grid& grid) {
    if (grid.m_bTabbed || grid.GetVirtualRowCount() <= 0) return;
    AddGridTab(&grid, grid.GetTabCaption());
    // The tab lists the grid in the window's grids once more: it was there from the start.
    if (const auto again = std::find(m_grids.rbegin(), m_grids.rend(), &grid);
        std::count(m_grids.begin(), m_grids.end(), &grid) > 1)
        m_grids.erase(std::next(again).base());
    grid.m_bTabbed = true;
}

void CFloatingStockManager::AddDaySourceGrid(int sourceId, const CString& sourceName,
                                             const CString& caption) {
    CGridStockManager& grid = *m_dayGrids.emplace_back(std::make_unique<CGridStockManager>(m_services));
    AddGrid(&grid);
    grid.m_strLayoutKey = caption;
    grid.InitGrid(sourceId, sourceName, caption);
    TabIfFilled(grid);
}

void CFloatingStockManager::AddHistoricSourceGrid(int sourceId, const CString& sourceName,
                                                  const CString& caption) {
    CGridStockManagerHist2& grid =
        *m_historicGrids.emplace_back(std::make_unique<CGridStockManagerHist2>(m_services));
    AddGrid(&grid);
    grid.m_strLayoutKey = caption;
    grid.InitGrid(sourceId, sourceName, caption);
    TabIfFilled(grid);
}

void CFloatingStockManager::ApplyAndRefresh() {
    for (const auto& grid : m_dayGrids) {
        grid->ApplyChanges();
        TabIfFilled(*grid);
    }
    for (const auto& grid : m_historicGrids) {
        grid->DeleteMarkedSymbols();
        TabIfFilled(*grid);
    }
    // The historic list and historic windows load their symbols again.
    m_services.Post(WM_JOV_STOCKS_REQUERIED, 0, 0);
}

void CFloatingStockManager::ReleaseCursors() {
    for (const auto& grid : m_historicGrids) grid->ReleaseCursor();
}
