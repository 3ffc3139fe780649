#include "platform/ui/popup_menu.h"

#include <glib-object.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "platform/ui/toolkit.h"
#include "platform/win/window.h"

namespace jov::ui {

namespace {

void Fill(wxMenu& menu, const PopupMenu& model) {
    for (const PopupMenu::Item& item : model.GetItems()) {
        if (item.submenu) {
            auto* submenu = new wxMenu;
            Fill(*submenu, *item.submenu);
            menu.AppendSubMenu(submenu, wxString(item.text.GetString()));
        } else if (item.IsSeparator()) {
            menu.AppendSeparator();
        } else {
            menu.Append(static_cast<int>(item.id), wxString(item.text.GetString()));
        }
    }
}

// The window the menu hangs from: a point-sized borderless frame above all others at the
// menu's corner. A menu needs a shown window of its program to pop up from; the owner of a tray
// menu (the hidden frame) has none, and without a window manager nothing else is mapped.
class MenuAnchor : public wxFrame {
  public:
    explicit MenuAnchor(POINT at)
        : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(at.x, at.y), wxSize(1, 1),
                  wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW) {}
};

// The menus shown on this thread, innermost last (a menu's command may open another).
thread_local std::vector<const PopupMenu*> tShownMenus;

}  // namespace

// The toolkit's menu of one Track call.
class PopupMenu::Shown {
  public:
    explicit Shown(const PopupMenu& model) { Fill(menu_, model); }
    wxMenu& Menu() { return menu_; }
    // The toolkit offers no call that closes a shown menu: its menu shell's own cancel action
    // (what Escape runs) does.
    void Cancel() {
        if (void* shell = menu_.m_menu) g_signal_emit_by_name(G_OBJECT(shell), "cancel");
    }

  private:
    wxMenu menu_;
};

PopupMenu::PopupMenu() = default;
PopupMenu::~PopupMenu() = default;

void PopupMenu::AppendItem(UINT id, const CString& text) { items_.push_back(Item{id, text, nullptr}); }

void PopupMenu::AppendSeparator() { items_.push_back(Item{}); }

PopupMenu& PopupMenu::AppendSubmenu(const CString& text) {
    items_.push_back(Item{0, text, std::make_unique<PopupMenu>()});
    return *items_.back().submenu;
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

UINT PopupMenu::Track(HWND owner, POINT at) const {
    if (!OnToolkitThread() || !::IsWindow(owner) || shown_) return 0;
    Shown shown(*this);
    shown_ = &shown;
    tShownMenus.push_back(this);
    auto* anchor = new MenuAnchor(at);
    anchor->Show();
    anchor->Raise();
    // Modal: the toolkit's loop runs inside until the menu closes, the thread's queue with it.
    const int picked = anchor->GetPopupMenuSelectionFromUser(shown.Menu(), wxPoint(0, 0));
    anchor->Destroy();
    std::erase(tShownMenus, this);
    shown_ = nullptr;
    if (picked == wxID_NONE || picked <= 0) return 0;
    const UINT command = static_cast<UINT>(picked);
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
