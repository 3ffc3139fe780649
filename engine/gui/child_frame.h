#pragma once
// CChildFrame: the frame of the engine's documents (the automation document of each client and
// the internal HTML document) inside the hidden main frame. It has no system menu and always
// opens maximised, whatever show command it is given.

#include "platform/win/mdi_child_wnd.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
  public:
    CChildFrame() = default;

    void ActivateFrame(int nCmdShow = -1) override;

  protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    DECLARE_MESSAGE_MAP()
};
