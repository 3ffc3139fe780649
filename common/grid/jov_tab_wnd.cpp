#include "common/grid/jov_tab_wnd.h"

bool CjovBCGPTabWnd::OnSetAccData(long childId) {
    if (!CBCGPTabWnd::OnSetAccData(childId)) return false;
    AccData().value = AccData().name;
    return true;
}

void CjovBCGPTabWnd::SetTabAccData(int tab, jov::ui::AccessibilityData& data, bool isActive) {
    data.Clear();
    data.name = GetTabLabel(tab);
    data.defaultAction = L"Switch";
    data.role = jov::ui::kRolePageTab;
    if (isActive) data.state = kActiveTabState;
    RECT rect{};
    if (GetTabRect(tab, rect)) data.location = ClientToScreen(rect);
}

void CjovBCGPTabWnd::FireChangeActiveTab(int tab) {
    CBCGPTabWnd::FireChangeActiveTab(tab);
    if (IsAccessibilityActive() && tab >= 0 && tab < GetTabsNum())
        NotifyAccEvent(jov::ui::kEventObjectFocus, jov::ui::kObjectIdClient, tab + 1);
}
