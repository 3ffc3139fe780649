#include "engine/gui/open_url.h"

#include <filesystem>
#include <memory>

#include "engine/gui/gui_task_queue.h"
#include "engine/gui/gui_thread.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"
#include "platform/win/page_opener.h"

namespace {

void SayPageNotOpened(const CString& page, const CString& why) {
    ::MessageBox(nullptr, L"The page cannot be opened:\n" + page + L"\n\n" + why, L"JOV",
                 MB_OK | MB_ICONWARNING);
}

bool IsWebAddress(const CString& page) {
    return page.Find(L"://") > 0 || page.Left(7).CompareNoCase(L"mailto:") == 0;
}

}  // namespace

bool OpenUrlInBrowser(LPCWSTR urlOrFile) { return jov::OpenInBrowser(urlOrFile); }

CString PageNotOpenedReason(const CString& page, int openerStatus) {
    std::error_code error;
    if (!IsWebAddress(page) && !std::filesystem::exists(jov::NativePath(page.GetString()), error))
        return L"The page is not there.";
    CString why;
    why.Format(
        L"The program that opens pages (xdg-open) could not open it (status %d): no browser took the page.",
        openerStatus);
    return why;
}

void OpenPageForUser(const CString& page) {
    // The opener's end is heard on a thread of its own: the box comes on this thread.
    std::shared_ptr<CGuiTaskQueue> tasks;
    if (auto* gui = dynamic_cast<CGuiThread*>(AfxGetThread())) tasks = gui->GetTasks();
    const bool started = jov::OpenInBrowser(page.GetString(), [tasks, page](int status) {
        if (!tasks) return;
        tasks->Post([page, status] { SayPageNotOpened(page, PageNotOpenedReason(page, status)); });
    });
    if (!started)
        SayPageNotOpened(page,
                         L"No program that opens pages was found (xdg-open, of the xdg-utils package).");
}
