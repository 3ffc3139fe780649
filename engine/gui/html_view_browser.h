#pragma once
// CHtmlViewBrowser: the browser behind an HTML view whose owner lives on another thread than the
// GUI thread's windows (the main frame's internal document lives on the application thread). The
// browser itself, out of sight, lives on the GUI thread; the owner navigates it and lets it go
// from its own thread, and hears on the GUI thread of every page that loaded or failed. Once
// Close() has returned the owner hears nothing more. Without a display nothing loads.

#include <functional>
#include <memory>

#include "platform/ui/html_page.h"
#include "platform/win/cstring.h"

class CGuiTaskQueue;

class CHtmlViewBrowser {
  public:
    struct Events {
        std::function<void(jov::ui::IHtmlDocument& page, const CString& address)> onLoaded;
        std::function<void(const CString& address, const CString& reason)> onFailed;
    };

    // The browser of an owner (any thread); its window is made on the GUI thread (whose task
    // queue is given) with the first navigation.
    static std::shared_ptr<CHtmlViewBrowser> Open(std::shared_ptr<CGuiTaskQueue> guiTasks, Events events);
    ~CHtmlViewBrowser();

    void Navigate(const CString& address);
    void Close();

  private:
    struct State;
    explicit CHtmlViewBrowser(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};
