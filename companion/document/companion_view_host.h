#pragma once
// What the tab view asks of the frame and its panes: the frame's icon and taskbar overlay, the
// Fields pane's record, the Summary pane's totals, and messages to the user.

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CCompData;
struct CPortfolioTotals;

class CCompanionViewHost {
  public:
    static constexpr UINT kIconNoAlert = 128;
    static constexpr UINT kIconAlert = 164;

    virtual ~CCompanionViewHost() = default;

    // The main window's class icon, redrawn with the frame, and the taskbar button's overlay
    // (shown only with the alert icon).
    virtual void SetFrameIcon(UINT iconId) = 0;
    virtual void ShowFieldsRecord(CCompData* record) = 0;
    virtual void ShowSummaryTotals(const CPortfolioTotals& totals) = 0;
    // A message box with the error icon.
    virtual void ShowError(const CString& text) = 0;
};
