#include "engine/gui/providerviews/tab_only_window.h"

#include "engine/gui/window_resources.h"

CTabOnlyWindow::CTabOnlyWindow() {
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { OnChangingActiveTab(tab); });
}

CTabOnlyWindow::~CTabOnlyWindow() {
    // The derived window's grids, and their faces in the tab pages, are gone by now.
    m_wndTabs.DestroyView();
}

LRESULT CTabOnlyWindow::OnChangingActiveTab(int /*tab*/) {
    m_wndToolBar.AdjustLayout();
    return 0;
}

void CTabOnlyWindow::CreateBoardToolBar() {
    EnsureWindowResources();
    CreateToolBar(kToolBarId);
}

void CTabOnlyWindow::AddGridTab(const CString& label, CPlainGridCtrl& grid) {
    m_tabGrids.AddTab(label, &grid);
}

void CTabOnlyWindow::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    m_wndTabs.EnableTabSwap(false);
    if (m_wndTabs.IsCreated() || !m_wndTabs.Create(GetBody())) return;
    m_tabGrids.CreateViews();
}

void CTabOnlyWindow::OnSetFocus() { m_tabGrids.FocusActive(); }
