#pragma once
// CTabGrids: which grid each tab of a floating window's tab window shows, in tab order, and the
// handling every tabbed window needs of that list: a grid added while the tab window has no face
// moves into its tab's page once the face exists, the active tab's grid is found for the focus
// and the window's commands, and the list follows tabs that trade places by dragging. `Grid` is
// a grid with a face of its own (GetView, CreateView in a host); the window owns the grids.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "common/grid/jov_tab_wnd.h"
#include "platform/ui/host_window.h"
#include "platform/win/cstring.h"

template <class Grid>
class CTabGrids {
  public:
    explicit CTabGrids(CjovBCGPTabWnd& tabs) : m_tabs(tabs) {
        m_tabs.SetOnTabsSwapped([this](int first, int second) { Swap(first, second); });
    }
    ~CTabGrids() { m_tabs.SetOnTabsSwapped({}); }
    CTabGrids(const CTabGrids&) = delete;
    CTabGrids& operator=(const CTabGrids&) = delete;

    // A new last tab showing the grid (null for a tab without one), made in the tab's page when
    // the tab window has its face; the tab's index.
    int AddTab(const CString& label, Grid* grid) {
        const int tab = m_tabs.AddTab(label);
        m_grids.resize(static_cast<std::size_t>(tab) + 1, nullptr);
        m_grids[static_cast<std::size_t>(tab)] = grid;
        if (grid)
            if (const jov::ui::HostWindow page = m_tabs.GetTabHost(tab); page.IsSet()) grid->CreateView(page);
        return tab;
    }
    Grid* Get(int tab) const {
        return tab >= 0 && static_cast<std::size_t>(tab) < m_grids.size()
                   ? m_grids[static_cast<std::size_t>(tab)]
                   : nullptr;
    }
    Grid* GetActive() const { return Get(m_tabs.GetActiveTab()); }

    // Once the tab window has its face: the grids added before get theirs in their pages.
    void CreateViews() {
        for (std::size_t tab = 0; tab < m_grids.size(); ++tab)
            if (Grid* grid = m_grids[tab]; grid && !grid->GetView().IsCreated())
                grid->CreateView(m_tabs.GetTabHost(static_cast<int>(tab)));
    }
    // The faces of the grids, which live in the tab window's pages: they go before the pages.
    void DestroyViews() {
        for (Grid* grid : m_grids)
            if (grid) grid->GetView().Destroy();
    }
    // A grid about to be deleted before the list: its tabs hold no grid from now on.
    void Forget(const Grid* grid) {
        std::replace(m_grids.begin(), m_grids.end(), const_cast<Grid*>(grid), static_cast<Grid*>(nullptr));
    }
    // The keyboard focus to the active tab's grid, when it has a face.
    void FocusActive() {
        if (Grid* grid = GetActive(); grid && grid->GetView().IsCreated()) grid->GetView().SetFocus();
    }

  private:
    void Swap(int first, int second) {
        const std::size_t count = m_grids.size();
        if (first < 0 || second < 0) return;
        // Tabs past the last listed grid hold none.
        m_grids.resize(std::max(count, static_cast<std::size_t>(std::max(first, second)) + 1), nullptr);
        std::swap(m_grids[static_cast<std::size_t>(first)], m_grids[static_cast<std::size_t>(second)]);
    }

    CjovBCGPTabWnd& m_tabs;
    std::vector<Grid*> m_grids;  // in tab order
};
