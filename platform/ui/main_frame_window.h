#pragma once
// A program's top-level single-document frame: a menu bar, a toolbar along the top, a status bar
// with lock-key indicators, a centre host for the program's view and docking panes around it
// (panes of one dock shown as its tabs), with an accelerator table and a key hook before
// dispatch. The frame decides nothing about commands: as a menu opens, once a second for the
// toolbar and before any command runs, it asks its owner for every item's state, and an item
// the owner does not enable stays disabled and runs nothing. Without the toolkit the frame keeps
// the same state and answers the same calls, so the rules run headless.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/toolbar_view.h"
#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

// What the owner says of a command as a menu, a button or a key is about to use it. It starts
// disabled, unchecked and with the item's own text; an empty text keeps the item's own.
struct CommandState {
    bool enabled = false;
    bool checked = false;
    CString text;
};

// An item of a submenu as it is about to show: a command and its text, 0 for a separator.
struct MenuEntry {
    UINT id = 0;
    CString text;
    bool operator==(const MenuEntry&) const = default;
};

// The items a submenu shows this time (its own items at first) and the widest it may be in
// pixels (0: as wide as its texts).
struct SubmenuFill {
    std::vector<MenuEntry> items;
    int maxWidth = 0;
};

// A key of the accelerator table (a virtual-key code with its modifiers) and its command.
struct Accelerator {
    unsigned virtualKey = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    UINT command = 0;
};

// A status-bar indicator shows its text only while its lock key is on.
enum class LockKey { CapsLock, NumLock, ScrollLock };
struct StatusIndicator {
    CString text;
    LockKey key = LockKey::CapsLock;
};

enum class PaneDock { Left, Right, Top, Bottom };

class MainFrameWindow {
  public:
    struct Events {
        // The state of a command, asked before it is shown or run.
        std::function<void(UINT id, CommandState& state)> onUpdateCommand;
        // An enabled command picked in a menu, pressed on the toolbar or typed as an accelerator.
        std::function<void(UINT id)> onCommand;
        // A submenu (or a toolbar menu button's menu) is about to show: the owner may give it
        // other items.
        std::function<void(const PopupMenu& submenu, SubmenuFill& fill)> onSubmenuOpening;
        // A key pressed anywhere in the frame, before the focused window or the accelerators see
        // it; true when it was consumed.
        std::function<bool(unsigned virtualKey, bool ctrl, bool shift, bool alt)> onKeyDown;
        // The close box: true lets the frame close (the owner may ask to save and refuse).
        std::function<bool()> onClose;
        // A pane's close button hid it.
        std::function<void(UINT paneId)> onPaneClosed;
        // Files dropped on the frame.
        std::function<void(const std::vector<CString>& paths)> onDropFiles;
    };

    static constexpr SIZE kDefaultSize{900, 640};

    MainFrameWindow();
    ~MainFrameWindow();
    MainFrameWindow(const MainFrameWindow&) = delete;
    MainFrameWindow& operator=(const MainFrameWindow&) = delete;

    // What the frame is made with; set before Create (later changes of the menu bar, the
    // toolbar and the indicators are shown at once where the face allows).
    // The menu bar: every top-level item of the model is a submenu, one entry of the bar.
    void SetMenuBar(std::unique_ptr<PopupMenu> menuBar);
    const PopupMenu* GetMenuBar() const { return menuBar_.get(); }
    // The toolbar's buttons (images of the given size) and the menu of each menu button.
    void SetToolbar(SIZE imageSize, std::vector<ToolbarItem> items);
    void SetToolbarMenu(UINT command, std::unique_ptr<PopupMenu> menu);
    const PopupMenu* GetToolbarMenu(UINT command) const;
    void SetStatusIndicators(std::vector<StatusIndicator> indicators);
    void SetAccelerators(std::vector<Accelerator> table);

    // Makes the frame, not shown yet; false when it exists. A rectangle with no area takes the
    // default size, centred on the screen.
    bool Create(const CString& title, const RECT& rect, Events events);
    void Destroy();
    bool IsCreated() const { return created_; }
    void Show(bool show);
    bool IsVisible() const { return visible_; }
    const CString& GetTitle() const { return title_; }
    void SetTitle(const CString& title);
    // The frame's icon: an icon of the resource table; 0 for none.
    void SetIcon(UINT resourceId);
    UINT GetIconId() const { return iconId_; }
    // The frame's rectangle on the screen (the one it was made with, headless).
    RECT GetWindowRect() const;

    // Where the program makes its view; empty without a face.
    HostWindow GetCentreHost() const;

    // Commands. The owner's state of a command (disabled when nobody answers).
    CommandState QueryCommand(UINT id) const;
    // Runs the command through the owner when its state is enabled; true when it ran.
    bool DispatchCommand(UINT id);
    // The items a submenu shows as it opens: its own, or what the owner gives instead.
    SubmenuFill FillSubmenu(const PopupMenu& submenu) const;
    // The command of a key of the accelerator table; 0 for none.
    UINT FindAccelerator(unsigned virtualKey, bool ctrl, bool shift, bool alt) const;
    // A key pressed in the frame: the owner's hook first, then the accelerator table (whose
    // command runs when enabled); true when the key was used.
    bool KeyDown(unsigned virtualKey, bool ctrl, bool shift, bool alt);
    // The close box: the frame is destroyed only when the owner lets it close; true then.
    bool RequestClose();
    void DropFiles(const std::vector<CString>& paths);

