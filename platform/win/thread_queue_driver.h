#pragma once
// Lets another event loop that runs on a thread (a toolkit's main loop) serve that thread's
// message queue in place of GetMessage: the loop watches Descriptor() for reading, sleeps no
// longer than MillisecondsToWork() and calls Drain() when either says there is work. Drain never
// waits and may be entered again from inside a handler (a modal loop), so messages posted or
// sent from other threads and timers keep being served while one is open. The outside sources
// of AddMessageWaitSource are served the same way.

#include <functional>
#include <memory>

#include "platform/win/export.h"
#include "platform/win/messages.h"

namespace jov::win {

class MessageQueue;

class JOV_WIN_API ThreadQueueDriver {
  public:
    using Handler = std::function<void(MSG&)>;

    // Drives the calling thread's queue; used on that thread only.
    ThreadQueueDriver();
    ~ThreadQueueDriver();
    ThreadQueueDriver(const ThreadQueueDriver&) = delete;
    ThreadQueueDriver& operator=(const ThreadQueueDriver&) = delete;

    // Readable when work arrived or an outside source is ready; -1 when it could not be made.
    int Descriptor() const { return descriptor_; }
    // 0 when work is waiting now, -1 when nothing is due until Descriptor() wakes, else the
    // milliseconds until the next timer is due.
    int MillisecondsToWork() const;
    // Runs what is ready without waiting: the outside sources that are readable, the messages
    // sent from other threads, then at most maxMessages posted messages and due timers, each
    // handed to `handle` (DispatchMessage when empty). False once WM_QUIT was taken; *quitCode
    // then holds its exit code.
    bool Drain(const Handler& handle, int maxMessages, int* quitCode);

  private:
    std::shared_ptr<MessageQueue> queue_;
    int descriptor_;
};

}  // namespace jov::win
