#include "tests/support/desktop/toolkit_thread.h"

#include <atomic>
#include <chrono>

#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"

namespace jov::test {

namespace {

constexpr UINT kJob = WM_APP + 0x3F01;
constexpr UINT kPing = WM_APP + 0x3F02;

}  // namespace

ToolkitThread::ToolkitThread() {
    std::promise<bool> started;
    auto ready = started.get_future();
    auto looping = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([&started, looping, this] {
        if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
            started.set_value(false);
            return;
        }
        threadId_ = GetCurrentThreadId();
        started.set_value(true);
        jov::ui::RunToolkitLoop([looping](MSG& msg) {
            if (msg.message == kPing) looping->store(true);
            if (msg.message != kJob) return;
            const std::unique_ptr<std::function<void()>> job(
                reinterpret_cast<std::function<void()>*>(msg.lParam));
            (*job)();
        });
        if (onStop) onStop();
        jov::ui::StopToolkit();
    });
    running_ = ready.get();
    // Posts reach the thread once its loop serves its queue: ask (bounded) until it answers.
    for (int wait = 0; running_ && !looping->load() && wait < 500; ++wait) {
        PostThreadMessage(threadId_, kPing, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running_ && !looping->load()) Stop();
}

ToolkitThread::~ToolkitThread() { Stop(); }

void ToolkitThread::Stop() {
    if (running_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

bool ToolkitThread::Run(const std::function<void()>& work) {
    if (!running_) return false;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Post([work, done] {
        work();
        done->set_value();
    });
    return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

void ToolkitThread::Post(std::function<void()> job) {
    auto* posted = new std::function<void()>(std::move(job));
    if (!running_ || !PostThreadMessage(threadId_, kJob, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

}  // namespace jov::test
