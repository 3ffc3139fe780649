#pragma once
// CToolBarBCGjov: the toolbar of every floating window. Its buttons take their enabled and
// pressed state from the window that owns the toolbar (else its parent), and a button whose
// command has no update handler stays enabled. The toolbar is never listed among the
// customisable toolbars.

#include <vector>

#include "platform/win/cmd_ui.h"
#include "platform/win/win_types.h"

class CWnd;

class CToolBarBCGjov {
  public:
    struct Button {
        UINT commandId = 0;
        BOOL enabled = TRUE;
        int check = 0;
    };

    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    void SetParent(CWnd* parent) { m_pParent = parent; }
    void AddButton(UINT commandId) { m_buttons.push_back(Button{commandId}); }
    const std::vector<Button>& GetButtons() const { return m_buttons; }

    // Both arguments are ignored: the buttons are updated against the owner (or the parent)
    // and never disabled for want of a handler.
    void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler);
    BOOL AllowShowOnList() const { return FALSE; }

  private:
    CWnd* m_pOwner = nullptr;
    CWnd* m_pParent = nullptr;
    std::vector<Button> m_buttons;
};
