#pragma once
// The tab window inside the floating windows, as far as screen readers see it: labelled tabs
// with their rectangles, the active one, and the accessibility data read of the window and of
// each tab (child ids 1..n). Accessibility events go to a sink: the desktop's, or a test's.

#include <functional>
#include <vector>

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

    virtual ~CBCGPTabWnd() = default;

    // A tab with its rectangle in the window's client coordinates; returns its index.
    int AddTab(const CString& label, const RECT& rect);
    int GetTabsNum() const { return static_cast<int>(tabs_.size()); }
    CString GetTabLabel(int tab) const;
    // The tab's rectangle in client coordinates; false for no such tab.
    bool GetTabRect(int tab, RECT& rect) const;
    int GetActiveTab() const { return activeTab_; }
    // Activates a tab and tells of the change; false for no such tab.
    bool SetActiveTab(int tab);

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

  private:
    struct Tab {
        CString label;
        RECT rect;
    };
    std::vector<Tab> tabs_;
    int activeTab_ = -1;
    POINT origin_{};
    bool accessibilityActive_ = false;
    AccEventSink accEventSink_;
    AccessibilityData accData_;
};

}  // namespace jov::ui
