#include "engine/gui/tests/door_gui_thread.h"

#include <memory>

#include "platform/win/event.h"
#include "platform/win/message_map.h"

namespace {

constexpr UINT kRunCall = WM_APP + 40;

struct PendingCall {
    std::function<void()> call;
    CEvent done{FALSE, TRUE};
};

}  // namespace

IMPLEMENT_DYNCREATE(DoorGuiThread, CGuiThread)
BEGIN_MESSAGE_MAP(DoorGuiThread, CGuiThread)
ON_THREAD_MESSAGE(kRunCall, OnRun)
END_MESSAGE_MAP()

bool DoorGuiThread::RunOnThread(const std::function<void()>& call, DWORD limitMs) {
    // Shared with the thread, so that a call the thread runs late finds its state still there.
    auto* pending = new std::shared_ptr<PendingCall>(std::make_shared<PendingCall>());
    std::shared_ptr<PendingCall> mine = *pending;
    mine->call = call;
    if (!PostThreadMessage(kRunCall, 0, reinterpret_cast<LPARAM>(pending))) {
        delete pending;
        return false;
    }
    return mine->done.Lock(limitMs);
}

void DoorGuiThread::OnRun(WPARAM, LPARAM call) {
    std::unique_ptr<std::shared_ptr<PendingCall>> pending(
        reinterpret_cast<std::shared_ptr<PendingCall>*>(call));
    (*pending)->call();
    (*pending)->done.SetEvent();
}
