#pragma once
// CFloatingStockManager: "JOV Stock Manager", the symbols the engine keeps per source, to see and
// prune. One tab per source with rows: a day grid for each real-time source of the options'
// list, a historic grid for each historical source. The grids are made once, when the window
// is; a grid without rows gets its tab at the first apply that finds rows, and a tab is never
// taken away. Apply (Ctrl+R or the toolbar's refresh) deletes the marked symbols, switches the
// changed intraday arrays and tells the engine's window, whose open historic windows then load
// their symbols again.

#include <memory>
#include <vector>

#include "engine/gui/floating_slots.h"
#include "engine/gui/floating_tab_window.h"
#include "engine/gui/localviews/grid_stock_manager.h"
#include "engine/gui/localviews/grid_stock_manager_hist2.h"
#include "engine/gui/localviews/stock_manager_services.h"

class CFloatingStockManager : public CFloatingTabWindow, public ICursorOwner {
  public:
    static constexpr UINT kApplyCommand = 32865;
    static constexpr UINT kAddSymbolCommand = 32866;
    static constexpr UINT kStockFieldChooserCommand = 32911;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;

    explicit CFloatingStockManager(StockManagerServices services);
    ~CFloatingStockManager() override;

    // Applies every grid's marks, in creation order (day grids first), and tabs the grids that
    // have rows by now.
    void ApplyAndRefresh();
    // The historic grids' cursors and marks go before the databases close.
    void ReleaseCursors() override;

    void CreateFaces() override;
    void AddSymbols() override { PostAddSymbols(); }
    void RequeryAll() override { ApplyAndRefresh(); }

    const std::vector<std::unique_ptr<CGridStockManager>>& GetDayGrids() const { return m_dayGrids; }
    const std::vector<std::unique_ptr<CGridStockManagerHist2>>& GetHistoricGrids() const {
        return m_historicGrids;
    }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnDestroy();
    void PostAddSymbols() { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }
    void AddDaySourceGrid(int sourceId, const CString& sourceName, const CString& caption);
    void AddHistoricSourceGrid(int sourceId, const CString& sourceName, const CString& caption);
    // The grid's tab once it has rows; the grid is already in the window's grid list.
    template <class Grid>
    void TabIfFilled(Grid& grid);

    StockManagerServices m_services;
    std::vector<std::unique_ptr<CGridStockManager>> m_dayGrids;
    std::vector<std::unique_ptr<CGridStockManagerHist2>> m_historicGrids;

    DECLARE_MESSAGE_MAP()
};
