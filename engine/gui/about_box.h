#pragma once
// The engine's modeless information boxes: CInfoBox owns the box's face and its window, and
// deletes itself once closed. CAboutDlg shows the product logo, the version, the build's bitness and the
// maker's links (settings, empty by default: a link without an address is not shown) and tells the frame as
// it closes (WM_USER+22 with its id).

#include "platform/ui/info_dialog.h"
#include "platform/win/window.h"

class CInfoBox : public CWnd {
  public:
    // Makes the window and the box; false when the window cannot be made (the caller then
    // deletes the object).
    bool CreateBox(const jov::ui::InfoDialog::Content& content, UINT id);
    void BringToFront() { m_box.BringToFront(); }
    const jov::ui::InfoDialog& GetBox() const { return m_box; }
    // As a click on the box's link.
    void ClickLink(const CString& address);

  protected:
    virtual void OnLink(const CString& address) = 0;
    void CloseBox() { m_box.Close(); }
    void PostNcDestroy() override { delete this; }

  private:
    jov::ui::InfoDialog m_box;
};

class CAboutDlg : public CInfoBox {
  public:
    static constexpr UINT kDialogId = 100;
    // The product logo of the resource table, shown above the version.
    static constexpr UINT kLogoImage = 224;

    explicit CAboutDlg(CWnd* owner) : m_pOwner(owner) {}
    bool CreateBox();

  protected:
    void OnLink(const CString& address) override;
    void OnDestroy();

  private:
    CWnd* m_pOwner;

    DECLARE_MESSAGE_MAP()
};
