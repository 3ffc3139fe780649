#pragma once
// CFloatingTabWindow: the floating window whose content is a tab window (CjovBCGPTabWnd), with
// the handlers the tabbed data windows share: a tab may hold one of the window's grids; the
// field-chooser command (32912) shows or hides the active grid's column chooser and shows
// pressed while it is open; before another tab becomes active, and when the window closes or
// rolls up, the active grid's chooser is hidden; Ctrl+Tab (Ctrl+Shift+Tab) activates the next
// (previous) tab, wrapping round; the window's focus goes to the active tab's grid.

#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/tab_grids.h"
#include "platform/ui/host_window.h"

class CFloatingTabWindow : public CjovBCGPDockingControlBar {
  public:
    static constexpr UINT kFieldChooserCommand = 32912;

    CFloatingTabWindow();
    ~CFloatingTabWindow() override;

    CjovBCGPTabWnd& GetTabWnd() { return m_wndTabs; }
    // Makes the tab window's face in the body (when there is one); the tabs added before and after
    // get their pages.
    BOOL CreateTabWindow();
    // The same in another host of the window (a splitter's pane); FALSE without one.
    BOOL CreateTabWindow(jov::ui::HostWindow host);
    // A tab holding the grid (a child of the tab's page when the tab window has a face); the
    // window owns the grid as its other grids. Returns the tab's index.
    int AddGridTab(CjovBCGPGridCtrl* grid, const CString& label);
    // The grid of a tab, or null for a tab that holds none.
    CjovBCGPGridCtrl* GetTabGrid(int tab) const { return m_tabGrids.Get(tab); }
    CjovBCGPGridCtrl* GetActiveGrid() const { return m_tabGrids.GetActive(); }

    void OnBeforeClose() override;
    void ActivateNextTab(bool previous) override;
    void OnSetFocus() override;

  protected:
    // The changing-active-tab notice: the active grid hides its chooser; returns 0.
    LRESULT ActivateTabGrid(int tab);
    void OnFieldChooser();
    void OnUpdateFieldChooser(CCmdUI* pCmdUI);
    // A grid the derived window deletes before this base goes: its tab and the window's grid
    // list no longer hold it.
    void ForgetGrid(const CjovBCGPGridCtrl* grid);

    CjovBCGPTabWnd m_wndTabs;

  private:
    CTabGrids<CjovBCGPGridCtrl> m_tabGrids{m_wndTabs};

    DECLARE_MESSAGE_MAP()
};
