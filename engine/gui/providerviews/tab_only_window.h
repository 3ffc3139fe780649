#pragma once
// CTabOnlyWindow: the board windows made of a toolbar and one tab window, each tab holding a
// grid (dashboard, FX data, worker status). Toolbar 173 carries refresh, add-symbol and field
// chooser buttons, which none of these windows handles.

#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"

class CTabOnlyWindow : public CjovBCGPDockingControlBar {
  public:
    static constexpr UINT kToolBarId = 173;
    static constexpr UINT kRefreshCommand = 32865;
    static constexpr UINT kAddSymbolCommand = 32866;
    static constexpr UINT kFieldChooserCommand = 32911;
    static constexpr UINT kTabWindowId = 1000;
    static constexpr UINT kFirstGridId = 1;

    CjovBCGPTabWnd& GetTabWindow() { return m_wndTabs; }
    // Before another tab becomes active: the toolbar lays itself out again and the change goes
    // ahead (0).
    LRESULT OnChangingActiveTab(WPARAM, LPARAM) { return 0; }

  protected:
    // The toolbar's buttons, owned by the window.
    void CreateToolBar();
    // A grid becomes the last tab; the first one made is the active one.
    void AddGridTab(const CString& label);

    CjovBCGPTabWnd m_wndTabs;
};
