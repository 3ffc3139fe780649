#include "engine/gui/providerviews/tab_only_window.h"

#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/gui/window_resources.h"

CTabOnlyWindow::~CTabOnlyWindow() {
    // The derived window's grids, and their faces in the tab pages, are gone by now.
    m_wndTabs.DestroyView();
}

void CTabOnlyWindow::CreateBoardToolBar() {
    EnsureWindowResources();
    CreateToolBar(kToolBarId);
}

void CTabOnlyWindow::AddGridTab(const CString& label, CPlainGridCtrl& grid) {
    const int tab = m_wndTabs.AddTab(label);
    m_tabGrids.push_back(&grid);
    if (m_wndTabs.GetActiveTab() < 0) m_wndTabs.SetActiveTab(0);
    if (const jov::ui::HostWindow page = m_wndTabs.GetTabHost(tab); page.IsSet()) grid.CreateView(page);
}

void CTabOnlyWindow::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    m_wndTabs.EnableTabSwap(false);
    m_wndTabs.SetOnChangingActiveTab([this](int) { OnChangingActiveTab(0, 0); });
    if (m_wndTabs.IsCreated() || !m_wndTabs.Create(GetBody())) return;
    for (std::size_t tab = 0; tab < m_tabGrids.size(); ++tab)
        if (!m_tabGrids[tab]->GetView().IsCreated())
            m_tabGrids[tab]->CreateView(m_wndTabs.GetTabHost(static_cast<int>(tab)));
}

void CTabOnlyWindow::OnSetFocus() {
    const int tab = m_wndTabs.GetActiveTab();
    if (tab >= 0 && static_cast<std::size_t>(tab) < m_tabGrids.size() &&
        m_tabGrids[static_cast<std::size_t>(tab)]->GetView().IsCreated())
        m_tabGrids[static_cast<std::size_t>(tab)]->GetView().SetFocus();
}
