#include "platform/win/message_queue.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/win/poll_before_sleep.h"
#include "platform/win/thread_id.h"
#include "platform/win/tick_count.h"
#include "platform/win/window_table.h"

namespace jov::win {

struct SentMessage {
    MSG msg;
    std::shared_ptr<MessageQueue> sender;
    // Guarded by the sender's mutex.
    LRESULT result = 0;
    bool done = false;
    bool delivered = false;
};

namespace {

constexpr auto kMinimumTimerPeriod = std::chrono::milliseconds(10);
// Sources ready again within this are one burst of work.
constexpr auto kBurstGap = std::chrono::microseconds(200);

struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

// Never destroyed: threads may still post while the process exits.
QueueRegistry& Registry() {
    static auto* registry = new QueueRegistry;
    return *registry;
}

// Closes the thread's queue when the thread ends (if its thread routine has not already).
struct CurrentQueue {
    std::shared_ptr<MessageQueue> queue;
    ~CurrentQueue() {
        if (queue) queue->Close();
    }
};
thread_local CurrentQueue tCurrent;

std::atomic<UINT_PTR> gNextThreadTimerId{1};

bool Matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (msg.message == WM_QUIT) return true;
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd != nullptr) return false;
    } else if (filter != nullptr && msg.hwnd != filter) {
        return false;
    }
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::Current() {
    if (!tCurrent.queue) {
        auto queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.queues[queue->threadId_] = queue;  // a reused thread id replaces the old queue
        tCurrent.queue = std::move(queue);
    }
    return tCurrent.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::OfThread(DWORD threadId) {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.queues.find(threadId);
    return it == registry.queues.end() ? nullptr : it->second;
}

bool MessageQueue::Post(const MSG& msg) {
    bool signal;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        posted_.push_back({msg, false});
        signal = polling_ || drivers_ > 0;
    }
    // Woken after the lock is given back, the owner does not block on it at once.
    changed_.notify_all();
    if (signal) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof(one));
    }
    return true;
}

