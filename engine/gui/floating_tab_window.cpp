#include "engine/gui/floating_tab_window.h"

#include <utility>

BEGIN_MESSAGE_MAP(CFloatingTabWindow, CjovBCGPDockingControlBar)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

CFloatingTabWindow::CFloatingTabWindow() {
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { ActivateTabGrid(tab); });
}

CFloatingTabWindow::~CFloatingTabWindow() {
    // The grids' faces live in the tab window's pages: they go first.
    for (CjovBCGPGridCtrl* grid : m_tabGrids)
        if (grid) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
}

BOOL CFloatingTabWindow::CreateTabWindow() {
    if (!GetBody().IsSet()) return FALSE;
    if (!m_wndTabs.Create(GetBody())) return FALSE;
    // Grids added while headless move into their pages.
    for (size_t tab = 0; tab < m_tabGrids.size(); ++tab)
        if (CjovBCGPGridCtrl* grid = m_tabGrids[tab]; grid && !grid->GetView().IsCreated())
            grid->CreateView(m_wndTabs.GetTabHost(static_cast<int>(tab)));
    return TRUE;
}

int CFloatingTabWindow::AddGridTab(CjovBCGPGridCtrl* grid, const CString& label) {
    const int tab = m_wndTabs.AddTab(label);
    m_tabGrids.resize(static_cast<size_t>(tab) + 1, nullptr);
    m_tabGrids[static_cast<size_t>(tab)] = grid;
    if (grid) {
        AddGrid(grid);
        if (const jov::ui::HostWindow page = m_wndTabs.GetTabHost(tab); page.IsSet()) grid->CreateView(page);
    }
    return tab;
}

CjovBCGPGridCtrl* CFloatingTabWindow::GetTabGrid(int tab) const {
    return tab >= 0 && tab < static_cast<int>(m_tabGrids.size()) ? m_tabGrids[static_cast<size_t>(tab)]
                                                                 : nullptr;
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
}

void CFloatingTabWindow::OnSetFocus() {
    if (CjovBCGPGridCtrl* grid = GetActiveGrid(); grid && grid->GetView().IsCreated())
        grid->GetView().SetFocus();
}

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
