#pragma once
// CMainFrame: the application's main window, never shown. It receives the Norgate software's
// broadcast that asks for a new check of the Norgate databases, and its destruction before the
// workers were stopped (a close by another path, such as the last client of an engine started
// by COM going away) starts the orderly stop of the GUI thread.

#include "platform/win/frame_wnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
  public:
    CMainFrame() = default;

    // Makes the frame's window; FALSE on failure.
    BOOL LoadFrame();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};
