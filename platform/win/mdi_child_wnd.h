#pragma once
// CMDIChildWnd: the frame of one document inside the application's main frame. Before its
// window is made, PreCreateWindow may change the style it is made with (a frame without a
// system menu, say); a FALSE answer stops the creation. The frame is shown normal or maximised,
// as its ActivateFrame decides.

#include "platform/win/export.h"
#include "platform/win/frame_wnd.h"
#include "platform/win/window_styles.h"

// The frame's title carries its document's title.
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// What a window is about to be made with.
struct CREATESTRUCT {
    LPCTSTR lpszName = nullptr;
    HWND hwndParent = nullptr;
    DWORD style = 0;
};

class JOV_WIN_API CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
  public:
    static constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;

    CMDIChildWnd() = default;

    // Made inside the parent, or inside the application's main window when none is given and
    // that window belongs to the calling thread.
    BOOL Create(LPCTSTR lpszWindowName = nullptr, CWnd* pParentWnd = nullptr, UINT nID = 0) override;
    // Shows the frame: maximised with SW_SHOWMAXIMIZED, normal otherwise.
    void ActivateFrame(int nCmdShow = -1) override;

    DWORD GetStyle() const { return m_dwStyle | (IsWindowVisible() ? WS_VISIBLE : 0); }
    // True while the frame is shown maximised.
    BOOL IsZoomed() const { return (m_dwStyle & WS_MAXIMIZE) != 0; }

  protected:
    // The style the frame will be made with; FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  private:
    DWORD m_dwStyle = 0;  // without WS_VISIBLE, which the window itself keeps
};
