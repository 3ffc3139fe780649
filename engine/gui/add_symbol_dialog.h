#pragma once
// CDlgAddSymbol: the modeless add-symbol dialog the hidden frame opens ("Add Symbols"). Its
// controls mirror the add-symbol form; Apply routes the form's requests through the engine's
// router as a worksheet's would. Closing it tells the frame (WM_USER+22 with its id) and the
// object deletes itself.

#include "engine/gui/add_symbol_form.h"
#include "platform/ui/form_dialog.h"
#include "platform/win/window.h"

class CGlobalOptions;

class CDlgAddSymbol : public CWnd {
  public:
    static constexpr UINT kDialogId = 176;

    CDlgAddSymbol(CWnd* owner, CGlobalOptions& options);
    bool CreateDialog();
    void BringToFront() { m_dialog.BringToFront(); }
    jov::ui::FormDialog& GetFormDialog() { return m_dialog; }
    const CAddSymbolForm& GetForm() const { return m_form; }
    // Runs Apply as the button does; the number of requests routed.
    int Apply();

  protected:
    void OnDestroy();
    void PostNcDestroy() override { delete this; }

  private:
    void OnSourceSelected();
    // The form's state into the controls, and the controls' into the form.
    void ShowForm();
    void ReadControls();

    CWnd* m_pOwner;
    CGlobalOptions& m_options;
    CAddSymbolForm m_form;
    std::vector<CString> m_sources;
    jov::ui::FormDialog m_dialog;

    DECLARE_MESSAGE_MAP()
};
