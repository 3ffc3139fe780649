#pragma once
// CjovBCGPTabWnd: the tab window inside every floating window, with what screen readers need of
// its tabs: each tab named by its label with "Switch" as its action, the active one focused, and
// a focus event when another tab becomes active.

#include "platform/ui/tab_wnd.h"

class CjovBCGPTabWnd : public jov::ui::CBCGPTabWnd {
  public:
    static constexpr DWORD kActiveTabState = jov::ui::kStateFocusable | jov::ui::kStateFocused;

    // Readers that show the value read the tab's name there too.
    bool OnSetAccData(long childId) override;

  protected:
    void SetTabAccData(int tab, jov::ui::AccessibilityData& data, bool isActive) override;
    void FireChangeActiveTab(int tab) override;
};
