#include "platform/ui/popup_menu.h"

#include <algorithm>
#include <vector>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

namespace jov::ui {

namespace {

// The menus shown on this thread, innermost last (a menu's command may open another).
thread_local std::vector<const PopupMenu*> tShownMenus;

}  // namespace

PopupMenu::PopupMenu() = default;
PopupMenu::~PopupMenu() = default;

void PopupMenu::AppendItem(UINT id, const CString& text) {
    items_.push_back(Item{id, text, nullptr, CString()});
}

void PopupMenu::AppendSeparator() { items_.push_back(Item{}); }

PopupMenu& PopupMenu::AppendSubmenu(const CString& text) {
    items_.push_back(Item{0, text, std::make_unique<PopupMenu>(), CString()});
    return *items_.back().submenu;
}

std::unique_ptr<PopupMenu> PopupMenu::LoadFromResource(UINT menuId) {
    const jov::win::MenuResource* resource = jov::win::FindMenuResource(menuId);
    if (!resource) return nullptr;
    auto popup = std::make_unique<PopupMenu>();
    for (const jov::win::MenuItemResource& item : resource->items) {
        if (item.id == 0)
            popup->AppendSeparator();
        else
            popup->AppendItem(item.id, CString(item.text));
    }
    return popup;
}

PopupMenu* PopupMenu::FindSubmenu(const CString& text) const {
    for (const Item& item : items_)
        if (item.submenu && item.text == text) return item.submenu.get();
    return nullptr;
}

bool PopupMenu::HasCommand(UINT id) const {
    for (const Item& item : items_) {
        if (item.submenu ? item.submenu->HasCommand(id) : (id != 0 && item.id == id)) return true;
    }
    return false;
}

bool PopupMenu::HoldsItem(UINT id) const {
    for (const Item& item : items_)
        if (id != 0 && item.id == id && !item.submenu) return true;
    return false;
}

void PopupMenu::SetItemTip(UINT id, const CString& tip) {
    for (Item& item : items_) {
        if (item.submenu)
            item.submenu->SetItemTip(id, tip);
        else if (id != 0 && item.id == id)
            item.tip = tip;
    }
}

UINT PopupMenu::Track(HWND owner, POINT at) const {
    if (!OnToolkitThread() || !::IsWindow(owner) || shown_) return 0;
    const std::unique_ptr<Shown> shown =
        Faces().MakePopupMenu(*this, dynamic_cast<CFrameWnd*>(CWnd::FromHandle(owner)));
    shown_ = shown.get();
    tShownMenus.push_back(this);
    const int picked = shown->Pop(at);
    std::erase(tShownMenus, this);
    shown_ = nullptr;
    const UINT command = shown->CommandOf(picked);
    if (command == 0) return 0;
    // The owner may have gone while the menu was open.
    if (::IsWindow(owner)) ::SendMessage(owner, WM_COMMAND, command, 0);
    return command;
}

void PopupMenu::Dismiss() const {
    if (shown_) shown_->Cancel();
}

void PopupMenu::DismissAll() {
    // Innermost first: an outer menu's loop only ends after the inner one's.
    for (auto menu = tShownMenus.rbegin(); menu != tShownMenus.rend(); ++menu) (*menu)->Dismiss();
}

}  // namespace jov::ui
