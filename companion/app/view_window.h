#pragma once
// CCompanionViewWindow: the view's message target, the window the data thread posts to. It hands
// a pass's end, alert changes and the Fields pane's redraw requests to the tab view, and the data
// thread's error texts and the notice of a damaged settings file to a message box, all on the user-interface
// thread that owns it. It has no pixels of its own: the toolkit's view shows the tabs.

#include <functional>

#include "platform/win/window.h"

class CCompDataThread;
class CjovCompanionView;

class CCompanionViewWindow : public CWnd {
  public:
    using ShowError = std::function<void(const CString& text)>;
    // Posted at the end of the start: a damaged settings file that the start kept aside is told
    // once the window shows and the message loop runs.
    static constexpr UINT kKeptSettingsMessage = WM_USER + 51;

    CCompanionViewWindow(CjovCompanionView& view, ShowError showError)
        : m_view(view), m_showError(std::move(showError)) {}

    // The thread whose error texts the window shows; none before it exists.
    void SetDataThread(CCompDataThread* thread) { m_thread = thread; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    CjovCompanionView& m_view;
    ShowError m_showError;
    CCompDataThread* m_thread = nullptr;
};
