#include "platform/win/thread_queue_driver.h"

#include "platform/win/message_queue.h"

namespace jov::win {

ThreadQueueDriver::ThreadQueueDriver()
    : queue_(MessageQueue::Current()), descriptor_(queue_->AttachDriver()) {}

ThreadQueueDriver::~ThreadQueueDriver() {
    if (descriptor_ >= 0) queue_->DetachDriver();
}

int ThreadQueueDriver::MillisecondsToWork() const { return queue_->MillisecondsToWork(); }

bool ThreadQueueDriver::Drain(const Handler& handle, int maxMessages, int* quitCode) {
    queue_->ServeReady();
    MSG msg{};
    for (int taken = 0; taken < maxMessages; ++taken) {
        if (!queue_->Retrieve(&msg, nullptr, 0, 0, true, false)) break;
        if (msg.message == WM_QUIT) {
            if (quitCode) *quitCode = static_cast<int>(msg.wParam);
            return false;
        }
        if (handle)
            handle(msg);
        else
            DispatchMessage(&msg);
    }
    return true;
}

}  // namespace jov::win
