#include "companion/windows/companion_tab_window.h"

#include "companion/document/companion_view.h"
#include "companion/grid/portfolio_grid.h"

CCompanionTabWindow::CCompanionTabWindow(CjovCompanionView& view) : m_view(view) {
    m_tabs.SetImageList(kTabImages);
    // A click on a tab: the view switches its active tab (and its panes), then the control
    // shows it.
    m_tabs.SetOnChangingActiveTab([this](int tab) {
        if (m_following) return;
        m_view.SetActiveTab(tab);
    });
}

CCompanionTabWindow::~CCompanionTabWindow() { m_tabs.DestroyView(); }

bool CCompanionTabWindow::Create(jov::ui::HostWindow host) {
    if (!m_tabs.Create(host)) return false;
    Follow();
    return true;
}

void CCompanionTabWindow::Follow() {
    m_following = true;
    const int count = m_view.GetTabCount();
    // Grids are never removed singly: when a shown tab is no longer the view's, all went.
    bool replaced = static_cast<int>(m_shownKeys.size()) > count;
    for (int i = 0; !replaced && i < static_cast<int>(m_shownKeys.size()); ++i)
        replaced = m_shownKeys[static_cast<size_t>(i)] != m_view.GetTabKey(i);
    if (replaced) {
        m_tabs.RemoveAllTabs();
        m_shownKeys.clear();
    }
    const bool gridsAdded = static_cast<int>(m_shownKeys.size()) < count;
    for (int i = static_cast<int>(m_shownKeys.size()); i < count; ++i) {
        CBCGGridPFolio* grid = m_view.GetTabGrid(i);
        const int tab = m_tabs.AddTab(m_view.GetTabLabel(i));
        m_shownKeys.push_back(m_view.GetTabKey(i));
        const jov::ui::HostWindow page = m_tabs.GetTabHost(tab);
        if (grid && page.IsSet()) grid->CreateView(page);
    }
    for (int i = 0; i < count; ++i) {
        const CString label = m_view.GetTabLabel(i);
        if (m_tabs.GetTabLabel(i) != label) m_tabs.SetTabLabel(i, label);
        m_tabs.SetTabImage(i, m_view.GetTabImage(i));
    }
    const int active = m_view.GetActiveTab();
    if (active >= 0 && active != m_tabs.GetActiveTab()) m_tabs.SetActiveTab(active);
    // A file's grids just shown (the program's start, a file opened, a tab added): the keyboard
    // goes to the active one, so that Ctrl+A and Ctrl+C reach its rows before any click.
    if (gridsAdded)
        if (CBCGGridPFolio* grid = m_view.GetTabGrid(active); grid && grid->GetView().IsCreated())
            grid->GetView().SetFocus();
    m_following = false;
}
