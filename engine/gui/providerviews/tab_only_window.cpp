#include "engine/gui/providerviews/tab_only_window.h"

void CTabOnlyWindow::CreateToolBar() {
    m_wndToolBar.SetOwner(this);
    for (const UINT command : {kRefreshCommand, kAddSymbolCommand, kFieldChooserCommand})
        m_wndToolBar.AddButton(command);
}

void CTabOnlyWindow::AddGridTab(const CString& label) {
    // The tab's place is the face's to lay out.
    m_wndTabs.AddTab(label, RECT{});
    if (m_wndTabs.GetActiveTab() < 0) m_wndTabs.SetActiveTab(0);
}
