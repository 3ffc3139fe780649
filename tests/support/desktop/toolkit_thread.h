#pragma once
// The toolkit on a thread of a test's own: the thread starts it and runs its loop; work is
// handed to it through the thread's queue and waited for (bounded). The toolkit ends with the
// object, after `onStop` (set before then) has let go of what the work made there.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"

namespace jov::test {

class ToolkitThread {
  public:
    static constexpr UINT kRun = WM_APP + 0x3f0;
    static constexpr UINT kPing = WM_APP + 0x3f1;

    ToolkitThread() {
        std::promise<bool> started;
        auto ready = started.get_future();
        thread_ = std::thread([&] {
            if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
                started.set_value(false);
                return;
            }
            threadId_ = GetCurrentThreadId();
            started.set_value(true);
            jov::ui::RunToolkitLoop([this](MSG& msg) {
                if (msg.message == kPing) looping_ = true;
                if (msg.message != kRun) return;
                std::unique_ptr<std::function<void()>> work(
                    reinterpret_cast<std::function<void()>*>(msg.lParam));
                (*work)();
            });
            if (onStop) onStop();
            jov::ui::StopToolkit();
        });
        running_ = ready.get();
        // Posts reach the thread once its loop serves its queue: wait (bounded) until it answers.
        for (int wait = 0; running_ && !looping_ && wait < 500; ++wait) {
            PostThreadMessage(threadId_, kPing, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        running_ = running_ && looping_;
    }
    ~ToolkitThread() {
        if (running_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    ToolkitThread(const ToolkitThread&) = delete;
    ToolkitThread& operator=(const ToolkitThread&) = delete;

    bool Running() const { return running_; }
    // Runs the work on the toolkit's thread and waits (bounded) for it to end; false when it did
    // not end in time.
    bool Run(const std::function<void()>& work) {
        if (!running_) return false;
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        // The loop runs the task and frees it.
        auto* task = new std::function<void()>([work, done] {
            work();
            done->set_value();
        });
        if (!PostThreadMessage(threadId_, kRun, 0, reinterpret_cast<LPARAM>(task))) {
            delete task;
            return false;
        }
        return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }

    // Run on the toolkit's thread as its loop has ended, before the toolkit stops.
    std::function<void()> onStop;

  private:
    std::thread thread_;
    DWORD threadId_ = 0;
    bool running_ = false;
    std::atomic<bool> looping_{false};
};

}  // namespace jov::test
