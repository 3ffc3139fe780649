#pragma once
// CTabOnlyWindow: the board windows made of a toolbar and one tab window, each tab holding a
// grid (dashboard, FX data, worker status). Toolbar 173 carries refresh, add-symbol and field
// chooser buttons, which none of these windows handles: they show disabled. Tabs are not
// swapped by dragging, and Ctrl+Tab does nothing here.

#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/gui/tab_grids.h"

class CTabOnlyWindow : public CjovBCGPDockingControlBar {
  public:
    static constexpr UINT kToolBarId = 173;
    static constexpr UINT kRefreshCommand = 32865;
    static constexpr UINT kAddSymbolCommand = 32866;
    static constexpr UINT kFieldChooserCommand = 32911;
    static constexpr UINT kTabWindowId = 1000;
    static constexpr UINT kFirstGridId = 1;

    CTabOnlyWindow();
    ~CTabOnlyWindow() override;

    CjovBCGPTabWnd& GetTabWindow() { return m_wndTabs; }
    // Before another tab becomes active: the toolbar lays itself out again and the change goes
    // ahead (0).
    LRESULT OnChangingActiveTab(int tab);
    // The grid of the active tab, or null.
    CPlainGridCtrl* GetActiveTabGrid() const { return m_tabGrids.GetActive(); }

    // The toolbar's face, then the tab window's and each tab's grid in its page.
    void CreateFaces() override;
    // The focus goes to the active tab's grid.
    void OnSetFocus() override;

  protected:
    // Toolbar 173, the window its owner.
    void CreateBoardToolBar();
    // A grid becomes the last tab; the first one made is the active one. The derived window
    // owns the grid.
    void AddGridTab(const CString& label, CPlainGridCtrl& grid);

    CjovBCGPTabWnd m_wndTabs;

  private:
    CTabGrids<CPlainGridCtrl> m_tabGrids{m_wndTabs};
};
