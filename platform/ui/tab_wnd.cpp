#include "platform/ui/tab_wnd.h"

#include <utility>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

CBCGPTabWnd::CBCGPTabWnd() = default;

CBCGPTabWnd::~CBCGPTabWnd() { DestroyView(); }

bool CBCGPTabWnd::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeTabWnd(*this, host);
    if (!face_) return false;
    for (int i = 0; i < GetTabsNum(); ++i) {
        face_->AddPage(tabs_[static_cast<size_t>(i)].label);
        if (tabs_[static_cast<size_t>(i)].image >= 0)
            face_->ShowPageImage(i, imageResource_, tabs_[static_cast<size_t>(i)].image);
    }
    if (activeTab_ >= 0) face_->ShowActive(activeTab_);
    return true;
}

void CBCGPTabWnd::DestroyView() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

HostWindow CBCGPTabWnd::GetTabHost(int tab) const {
    return face_ && tab >= 0 && tab < GetTabsNum() ? face_->GetPageHost(tab) : HostWindow();
}

int CBCGPTabWnd::AddTab(const CString& label, const RECT& rect) {
    tabs_.push_back({label, rect, -1});
    if (face_) face_->AddPage(label);
    if (activeTab_ < 0) {
        activeTab_ = 0;
        if (face_) face_->ShowActive(0);
    }
    return GetTabsNum() - 1;
}

bool CBCGPTabWnd::SwapTabs(int first, int second) {
    if (!swapEnabled_ || first < 0 || second < 0 || first >= GetTabsNum() || second >= GetTabsNum())
        return false;
    if (first == second) return true;
    std::swap(tabs_[static_cast<size_t>(first)].label, tabs_[static_cast<size_t>(second)].label);
    std::swap(tabs_[static_cast<size_t>(first)].image, tabs_[static_cast<size_t>(second)].image);
    if (activeTab_ == first)
        activeTab_ = second;
    else if (activeTab_ == second)
        activeTab_ = first;
    if (face_) {
        face_->SwapPages(first, second);
        face_->ShowActive(activeTab_);
    }
    if (onSwapped_) onSwapped_(first, second);
    return true;
}

bool CBCGPTabWnd::GetTabScreenRect(int tab, RECT& rect) const {
    RECT client{};
    if (!face_ || !face_->GetTabClientRect(tab, client)) return false;
    rect = ClientToScreen(client);
    return true;
}

CString CBCGPTabWnd::GetTabLabel(int tab) const {
    return tab >= 0 && tab < GetTabsNum() ? tabs_[static_cast<size_t>(tab)].label : CString();
}

bool CBCGPTabWnd::SetTabLabel(int tab, const CString& label) {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    tabs_[static_cast<size_t>(tab)].label = label;
    if (face_) face_->ShowPageLabel(tab, label);
    return true;
}

void CBCGPTabWnd::RemoveAllTabs() {
    tabs_.clear();
    activeTab_ = -1;
    if (face_) face_->RemoveAllPages();
}

bool CBCGPTabWnd::SetTabImage(int tab, int image) {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    Tab& entry = tabs_[static_cast<size_t>(tab)];
    if (entry.image == image) return true;
    entry.image = image;
    if (face_) face_->ShowPageImage(tab, imageResource_, image);
    return true;
}

int CBCGPTabWnd::GetTabImage(int tab) const {
    return tab >= 0 && tab < GetTabsNum() ? tabs_[static_cast<size_t>(tab)].image : -1;
}

bool CBCGPTabWnd::GetTabRect(int tab, RECT& rect) const {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    if (face_) return face_->GetTabClientRect(tab, rect);
    rect = tabs_[static_cast<size_t>(tab)].rect;
    return true;
}

bool CBCGPTabWnd::SetActiveTab(int tab) {
    if (tab < 0 || tab >= GetTabsNum()) return false;
    // The handler may look at the tab still shown.
    if (onChanging_) onChanging_(tab);
    activeTab_ = tab;
    if (face_) face_->ShowActive(tab);
    FireChangeActiveTab(tab);
    return true;
}

RECT CBCGPTabWnd::ClientToScreen(const RECT& rect) const {
    const POINT origin = face_ ? face_->GetScreenOrigin() : origin_;
    return RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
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
