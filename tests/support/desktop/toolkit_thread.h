#pragma once
// The GUI toolkit on a thread of a test's own: jobs handed to it run there, one after the other,
// from its queue; a job may open a modal window, inside which the thread keeps serving later
// jobs. The thread quits (its loop ends, the toolkit stops) with the object or Stop.

#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/win/win_types.h"

namespace jov::test {

class ToolkitThread {
  public:
    // Starts the toolkit on the new thread and waits (bounded) until its loop serves its queue.
    ToolkitThread();
    ~ToolkitThread();
    ToolkitThread(const ToolkitThread&) = delete;
    ToolkitThread& operator=(const ToolkitThread&) = delete;

    // False when the toolkit did not start or the loop did not answer.
    bool Running() const { return running_; }
    // Tells the thread to quit and waits until it has ended.
    void Stop();

    // Runs the work on the toolkit's thread and waits (bounded) for it to end; false when it did
    // not end in time.
    bool Run(const std::function<void()>& work);

    // Run on the toolkit's thread as its loop has ended, before the toolkit stops (set before
    // then): what the work made there lets go of its windows.
    std::function<void()> onStop;

    // Runs the job on the toolkit's thread; its result comes with the future.
    template <class Result>
    std::future<Result> Run(std::function<Result()> job) {
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> result = promise->get_future();
        Post([promise, job = std::move(job)] { promise->set_value(job()); });
        return result;
    }

  private:
    void Post(std::function<void()> job);

    std::thread thread_;
    DWORD threadId_ = 0;
    bool running_ = false;
};

}  // namespace jov::test
