#pragma once
// CMainFrame: the application's main window, never shown. It receives the Norgate software's
// broadcast that asks for a new check of the Norgate databases, drives the Yahoo sign-in (its
// WM_USER+18 starts one, and tells it when its page has a result), and its destruction before the
// workers were stopped (a close by another path, such as the last client of an engine started
// by COM going away) starts the orderly stop of the GUI thread.

#include "engine/app/engine_views.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/frame_wnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
  public:
    // The "Application Look" commands; the look every engine window takes is 32836.
    static constexpr UINT kFirstLook = 32826;
    static constexpr UINT kLastLook = 32838;
    static constexpr UINT kDefaultLook = 32836;
    // Starts the Yahoo sign-in, or finishes the one whose page has a result.
    static constexpr UINT kYahooSignInMessage = WM_USER + 18;

    CMainFrame();

    // Makes the frame's window and applies the default look; FALSE on failure.
    BOOL LoadFrame();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT GetApplicationLook() const { return m_nAppLook; }
    // The visual manager a look id chooses (empty for an id outside the looks).
    static const wchar_t* VisualManagerOf(UINT lookId);

  protected:
    void OnNcDestroy();
    // Applies the look: remembered and written to the workspace value "ApplicationLook" (which
    // no start reads back); the frame stays hidden.
    void OnApplicationLook(UINT id);
    void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    LRESULT OnYahooSignIn(WPARAM, LPARAM);
    // The pause before the Yahoo sign-in's next try has passed.
    void OnTimer(UINT_PTR id);

  private:
    static constexpr UINT_PTR kYahooRetryTimer = 1;
    UINT m_nAppLook = kDefaultLook;
    CYahooSignIn m_yahooSignIn;
    DECLARE_MESSAGE_MAP()
};
