#pragma once
// CMainFrame: the application's main window, never shown. Its destruction before the workers
// were stopped (a close by another path) starts the orderly stop of the GUI thread.

#include "platform/win/frame_wnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
  public:
    CMainFrame() = default;

  protected:
    void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};
