#pragma once
// CDlgRenameTab: the Rename Tab dialog's texts. The current name is shown, the new name typed;
// on OK the tab takes the new name as typed, an empty one included.

#include "platform/win/cstring.h"

class CDlgRenameTab {
  public:
    static constexpr unsigned kDialogId = 163;
    static constexpr unsigned kNewNameEdit = 1043;
    static constexpr unsigned kCurrentNameText = 1044;

    explicit CDlgRenameTab(const CString& currentName) : m_currentName(currentName) {}

    const CString& GetCurrentName() const { return m_currentName; }
    const CString& GetNewName() const { return m_newName; }
    void SetNewName(const CString& text) { m_newName = text; }

  private:
    CString m_currentName;
    CString m_newName;
};