MessageQueue::~MessageQueue() {
    if (readyFd_ >= 0) ::close(readyFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void MessageQueue::Notify() {
    changed_.notify_all();
    SignalWake();
}

void MessageQueue::SignalWake() {
    if (polling_ || drivers_ > 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof(one));
    }
}

bool MessageQueue::EnsureReadyFd() {
    if (readyFd_ >= 0) return true;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    readyFd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wakeFd_;
    if (wakeFd_ < 0 || readyFd_ < 0 || epoll_ctl(readyFd_, EPOLL_CTL_ADD, wakeFd_, &event) != 0) {
        if (readyFd_ >= 0) ::close(readyFd_);
        if (wakeFd_ >= 0) ::close(wakeFd_);
        readyFd_ = wakeFd_ = -1;
        return false;
    }
    return true;
}

bool MessageQueue::AddExternalSource(int fd, std::function<void()> onReady) {
    if (fd < 0 || !onReady) return false;
    std::lock_guard lock(mutex_);
    if (!EnsureReadyFd() || fd == wakeFd_ || fd == readyFd_) return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    auto it = sources_.find(fd);
    if (it != sources_.end()) {
        // The same descriptor again: a new onReady. Re-registered in case the descriptor was
        // closed and its number reused since, which drops it from the epoll set.
        if (epoll_ctl(readyFd_, EPOLL_CTL_MOD, fd, &event) != 0 &&
            epoll_ctl(readyFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
            return false;
        }
        it->second = std::make_shared<std::function<void()>>(std::move(onReady));
        return true;
    }
    if (epoll_ctl(readyFd_, EPOLL_CTL_ADD, fd, &event) != 0) return false;
    sources_.emplace(fd, std::make_shared<std::function<void()>>(std::move(onReady)));
    return true;
}

bool MessageQueue::RemoveExternalSource(int fd) {
    std::lock_guard lock(mutex_);
    if (sources_.erase(fd) == 0) return false;
    epoll_ctl(readyFd_, EPOLL_CTL_DEL, fd, nullptr);  // fails harmlessly when already closed
    return true;
}

int MessageQueue::AttachDriver() {
    std::lock_guard lock(mutex_);
    if (!EnsureReadyFd()) return -1;
    ++drivers_;
    // Whatever arrived before the driver came is found by its first look.
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof(one));
    return readyFd_;
}

void MessageQueue::DetachDriver() {
    std::lock_guard lock(mutex_);
    if (drivers_ > 0) --drivers_;
}

int MessageQueue::MillisecondsToWork() {
    std::lock_guard lock(mutex_);
    if (!sent_.empty() || !posted_.empty() || quitPending_) return 0;
    const auto next = NextTimerDue(nullptr, 0, 0);
    if (next == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

void MessageQueue::ServeReady() {
    std::unique_lock lock(mutex_);
    if (readyFd_ >= 0) PollSources(lock, 0);
    RunSentMessages(lock);
}

void MessageQueue::WaitLocked(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
    if (sources_.empty()) {
        if (deadline == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, deadline);
        return;
    }
    int timeout = -1;
    if (deadline != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        timeout = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }
    PollSources(lock, timeout);
}

void MessageQueue::PollSources(std::unique_lock<std::mutex>& lock, int timeoutMs) {
    constexpr int kBatch = 16;
    polling_ = true;
    const int readyFd = readyFd_;
    const int wakeFd = wakeFd_;
    lock.unlock();
    epoll_event events[kBatch];
    int count = 0;
    // While calls come in a burst (a source was ready a moment ago), the next one is usually
    // microseconds away: it is looked for before the thread sleeps.
    const bool inBurst = timeoutMs != 0 && Clock::now() - lastSourceReady_ < kBurstGap;
    if (inBurst) burstPoll_([&] { return (count = epoll_wait(readyFd, events, kBatch, 0)) != 0; });
    if (count == 0) count = epoll_wait(readyFd, events, kBatch, timeoutMs);
    int ready[kBatch];
    int readyCount = 0;
    for (int i = 0; i < count; ++i) {
        if (events[i].data.fd == wakeFd) {
            std::uint64_t value;
            [[maybe_unused]] ssize_t n = ::read(wakeFd, &value, sizeof(value));
        } else {
            ready[readyCount++] = events[i].data.fd;
        }
    }
    if (readyCount > 0) lastSourceReady_ = Clock::now();
    lock.lock();
    polling_ = false;
    for (int i = 0; i < readyCount; ++i) {
        // Looked up afresh: an earlier onReady may have removed or replaced this source.
        auto it = sources_.find(ready[i]);
        if (it == sources_.end()) continue;
        auto onReady = it->second;
        lock.unlock();
        (*onReady)();
        lock.lock();
    }
}

bool MessageQueue::PostOnce(const MSG& msg) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    bool pending = std::any_of(posted_.begin(), posted_.end(), [&](const Posted& p) {
        return p.once && p.msg.message == msg.message && p.msg.hwnd == msg.hwnd;
    });
    if (!pending) {
        posted_.push_back({msg, true});
        Notify();
    }
    return true;
}

void MessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(mutex_);
    quitPending_ = true;
    quitCode_ = exitCode;
    Notify();
}

bool MessageQueue::TakePosted(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    auto it = std::find_if(posted_.begin(), posted_.end(),
                           [&](const Posted& p) { return Matches(p.msg, filter, first, last); });
    if (it == posted_.end()) return false;
    *msg = it->msg;
    if (remove) posted_.erase(it);
    return true;
}

bool MessageQueue::TakeQuit(MSG* msg, bool remove) {
    if (!quitPending_) return false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, GetTickCount()};
    if (remove) quitPending_ = false;
    return true;
}

bool MessageQueue::TakeTimer(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
    const auto now = Clock::now();
    for (auto& timer : timers_) {
        if (timer.due > now) continue;
        MSG tick{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), GetTickCount()};
        if (!Matches(tick, filter, first, last)) continue;
        *msg = tick;
        if (remove) {
            // The next tick stays on the timer's own beat; ticks missed meanwhile are dropped.
            auto behind = (now - timer.due) / timer.period + 1;
            timer.due += behind * timer.period;
        }
        return true;
    }
    return false;
}

MessageQueue::Clock::time_point MessageQueue::NextTimerDue(HWND filter, UINT first, UINT last) const {
    auto next = Clock::time_point::max();
    for (const auto& timer : timers_) {
        if (Matches(MSG{timer.hwnd, WM_TIMER, timer.id, 0, 0}, filter, first, last))
            next = std::min(next, timer.due);
    }
    return next;
}

