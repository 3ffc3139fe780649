#pragma once
// CGuiTaskQueue: the tasks other threads hand the GUI thread, run there in the order given. The
// queue is shared: it outlives the thread, and once the thread has ended (Close) it drops what it
// is handed, so a late caller never meets a thread that is gone.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/win/win_types.h"

class CGuiTaskQueue {
  public:
    // The thread that runs the tasks, and the message that asks it to.
    void Attach(DWORD threadId, UINT runMessage);
    // Queues the task; false (and nothing queued) once the queue is closed.
    bool Post(std::function<void()> task);
    // On the GUI thread: runs what was queued.
    void RunPending();
    // The thread ends: what is queued is dropped unrun, and so is every later task.
    void Close();

  private:
    std::mutex lock_;
    std::vector<std::function<void()>> tasks_;
    DWORD threadId_ = 0;
    UINT runMessage_ = 0;
    bool closed_ = false;
};
