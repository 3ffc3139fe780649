#include "engine/gui/gui_task_queue.h"

#include "platform/win/messages.h"

void CGuiTaskQueue::Attach(DWORD threadId, UINT runMessage) {
    std::lock_guard<std::mutex> guard(lock_);
    threadId_ = threadId;
    runMessage_ = runMessage;
}

bool CGuiTaskQueue::Post(std::function<void()> task) {
    bool first = false;
    DWORD thread = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_ || threadId_ == 0) return false;
        first = tasks_.empty();
        tasks_.push_back(std::move(task));
        thread = threadId_;
    }
    // One message serves every task queued before it runs.
    if (first) ::PostThreadMessage(thread, runMessage_, 0, 0);
    return true;
}

void CGuiTaskQueue::RunPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> guard(lock_);
        tasks.swap(tasks_);
    }
    for (const std::function<void()>& task : tasks) task();
}

void CGuiTaskQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
        dropped.swap(tasks_);
    }
}
