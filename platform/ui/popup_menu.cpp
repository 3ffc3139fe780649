#include "platform/ui/popup_menu.h"

#include <glib-object.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "platform/ui/toolkit.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/resources.h"
#include "platform/win/window.h"

namespace jov::ui {

namespace {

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
    // A frame owner's update handlers set each item's state and text as the menu opens; an
    // item no handler of the frame's routing takes is shown disabled.
    Shown(const PopupMenu& model, CFrameWnd* frame) : frame_(frame) { Fill(menu_, model); }
    wxMenu& Menu() { return menu_; }
    // The command of the toolkit's item id; 0 for none.
    UINT CommandOf(int itemId) const {
        if (itemId <= 0 || static_cast<std::size_t>(itemId) > commands_.size()) return 0;
        return commands_[static_cast<std::size_t>(itemId) - 1];
    }
    // The toolkit offers no call that closes a shown menu: its menu shell's own cancel action
    // (what Escape runs) does.
    void Cancel() {
        if (void* shell = menu_.m_menu) g_signal_emit_by_name(G_OBJECT(shell), "cancel");
    }

  private:
    // The toolkit takes item ids below 0x7fff only, and commands run up to 0xffff: its items
    // are numbered 1, 2, ... in the order they are added, and mapped back.
    void Fill(wxMenu& menu, const PopupMenu& model) {
        for (const Item& item : model.GetItems()) {
            if (item.submenu) {
                auto* submenu = new wxMenu;
                Fill(*submenu, *item.submenu);
                menu.AppendSubMenu(submenu, wxString(item.text.GetString()));
            } else if (item.IsSeparator()) {
                menu.AppendSeparator();
            } else {
                CCmdUI state(item.id);
                if (frame_) state.DoUpdate(frame_, TRUE);
                const CString& text = state.IsTextChanged() ? state.GetText() : item.text;
                commands_.push_back(item.id);
                const int itemId = static_cast<int>(commands_.size());
                menu.Append(itemId, wxString(text.GetString()));
                if (!state.IsEnabled()) menu.Enable(itemId, false);
            }
        }
    }

    CFrameWnd* frame_;
    wxMenu menu_;
    std::vector<UINT> commands_;
};

PopupMenu::PopupMenu() = default;
PopupMenu::~PopupMenu() = default;

void PopupMenu::AppendItem(UINT id, const CString& text) { items_.push_back(Item{id, text, nullptr}); }

void PopupMenu::AppendSeparator() { items_.push_back(Item{}); }

PopupMenu& PopupMenu::AppendSubmenu(const CString& text) {
    items_.push_back(Item{0, text, std::make_unique<PopupMenu>()});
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

UINT PopupMenu::Track(HWND owner, POINT at) const {
    if (!OnToolkitThread() || !::IsWindow(owner) || shown_) return 0;
    Shown shown(*this, dynamic_cast<CFrameWnd*>(CWnd::FromHandle(owner)));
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
    const UINT command = shown.CommandOf(picked);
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