    // The toolbar.
    const std::vector<ToolbarItem>& GetToolbarItems() const { return toolbarItems_; }
    void SetToolbarButtonVisible(int item, bool visible);
    bool IsToolbarButtonVisible(int item) const;
    // Every button shown again.
    void ResetToolbar();
    // Whether the item shows: a button when it is visible, a separator only between two shown
    // buttons (none at either end, none twice in a row).
    bool IsToolbarItemShown(int item) const;
    void ShowToolbar(bool show);
    bool IsToolbarShown() const { return toolbarShown_; }
    // Gives every button the state its owner says (the face does it once a second).
    void UpdateToolbar();
    // A button pressed on the toolbar: its command runs when enabled, a menu button's menu is
    // filled by the owner and shown beneath it.
    void PressToolbarItem(int item);
    ToolbarView& GetToolbarView() { return toolbarView_; }

    // The status bar.
    void SetStatusText(const CString& message);
    const CString& GetStatusText() const { return statusText_; }
    const std::vector<StatusIndicator>& GetStatusIndicators() const { return indicators_; }
    // A lock key went on or off (the face watches the keyboard; a test sets it).
    void SetLockKeyState(LockKey key, bool on);
    bool IsLockKeyOn(LockKey key) const;
    // What an indicator shows now: its text while its key is on, else nothing.
    CString GetShownIndicatorText(int indicator) const;
    void ShowStatusBar(bool show);
    bool IsStatusBarShown() const { return statusBarShown_; }

    // Docking panes. A pane is shown at first; a pane added as a tab joins the dock of another,
    // becomes its active tab and keeps the dock's place and size. False for an id in use, a
    // missing pane to join, or after Create.
    bool AddPane(UINT id, const CString& caption, SIZE size, PaneDock dock);
    bool AddPaneAsTab(UINT id, const CString& caption, UINT besidePane);
    // The body of a pane, where the program makes its content; empty without a face or pane.
    HostWindow GetPaneHost(UINT id) const;
    // Hidden, a pane leaves its dock's tabs; a dock with no pane shown hides.
    void ShowPane(UINT id, bool show);
    bool IsPaneVisible(UINT id) const;
    // Shows the pane and makes it the active tab of its dock.
    void ActivatePane(UINT id);
    // The shown panes of the pane's dock in tab order, and the active one (0 when none shows).
    std::vector<UINT> GetDockTabs(UINT paneId) const;
    UINT GetActiveTab(UINT paneId) const;
    // A pane's close button: the active tab of the dock hides and the owner hears of it.
    void PressPaneClose(UINT id);

    // The frame on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        virtual void ShowTitle(const CString& title) = 0;
        virtual void ShowIcon(UINT resourceId) = 0;
        virtual RECT GetFaceRect() const = 0;
        virtual HostWindow GetCentre() const = 0;
        virtual HostWindow GetToolbarHost() const = 0;
        virtual void ShowToolbarStrip(bool show) = 0;
        virtual void ShowStatusText(const CString& message) = 0;
        virtual void ShowIndicator(int indicator, const CString& text) = 0;
        virtual void ShowStatusBarFace(bool show) = 0;
        // The pane's page in its dock, made on the first ask.
        virtual HostWindow PanePage(UINT id) = 0;
        // Shows the dock's pages in order with the active one; an empty list hides the dock.
        virtual void ShowDock(UINT firstPane, const std::vector<UINT>& shownPanes, UINT activePane) = 0;
        // Pops a menu of the entries beneath the toolbar item; the picked command, 0 for none.
        virtual UINT PopToolbarMenu(int item, const SubmenuFill& fill) = 0;
        // Tells the face the frame is going: from here on it calls its owner no more.
        virtual void Detach() = 0;
    };
    class ToolkitFace;

  private:
    struct Pane {
        UINT id = 0;
        CString caption;
        SIZE size{};
        PaneDock dock = PaneDock::Right;
        UINT dockId = 0;  // the first pane of its dock
        bool visible = true;
    };
    struct Dock {
        UINT id = 0;      // its first pane
        UINT active = 0;  // its active pane
    };
    const Pane* FindPane(UINT id) const;
    Pane* FindPane(UINT id);
    Dock* FindDock(UINT id);
    const Dock* FindDock(UINT id) const;
    void ShowDockFace(UINT dockId);
    void ShowToolbarItems();
    bool LockKeyIndex(LockKey key, size_t& index) const;

    CString title_;
    RECT rect_{};
    UINT iconId_ = 0;
    bool created_ = false;
    bool visible_ = false;
    Events events_;
    std::unique_ptr<PopupMenu> menuBar_;
    SIZE imageSize_{16, 15};
    std::vector<ToolbarItem> toolbarItems_;
    std::vector<bool> toolbarVisible_;
    std::vector<std::pair<UINT, std::unique_ptr<PopupMenu>>> toolbarMenus_;
    bool toolbarShown_ = true;
    ToolbarView toolbarView_;
    std::vector<StatusIndicator> indicators_;
    bool lockKeys_[3] = {false, false, false};
    CString statusText_;
    bool statusBarShown_ = true;
    std::vector<Accelerator> accelerators_;
    std::vector<Pane> panes_;
    std::vector<Dock> docks_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
