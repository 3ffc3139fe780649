#pragma once
// The message queue of one thread (see messages.h for what it holds). Internal to
// platform/win: code elsewhere uses the calls of messages.h and window.h.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/export.h"
#include "platform/win/messages.h"
#include "platform/win/poll_before_sleep.h"

namespace jov::win {

struct SentMessage;

class JOV_WIN_API MessageQueue : public std::enable_shared_from_this<MessageQueue> {
  public:
    using Clock = std::chrono::steady_clock;

    explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The calling thread's queue, made and registered on first use.
    static std::shared_ptr<MessageQueue> Current();
    // The queue of a running thread; null when it has none.
    static std::shared_ptr<MessageQueue> OfThread(DWORD threadId);

    DWORD ThreadId() const { return threadId_; }

    // False once the thread has ended.
    bool Post(const MSG& msg);
    bool PostOnce(const MSG& msg);
    void PostQuit(int exitCode);

    // GetMessage (wait) and PeekMessage (no wait); false when there was nothing to take.
    bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait);
    void WaitForInput();

    // Sends from the calling thread (whose queue this is) to a window of `target`'s thread
    // and runs messages sent to this thread while it waits. `delivered` is false when the
    // target thread ended or the window was gone.
    LRESULT SendTo(MessageQueue& target, const MSG& msg, bool* delivered);

    // A thread timer (hwnd null) gets a new id unless `id` names one of this thread's; `id`
    // returns the timer's id. False once the thread has ended.
    bool SetTimer(HWND hwnd, UINT_PTR& id, UINT elapseMs, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillTimersOf(HWND hwnd);

    // The thread has ended: senders waiting on it are released, nothing more is accepted,
    // its windows are forgotten.
    void Close();

    // Outside sources of work that the owning thread waits for together with its messages
    // (see AddMessageWaitSource in messages.h). Owner thread only.
    bool AddExternalSource(int fd, std::function<void()> onReady);
    bool RemoveExternalSource(int fd);

    // For a foreign loop that serves this queue on the owning thread (ThreadQueueDriver).
    // While attached, every change also signals ReadyFd(); the descriptor is readable when
    // work arrived or an outside source is ready.
    int AttachDriver();
    void DetachDriver();
    // 0 when there is work to take now, -1 when nothing is due until ReadyFd() wakes, else the
    // milliseconds until the next timer is due.
    int MillisecondsToWork();
    // Without waiting: runs the outside sources that are ready and the messages sent to this
    // thread.
    void ServeReady();

  private:
    struct Posted {
        MSG msg;
        bool once;
    };
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        Clock::duration period;
        Clock::time_point due;
        TIMERPROC proc;
    };

    // With mutex_ held: wakes the owner, whichever way it waits.
    void Notify();
    // With `lock` held: waits for a change until the deadline, serving the outside sources.
    void WaitLocked(std::unique_lock<std::mutex>& lock, Clock::time_point deadline);
    // With `lock` held: waits up to timeoutMs (0: not at all) on the wake descriptor and the
    // outside sources and runs the onReady of those that are ready.
    void PollSources(std::unique_lock<std::mutex>& lock, int timeoutMs);
    // With mutex_ held: the descriptor that gathers the wake event and the outside sources.
    bool EnsureReadyFd();
    void SignalWake();

    // With mutex_ held.
    bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    bool TakeQuit(MSG* msg, bool remove);
    bool TakeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
    Clock::time_point NextTimerDue(HWND filter, UINT first, UINT last) const;
    // Runs the messages sent to this thread; called with `lock` held, returns with it held.
    void RunSentMessages(std::unique_lock<std::mutex>& lock);
    static void Complete(SentMessage& sent, LRESULT result, bool delivered);

    const DWORD threadId_;
    std::mutex mutex_;
    std::condition_variable changed_;  // only the owning thread waits on it
    std::deque<Posted> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::vector<Timer> timers_;
    // Outside sources by descriptor; a callback is shared so that it survives its own removal.
    std::map<int, std::shared_ptr<std::function<void()>>> sources_;
    int readyFd_ = -1;      // an epoll set of wakeFd_ and the sources, made on first need
    int wakeFd_ = -1;       // an eventfd, signalled while the owner cannot see changed_
    bool polling_ = false;  // the owner waits on readyFd_ rather than on changed_
    int drivers_ = 0;       // foreign loops attached; they wait on readyFd_
    // When the owner last found an outside source ready, and its looking for the next one
    // before it sleeps (owner thread only).
    Clock::time_point lastSourceReady_{};
    PollBeforeSleep burstPoll_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    bool closed_ = false;
};

}  // namespace jov::win
