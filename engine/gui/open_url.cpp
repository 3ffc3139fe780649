#include "engine/gui/open_url.h"

#include <memory>

#include "engine/gui/gui_task_queue.h"
#include "engine/gui/gui_thread.h"
#include "platform/win/file_system.h"
#include "platform/win/page_opener.h"

bool OpenUrlInBrowser(LPCWSTR urlOrFile) { return jov::OpenInBrowser(urlOrFile); }

void OpenPageForUser(const CString& page) {
    // The opener's end is heard on a thread of its own: the box comes on this thread.
    std::shared_ptr<CGuiTaskQueue> tasks;
    if (auto* gui = dynamic_cast<CGuiThread*>(AfxGetThread())) tasks = gui->GetTasks();
    const bool started = jov::OpenInBrowser(page.GetString(), [tasks, page](int status) {
        if (!tasks) return;
        tasks->Post([page, status] { jov::SayPageNotOpened(page, jov::PageNotOpenedReason(page, status)); });
    });
    if (!started) jov::SayPageNotOpened(page, jov::NoPageOpenerReason());
}
