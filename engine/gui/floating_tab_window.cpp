#include "engine/gui/floating_tab_window.h"

#include <vector>

BEGIN_MESSAGE_MAP(CFloatingTabWindow, CjovBCGPDockingControlBar)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

CFloatingTabWindow::CFloatingTabWindow() {
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { ActivateTabGrid(tab); });
}

CFloatingTabWindow::~CFloatingTabWindow() {
    m_tabGrids.DestroyViews();
    m_wndTabs.DestroyView();
}

BOOL CFloatingTabWindow::CreateTabWindow() { return CreateTabWindow(GetBody()); }

BOOL CFloatingTabWindow::CreateTabWindow(jov::ui::HostWindow host) {
    if (!host.IsSet()) return FALSE;
    if (!m_wndTabs.Create(host)) return FALSE;
    m_tabGrids.CreateViews();
    return TRUE;
}

int CFloatingTabWindow::AddGridTab(CjovBCGPGridCtrl* grid, const CString& label) {
    if (grid) AddGrid(grid);
    return m_tabGrids.AddTab(label, grid);
}

void CFloatingTabWindow::ForgetGrid(const CjovBCGPGridCtrl* grid) {
    m_tabGrids.Forget(grid);
    std::erase(m_grids, grid);
}

LRESULT CFloatingTabWindow::ActivateTabGrid(int tab) {
    if (tab >= 0)
        if (CjovBCGPGridCtrl* grid = GetActiveGrid()) grid->HideColumnsChooser();
    return 0;
}

void CFloatingTabWindow::OnBeforeClose() {
    if (CjovBCGPGridCtrl* grid = GetActiveGrid()) grid->HideColumnsChooser();
}

void CFloatingTabWindow::ActivateNextTab(bool previous) {
    const int count = m_wndTabs.GetTabsNum();
    if (count == 0) return;
    const int active = m_wndTabs.GetActiveTab();
    m_wndTabs.SetActiveTab(previous ? (active + count - 1) % count : (active + 1) % count);
    // The grid that had the keyboard is hidden now: the next Ctrl+Tab must still reach the window.
    m_tabGrids.FocusActive();
}

void CFloatingTabWindow::OnSetFocus() { m_tabGrids.FocusActive(); }

void CFloatingTabWindow::OnFieldChooser() {
    CjovBCGPGridCtrl* grid = GetActiveGrid();
    if (!grid) return;
    if (grid->IsColumnsChooserShown())
        grid->HideColumnsChooser();
    else
        grid->ShowColumnsChooser();
}

void CFloatingTabWindow::OnUpdateFieldChooser(CCmdUI* pCmdUI) {
    const CjovBCGPGridCtrl* grid = GetActiveGrid();
    pCmdUI->SetCheck(grid && grid->IsColumnsChooserShown() ? 1 : 0);
}
