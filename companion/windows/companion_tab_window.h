#pragma once
// CCompanionTabWindow: the tab view's tab control on the desktop. The view keeps its tabs as a
// list (labels, alert images, the active tab, one portfolio grid each); this window shows that
// list as tabs, makes each grid's window in its tab's page, and hands a click on a tab back to the
// view. It follows the view by comparison: after anything that may change the tabs (a command, a
// pass of the data thread, a file opened) the program calls Follow, which adds, renames, marks and
// activates tabs until the control shows what the view holds. New and Open replace every grid;
// the control then drops its pages and builds them again.

#include <vector>

#include "common/grid/jov_tab_wnd.h"
#include "platform/ui/host_window.h"
#include "platform/win/win_types.h"

class CjovCompanionView;

class CCompanionTabWindow {
  public:
    // The image strip of the tabs (its cell 0 marks a tab whose rows alert).
    static constexpr unsigned kTabImages = 129;

    explicit CCompanionTabWindow(CjovCompanionView& view);
    ~CCompanionTabWindow();
    CCompanionTabWindow(const CCompanionTabWindow&) = delete;
    CCompanionTabWindow& operator=(const CCompanionTabWindow&) = delete;

    // Makes the control in the host (the frame's centre); false without a host (headless).
    bool Create(jov::ui::HostWindow host);
    // Shows what the view holds now.
    void Follow();

    const CjovBCGPTabWnd& GetTabs() const { return m_tabs; }

  private:
    CjovCompanionView& m_view;
    CjovBCGPTabWnd m_tabs;
    // The key of the view's tab shown in each tab, in the control's order: keys are never
    // reused, where a new grid may take the place in memory of one that went.
    std::vector<DWORD> m_shownKeys;
    bool m_following = false;
};
