#pragma once
// A popup (context) menu: command items, separators and submenus, one item shown as the
// default. The menu is built headless; Track shows it on the desktop at a screen point, owned
// by a window. Tracking is modal, as on Windows: the call returns when an item was picked or the
// menu was dismissed (Escape, a click outside it). The queues of the thread keep being served
// meanwhile, so no worker waits on a shown menu. A picked item's command reaches the owner as
// WM_COMMAND. A quit request for the thread closes every open menu first, so that the thread's
// loop can end. Without the toolkit nothing is shown and nothing is picked.

#include <memory>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class PopupMenu {
  public:
    struct Item {
        UINT id = 0;  // 0 for separators and submenus
        CString text;
        std::unique_ptr<PopupMenu> submenu;
        CString tip;  // shown while the pointer rests on the item (why it is greyed, say)
        bool IsSeparator() const { return id == 0 && !submenu; }
    };

    PopupMenu();
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void AppendItem(UINT id, const CString& text);
    void AppendSeparator();
    // A new empty submenu with the text; the menu owns it.
    PopupMenu& AppendSubmenu(const CString& text);
    // The popup of a menu resource found along the resource chain (LoadMenu, then its first
    // submenu); null when no loaded library holds the menu.
    static std::unique_ptr<PopupMenu> LoadFromResource(UINT menuId);

    const std::vector<Item>& GetItems() const { return items_; }
    // The submenu with this text (as written, '&' included); null when there is none.
    PopupMenu* FindSubmenu(const CString& text) const;
    // True when this menu or one of its submenus holds the command.
    bool HasCommand(UINT id) const;
    // True when this menu itself, not one of its submenus, holds the command.
    bool HoldsItem(UINT id) const;
    // The tip of the command's item, in this menu or a submenu; an empty tip shows none.
    void SetItemTip(UINT id, const CString& tip);
    // The item shown in bold; 0 for none.
    void SetDefaultItem(UINT id) { defaultItem_ = id; }
    UINT GetDefaultItem() const { return defaultItem_; }

    // A strip down the left of the menu (not of its submenus): an image of the resource table at
    // its top, as wide as the strip, and below it a gradient from left to right. The menu shows
    // none without the image or on a screen of 8 bits per pixel or fewer.
    struct Logo {
        unsigned image = 0;  // 0: no strip
        COLORREF gradientFrom = 0;
        COLORREF gradientTo = 0;
    };
    void SetLogo(const Logo& logo) { logo_ = logo; }
    const Logo& GetLogo() const { return logo_; }

    // Shows the menu with its top-left corner at the screen point (its right or bottom edge
    // there when it would leave the work area), above every other window, and waits until the
    // user picks an item or dismisses it: the release of a button that was down as the menu
    // opened leaves it open. The menu is placed by the program whether or not a window manager
    // runs. When the owner is a frame, its
    // command routing decides each item's state as the menu opens: an update handler may
    // disable or rename an item, and an item that nothing handles is disabled. A picked command is sent to
    // the owner as WM_COMMAND and returned; 0 when nothing was picked, the owner is not a window, or there is
    // no toolkit on this thread.
    UINT Track(HWND owner, POINT at) const;
    // True while this menu is shown.
    bool IsTracking() const { return shown_ != nullptr; }
    // Closes the menu as Escape would, when it is shown; its Track then returns 0.
    void Dismiss() const;
    // Closes every menu shown on the calling thread.
    static void DismissAll();

    // The toolkit's menu of one Track call, made by the toolkit's library: shown with its corner
    // at the point until it closes (the picked item's toolkit id, 0 for none).
    class Shown {
      public:
        virtual ~Shown() = default;
        virtual int Pop(POINT at) = 0;
        // The command of the toolkit's item id; 0 for none.
        virtual UINT CommandOf(int itemId) const = 0;
        virtual void Cancel() = 0;
    };
    class ToolkitShown;

  private:
    std::vector<Item> items_;
    UINT defaultItem_ = 0;
    Logo logo_;
    mutable Shown* shown_ = nullptr;  // the toolkit's menu while Track runs
};

}  // namespace jov::ui
