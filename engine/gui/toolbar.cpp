#include "engine/gui/toolbar.h"

#include "platform/win/window.h"

void CToolBarBCGjov::OnUpdateCmdUI(CWnd*, BOOL) {
    CWnd* target = m_pOwner ? m_pOwner : m_pParent;
    if (!target) return;
    for (Button& button : m_buttons) {
        CCmdUI state(button.commandId);
        state.DoUpdate(target, FALSE);
        button.enabled = state.IsEnabled();
        button.check = state.GetCheck();
    }
}
