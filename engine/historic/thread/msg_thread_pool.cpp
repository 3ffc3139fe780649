#include "engine/historic/thread/msg_thread_pool.h"

#include <chrono>
#include <thread>

CMsgThreadPool::~CMsgThreadPool() {
    // Bounded: a running retrieval ends within its transfer time-outs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Reap() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool CMsgThreadPool::StartThreads(const CString& name, int count, HWND notifyWindow, bool normalPriority,
                                  std::atomic<bool>* ownerFailed) {
    while (nextThreadNumber_ < count) {
        auto* thread = static_cast<CMsgThreadBase*>(AfxBeginThread(
            RUNTIME_CLASS(CMsgThreadBase),
            normalPriority ? THREAD_PRIORITY_NORMAL : THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED));
        if (!thread) return false;
        thread->m_bAutoDelete = FALSE;
        thread->SetUp(nextThreadNumber_++, name, notifyWindow);
        thread->SetOwnerFailureFlag(ownerFailed);
        thread->SetDoneListener(doneListener_);
        thread->ResumeThread();
        threads_.push_back(thread);
    }
    return true;
}

int CMsgThreadPool::Reap() {
    for (auto it = threads_.begin(); it != threads_.end();) {
        DWORD exitCode = 0;
        const bool readable = GetExitCodeThread(static_cast<HANDLE>(**it), &exitCode);
        if (readable && exitCode == STILL_ACTIVE) {
            (*it)->RequestStop();
            ++it;
        } else {
            delete *it;
            it = threads_.erase(it);
        }
    }
    return GetCount();
}

void CMsgThreadPool::RequestStopAll() {
    for (CMsgThreadBase* thread : threads_) thread->RequestStop();
}

CMsgThreadBase* CMsgThreadPool::FindIdle() const {
    for (CMsgThreadBase* thread : threads_)
        if (thread->IsIdle() && !thread->IsStopRequested()) return thread;
    return nullptr;
}

CMsgThreadBase* CMsgThreadPool::FindDone() const {
    for (CMsgThreadBase* thread : threads_)
        if (thread->IsDone()) return thread;
    return nullptr;
}

void CMsgThreadPool::ForEach(const std::function<void(CMsgThreadBase&)>& visit) const {
    for (CMsgThreadBase* thread : threads_) visit(*thread);
}
