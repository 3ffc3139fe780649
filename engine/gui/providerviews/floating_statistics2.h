#pragma once
// CFloatingStatistics2: the worker status board in one grid tab "Yahoo". The tab exists only
// when Yahoo is a day-quote source as the window is made; a later change of the sources neither
// adds nor removes it. Nothing refreshes the grid.

#include <memory>
#include <vector>

#include "engine/gui/grids/grid_statistics2.h"
#include "engine/gui/providerviews/tab_only_window.h"

class CFloatingStatistics2 : public CTabOnlyWindow {
  public:
    CFloatingStatistics2() = default;
    ~CFloatingStatistics2() override;

    const std::vector<std::unique_ptr<CGridStatistics2>>& GetStatusGrids() const { return m_grids; }

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);

  private:
    std::vector<std::unique_ptr<CGridStatistics2>> m_grids;

    DECLARE_MESSAGE_MAP()
};