void MessageQueue::RunSentMessages(std::unique_lock<std::mutex>& lock) {
    while (!sent_.empty()) {
        auto sent = std::move(sent_.front());
        sent_.pop_front();
        lock.unlock();
        bool delivered = false;
        LRESULT result = DeliverToWindow(sent->msg.hwnd, sent->msg.message, sent->msg.wParam,
                                         sent->msg.lParam, &delivered);
        Complete(*sent, result, delivered);
        lock.lock();
    }
}

void MessageQueue::Complete(SentMessage& sent, LRESULT result, bool delivered) {
    std::lock_guard lock(sent.sender->mutex_);
    sent.result = result;
    sent.delivered = delivered;
    sent.done = true;
    sent.sender->Notify();
}

bool MessageQueue::Retrieve(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    std::unique_lock lock(mutex_);
    for (;;) {
        RunSentMessages(lock);
        if (TakePosted(msg, filter, first, last, remove) || TakeQuit(msg, remove) ||
            TakeTimer(msg, filter, first, last, remove)) {
            return true;
        }
        if (!wait) return false;
        WaitLocked(lock, NextTimerDue(filter, first, last));
    }
}

void MessageQueue::WaitForInput() {
    std::unique_lock lock(mutex_);
    RunSentMessages(lock);
    auto next = NextTimerDue(nullptr, 0, 0);
    if (!posted_.empty() || quitPending_ || next <= Clock::now()) return;
    WaitLocked(lock, next);
    RunSentMessages(lock);
}

LRESULT MessageQueue::SendTo(MessageQueue& target, const MSG& msg, bool* delivered) {
    auto sent = std::make_shared<SentMessage>();
    sent->msg = msg;
    sent->sender = shared_from_this();
    {
        std::lock_guard lock(target.mutex_);
        if (target.closed_) {
            *delivered = false;
            return 0;
        }
        target.sent_.push_back(sent);
        target.Notify();
    }
    // While waiting for the answer, answer what others send to this thread, so that two
    // threads sending to each other do not deadlock.
    std::unique_lock lock(mutex_);
    for (;;) {
        RunSentMessages(lock);
        if (sent->done) break;
        changed_.wait(lock);
    }
    *delivered = sent->delivered;
    return sent->result;
}

bool MessageQueue::SetTimer(HWND hwnd, UINT_PTR& id, UINT elapseMs, TIMERPROC proc) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) {
        if (!hwnd) id = gNextThreadTimerId.fetch_add(1);
        timers_.push_back({hwnd, id, {}, {}, nullptr});
        it = std::prev(timers_.end());
    }
    it->period = std::max<Clock::duration>(std::chrono::milliseconds(elapseMs), kMinimumTimerPeriod);
    it->due = Clock::now() + it->period;
    it->proc = proc;
    Notify();
    return true;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void MessageQueue::KillTimersOf(HWND hwnd) {
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void MessageQueue::Close() {
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        unanswered.swap(sent_);
        posted_.clear();
        timers_.clear();
    }
    for (auto& sent : unanswered) Complete(*sent, 0, false);
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.queues.find(threadId_);
        if (it != registry.queues.end() && it->second.get() == this) registry.queues.erase(it);
    }
    ForgetThreadWindows(threadId_);
}

}  // namespace jov::win

using jov::win::MessageQueue;

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    MessageQueue::Current()->Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    return MessageQueue::Current()->Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove, false)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    MessageQueue::Current()->WaitForInput();
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (!lpMsg->hwnd) return 0;
    return jov::win::DeliverToWindow(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam, nullptr);
}

namespace {

BOOL PostToThread(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam, bool once) {
    auto queue = MessageQueue::OfThread(idThread);
    MSG msg{nullptr, Msg, wParam, lParam, GetTickCount()};
    if (!queue || !(once ? queue->PostOnce(msg) : queue->Post(msg))) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

namespace jov::win {

bool AddMessageWaitSource(int fd, std::function<void()> onReady) {
    return MessageQueue::Current()->AddExternalSource(fd, std::move(onReady));
}

bool RemoveMessageWaitSource(int fd) { return MessageQueue::Current()->RemoveExternalSource(fd); }

}  // namespace jov::win

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return PostToThread(idThread, Msg, wParam, lParam, false);
}

BOOL PostThreadMessageOnce(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return PostToThread(idThread, Msg, wParam, lParam, true);
}

void PostQuitMessage(int nExitCode) { MessageQueue::Current()->PostQuit(nExitCode); }
