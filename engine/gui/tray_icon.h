#pragma once
// CTrayIcon2: the engine's notification-area icon. Its colour and tip tell whether data
// retrieval runs, whether the last connection to a source worked, whether retrieval is paused
// and how far the historical update has got. Workers post WM_USER+4 with a status code to the
// hidden frame, which passes it to SetStatus.
//
// With a display the icon sits in the desktop's tray (platform/ui); without one the icon and tip
// shown are kept as state only.

#include <memory>

#include "platform/ui/tray_icon.h"
#include "platform/win/cmd_target.h"
#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

class CTrayIcon2 : public CCmdTarget {
  public:
    static constexpr UINT kIconId = 170;
    // Icons: running and historical data up to date; running, not up to date; paused; last
    // connection failed, up to date; last connection failed, not up to date.
    static constexpr UINT kIconRunning = 225;
    static constexpr UINT kIconRunningBehind = 226;
    static constexpr UINT kIconPaused = 227;
    static constexpr UINT kIconFailed = 229;
    static constexpr UINT kIconFailedBehind = 230;
    static constexpr int kTipLimit = 127;

    CTrayIcon2() = default;
    ~CTrayIcon2() override;

    // Shows the green icon with the tip "JOV Initializing"; notifications go to the window.
    void Initialise(HWND window);
    // Applies the status code of lParam (wParam is not used); other codes change nothing.
    void SetStatus(WPARAM wParam, LPARAM lParam);

    // What the notification area shows.
    bool IsShown() const { return m_bShown; }
    UINT GetIcon() const { return m_nIcon; }
    const CString& GetTip() const { return m_strTip; }
    int GetState() const { return m_nState; }
    int GetRefreshCount() const { return m_nRefreshes; }
    // The desktop's icon behind this one (null before Initialise).
    const jov::ui::TrayIcon* GetFace() const { return m_face.get(); }

  private:
    void Refresh();
    CString HistoricText() const;
    void Show(UINT icon, const CString& tip);

    HWND m_hWnd = nullptr;
    std::unique_ptr<jov::ui::TrayIcon> m_face;
    bool m_bShown = false;
    UINT m_nIcon = 0;
    CString m_strTip;
    int m_nHistoricUpToDate = 0;
    int m_nState = 0;
    int m_nRefreshes = 0;
};
