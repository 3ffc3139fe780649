#pragma once
// CHiddenFrame: the GUI thread's invisible frame. Its window is the engine's notification
// window: every worker posts its WM_USER messages to it. It ticks once a second, and its
// closing ends the GUI thread.
// The floating windows, the tray icon and the dialogs it owns come with the windows of the
// engine; until then it is a headless message target.

#include <atomic>

#include "platform/win/frame_wnd.h"

class CHiddenFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CHiddenFrame)
  public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;

    CHiddenFrame();
    ~CHiddenFrame() override;

    // Makes the frame's window on the calling thread (the GUI thread); FALSE on failure.
    BOOL LoadFrame();

    // Ticks of the window timer so far.
    int GetTimerTicks() const { return m_nTimerTicks.load(); }

  protected:
    int OnCreate();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnEngineExit();
    LRESULT OnTrayStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSourceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDialogClosed(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

  private:
    LRESULT OnCreateMessage(WPARAM, LPARAM) { return OnCreate(); }

    bool m_bTimerBusy = false;
    std::atomic<int> m_nTimerTicks{0};

    DECLARE_MESSAGE_MAP()
};
