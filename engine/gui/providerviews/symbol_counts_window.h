#pragma once
// CSymbolCountsWindow: the data sources with symbols stored on disk and their symbol counts, in
// one grid tab "Dashboard". The grid reads the list whenever it builds its rows; the dashboard
// and the FX data view are this window under two captions.

#include <memory>
#include <vector>

#include "engine/gui/grids/grid_dashboard.h"
#include "engine/gui/providerviews/tab_only_window.h"

class CSymbolCountsWindow : public CTabOnlyWindow {
  public:
    // Without a reader the grid reads the engine options' dashboard list.
    explicit CSymbolCountsWindow(CGridDashboard::SourceReader reader = {});
    ~CSymbolCountsWindow() override;

    const std::vector<std::unique_ptr<CGridDashboard>>& GetDashboardGrids() const { return m_grids; }
    // The grid of the active tab, or null.
    CGridDashboard* GetActiveGrid() const;

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);

  private:
    void InitDashboardGrid(CGridDashboard& grid) { grid.InitGrid(); }

    CGridDashboard::SourceReader m_reader;
    std::vector<std::unique_ptr<CGridDashboard>> m_grids;

    DECLARE_MESSAGE_MAP()
};
