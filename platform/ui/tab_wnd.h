#pragma once
// The tab window inside the floating windows: labelled tabs with their rectangles, the active
// one, and the accessibility data read of the window and of each tab (child ids 1..n).
// Accessibility events go to a sink: the desktop's, or a test's. Made in a host window, it gets
// a face: tabs on top without close buttons, the active tab's label bold in kActiveLabelColour,
// each tab's page a host of its own for the tab's content; dragging a tab onto another swaps
// them when swapping is on. The owner hears of a change of tab before it happens.

#include <functional>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

// Active Accessibility's numbers for the roles, states, objects and events the tabs use.
inline constexpr int kRolePageTab = 37;
inline constexpr int kRolePageTabList = 60;
inline constexpr DWORD kStateFocused = 0x4;
inline constexpr DWORD kStateFocusable = 0x100000;
inline constexpr DWORD kEventObjectFocus = 0x8005;
inline constexpr long kObjectIdClient = -4;

struct AccessibilityData {
    CString name;
    CString value;
    CString defaultAction;
    int role = 0;
    DWORD state = 0;
    RECT location{};  // screen coordinates
    void Clear() { *this = AccessibilityData{}; }
};

class CBCGPTabWnd {
  public:
    using AccEventSink = std::function<void(DWORD event, long objectId, long childId)>;

    static constexpr COLORREF kActiveLabelColour = RGB(255, 181, 35);

    CBCGPTabWnd();
    virtual ~CBCGPTabWnd();
    CBCGPTabWnd(const CBCGPTabWnd&) = delete;
    CBCGPTabWnd& operator=(const CBCGPTabWnd&) = delete;

    // Makes the face in the host, with a page for every tab so far; false without a host
    // (headless), off the toolkit's thread or when it exists.
    bool Create(HostWindow host);
    bool IsCreated() const { return face_ != nullptr; }
    void DestroyView();
    // The page of a tab, where its content is made; empty without a face or for no such tab.
    HostWindow GetTabHost(int tab) const;

    // A tab with its rectangle in the window's client coordinates (with a face, the face's own
    // rectangle counts); returns its index.
    int AddTab(const CString& label, const RECT& rect);
    int AddTab(const CString& label) { return AddTab(label, RECT{}); }
    int GetTabsNum() const { return static_cast<int>(tabs_.size()); }
    CString GetTabLabel(int tab) const;
    // A new label for the tab, shown at once; shown as plain text. False for no such tab.
    bool SetTabLabel(int tab, const CString& label);
    // Every tab goes with its page and what was made in it; no tab is active then.
    void RemoveAllTabs();

    // The tabs' images: a strip of square cells (an image of the resource table, cells as wide as
    // it is high), each tab showing one cell before its label, or none (-1, the start).
    void SetImageList(unsigned imageResource) { imageResource_ = imageResource; }
    unsigned GetImageList() const { return imageResource_; }
    bool SetTabImage(int tab, int image);
    int GetTabImage(int tab) const;
    // The tab's rectangle in client coordinates; false for no such tab.
    bool GetTabRect(int tab, RECT& rect) const;
    int GetActiveTab() const { return activeTab_; }
    // Activates a tab: the changing notice (with the old tab still active), then the switch,
    // then the accessibility event; false for no such tab.
    bool SetActiveTab(int tab);
    // What the owner hears before another tab becomes active: the tab about to be shown.
    void SetOnChangingActiveTab(std::function<void(int tab)> handler) { onChanging_ = std::move(handler); }

    // Dragging a tab onto another swaps the two (off at first).
    void EnableTabSwap(bool on) { swapEnabled_ = on; }
    bool IsTabSwapEnabled() const { return swapEnabled_; }
    // Swaps two tabs with their pages; the active tab stays the same page. False when swapping is
    // off or for no such tabs.
    bool SwapTabs(int first, int second);
    // What the owner hears once two tabs changed places, so that what it keeps per tab follows.
    void SetOnTabsSwapped(std::function<void(int first, int second)> handler) {
        onSwapped_ = std::move(handler);
    }
    // The tab's place on the screen; false without a face or for no such tab.
    bool GetTabScreenRect(int tab, RECT& rect) const;

    // Where the window's client area starts on the screen.
    void SetScreenOrigin(POINT origin) { origin_ = origin; }
    RECT ClientToScreen(const RECT& rect) const;
    // Whether a screen reader listens: events are raised only then.
    void SetAccessibilityActive(bool active) { accessibilityActive_ = active; }
    bool IsAccessibilityActive() const { return accessibilityActive_; }
    void SetAccEventSink(AccEventSink sink) { accEventSink_ = std::move(sink); }

    // Fills the accessibility data of the window (child id 0) or of a tab (1..n); false for a
    // child id that names nothing.
    virtual bool OnSetAccData(long childId);
    const AccessibilityData& GetAccData() const { return accData_; }

  protected:
    AccessibilityData& AccData() { return accData_; }
    // The data of one tab.
    virtual void SetTabAccData(int tab, AccessibilityData& data, bool isActive);
    // Called after the active tab changed.
    virtual void FireChangeActiveTab(int tab);
    void NotifyAccEvent(DWORD event, long objectId, long childId) const;

  public:
    // The tab control on the desktop, made by the toolkit's library.
    class Face {
      public:
        virtual void Release() = 0;
        // A page for a new last tab; its host.
        virtual HostWindow AddPage(const CString& label) = 0;
        virtual void ShowActive(int tab) = 0;
        virtual void SwapPages(int first, int second) = 0;
        virtual HostWindow GetPageHost(int tab) const = 0;
        virtual void ShowPageLabel(int tab, const CString& label) = 0;
        // The cell of the image strip (an SVG text) before the label; -1 for none.
        virtual void ShowPageImage(int tab, unsigned imageResource, int image) = 0;
        virtual void RemoveAllPages() = 0;
        // The tab's rectangle in the control's client pixels, and where the client area is on the
        // screen.
        virtual bool GetTabClientRect(int tab, RECT& rect) const = 0;
        virtual POINT GetScreenOrigin() const = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    struct Tab {
        CString label;
        RECT rect;
        int image = -1;
    };
    std::vector<Tab> tabs_;
    std::function<void(int)> onChanging_;
    std::function<void(int, int)> onSwapped_;
    bool swapEnabled_ = false;
    Face* face_ = nullptr;  // owned by the toolkit once made
    int activeTab_ = -1;
    unsigned imageResource_ = 0;
    POINT origin_{};
    bool accessibilityActive_ = false;
    AccEventSink accEventSink_;
    AccessibilityData accData_;
};

}  // namespace jov::ui
