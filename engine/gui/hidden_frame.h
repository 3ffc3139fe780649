#pragma once
// CHiddenFrame: the GUI thread's invisible frame. Its window is the engine's notification
// window: every worker posts its WM_USER messages to it. It ticks once a second, holds the tray
// icon, and its closing ends the GUI thread.
// The floating windows and dialogs it owns come with the windows of the engine; until then it
// is a headless message target.

#include <atomic>

#include "engine/gui/tray_icon.h"
#include "platform/win/frame_wnd.h"

class CGuiThread;

class CHiddenFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CHiddenFrame)
  public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;

    explicit CHiddenFrame(CGuiThread* thread = nullptr);
    ~CHiddenFrame() override;

    // Makes the frame's window on the calling thread (the GUI thread); FALSE on failure.
    BOOL LoadFrame();

    CTrayIcon2& GetTrayIcon() { return m_trayIcon; }
    // Ticks of the window timer handled so far.
    int GetTimerTicks() const { return m_nTimerTicks.load(); }

  protected:
    int OnCreate();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnEngineExit();
    LRESULT OnTrayStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSourceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDialogClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowStatusPage(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

  private:
    LRESULT OnCreateMessage(WPARAM, LPARAM) { return OnCreate(); }

    CGuiThread* m_pThread;
    CTrayIcon2 m_trayIcon;
    bool m_bTimerBusy = false;
    std::atomic<int> m_nTimerTicks{0};

    DECLARE_MESSAGE_MAP()
};
