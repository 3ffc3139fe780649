#pragma once
// CCmdUI: asks the command-UI update handler of a command what state its menu item or
// button should show. Headless, the state is recorded here (enabled, check, text) for the
// UI layer, or a test, to read.

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/win_types.h"

class CCmdTarget;

class JOV_WIN_API CCmdUI {
  public:
    CCmdUI() = default;
    explicit CCmdUI(UINT nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's routing for the state. When no update handler enabled or disabled the
    // command and bDisableIfNoHndler is set, the command is enabled exactly when some
    // target handles it. TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // The recorded state.
    BOOL IsEnabled() const { return m_bEnabled; }
    int GetCheck() const { return m_nCheck; }
    const CString& GetText() const { return m_strText; }
    BOOL IsTextChanged() const { return m_bTextChanged; }

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

  private:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    CString m_strText;
    BOOL m_bTextChanged = FALSE;
};
