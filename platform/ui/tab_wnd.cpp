#include "platform/ui/tab_wnd.h"

namespace jov::ui {

int CBCGPTabWnd::AddTab(const CString& label, const RECT& rect) {
    tabs_.push_back({label, rect});
    if (activeTab_ < 0) activeTab_ = 0;
    return GetTabsNum() - 1;
}

CString CBCGPTabWnd::GetTabLabel(int tab) const {
    return tab >= 0 && tab < GetTabsNum() ? tabs_[static_cast<size_t>(tab)].label : CString();
}

bool CBCGPTabWnd::GetTabRect(int tab, RECT& rect) const {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    rect = tabs_[static_cast<size_t>(tab)].rect;
    return true;
}

bool CBCGPTabWnd::SetActiveTab(int tab) {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    activeTab_ = tab;
    FireChangeActiveTab(tab);
    return true;
}

RECT CBCGPTabWnd::ClientToScreen(const RECT& rect) const {
    return RECT{rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x, rect.bottom + origin_.y};
}

bool CBCGPTabWnd::OnSetAccData(long childId) {
    accData_.Clear();
    if (childId == 0) {
        accData_.role = kRolePageTabList;
        accData_.name = GetTabLabel(activeTab_);
        return true;
    }
    if (childId < 0 || childId > GetTabsNum()) return false;
    const int tab = static_cast<int>(childId - 1);
    SetTabAccData(tab, accData_, tab == activeTab_);
    return true;
}

void CBCGPTabWnd::SetTabAccData(int tab, AccessibilityData& data, bool /*isActive*/) {
    data.Clear();
    data.name = GetTabLabel(tab);
    data.role = kRolePageTab;
}

void CBCGPTabWnd::FireChangeActiveTab(int /*tab*/) {}

void CBCGPTabWnd::NotifyAccEvent(DWORD event, long objectId, long childId) const {
    if (accEventSink_) accEventSink_(event, objectId, childId);
}

}  // namespace jov::ui
