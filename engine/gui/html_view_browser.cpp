#include "engine/gui/html_view_browser.h"

#include <mutex>

#include "engine/gui/gui_task_queue.h"
#include "platform/ui/page_browser.h"

// Shared by the owner's thread and the GUI thread's tasks: the events (held under the lock while
// they run, so that a Close waits for a running one) and the browser (GUI thread only).
struct CHtmlViewBrowser::State {
    std::shared_ptr<CGuiTaskQueue> tasks;
    std::recursive_mutex lock;
    Events events;
    std::unique_ptr<jov::ui::PageBrowser> browser;
};

std::shared_ptr<CHtmlViewBrowser> CHtmlViewBrowser::Open(std::shared_ptr<CGuiTaskQueue> guiTasks,
                                                         Events events) {
    auto state = std::make_shared<State>();
    state->tasks = std::move(guiTasks);
    state->events = std::move(events);
    return std::shared_ptr<CHtmlViewBrowser>(new CHtmlViewBrowser(std::move(state)));
}

CHtmlViewBrowser::~CHtmlViewBrowser() { Close(); }

void CHtmlViewBrowser::Navigate(const CString& address) {
    std::shared_ptr<State> state = m_state;
    state->tasks->Post([state, address] {
        if (!state->browser) {
            {
                std::lock_guard<std::recursive_mutex> guard(state->lock);
                if (!state->events.onLoaded && !state->events.onFailed) return;  // closed meanwhile
            }
            auto browser = std::make_unique<jov::ui::PageBrowser>();
            jov::ui::PageBrowser::Events events;
            events.onLoaded = [state](jov::ui::IHtmlDocument& page, const CString& loaded) {
                std::lock_guard<std::recursive_mutex> guard(state->lock);
                if (state->events.onLoaded) state->events.onLoaded(page, loaded);
            };
            events.onFailed = [state](const CString& failed, const CString& reason) {
                std::lock_guard<std::recursive_mutex> guard(state->lock);
                if (state->events.onFailed) state->events.onFailed(failed, reason);
            };
            if (!browser->Open(std::move(events))) return;  // no display
            state->browser = std::move(browser);
        }
        state->browser->Navigate(address);
    });
}

void CHtmlViewBrowser::Close() {
    if (!m_state) return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_state->lock);
        m_state->events = Events{};
    }
    // The window goes on its own thread.
    std::shared_ptr<State> state = std::move(m_state);
    state->tasks->Post([state] { state->browser.reset(); });
}
