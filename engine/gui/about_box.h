#pragma once
// CAboutDlg: the engine's About box, modeless, owned by the hidden frame. It shows the version,
// the build's bitness and the maker's site and contact links (settings, empty by default: a link
// without an address is not shown). Closing it tells the frame (WM_USER+22 with its id) and the
// object deletes itself.

#include "platform/ui/info_dialog.h"
#include "platform/win/window.h"

class CAboutDlg : public CWnd {
  public:
    static constexpr UINT kDialogId = 100;

    explicit CAboutDlg(CWnd* owner) : m_pOwner(owner) {}
    // Makes the box; false when it cannot be made (the caller then deletes the object).
    bool CreateBox();
    void BringToFront() { m_box.BringToFront(); }
    const jov::ui::InfoDialog& GetBox() const { return m_box; }

  protected:
    void OnDestroy();
    void PostNcDestroy() override { delete this; }

  private:
    CWnd* m_pOwner;
    jov::ui::InfoDialog m_box;

    DECLARE_MESSAGE_MAP()
};
