#pragma once
// CMsgThreadPool: the message threads of one owner (the historic thread's shared pool, a
// source's private pool, a streaming thread's backfill pool), in start order. The owner starts
// it once, hands jobs to idle threads and reaps it while it stops.

#include <atomic>
#include <functional>
#include <list>

#include "engine/historic/thread/msg_thread_base.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CMsgThreadPool {
  public:
    CMsgThreadPool() = default;
    // Threads still running are asked to stop and waited for, so that no thread outlives the pool.
    ~CMsgThreadPool();
    CMsgThreadPool(const CMsgThreadPool&) = delete;
    CMsgThreadPool& operator=(const CMsgThreadPool&) = delete;

    // Called on a pool thread each time one of its jobs is done (see
    // CMsgThreadBase::SetDoneListener); given to the threads started after it is set.
    void SetDoneListener(std::function<void()> listener) { doneListener_ = std::move(listener); }
    // Starts threads until `count` were started in all; each is named "<name> Msg Thread <n>".
    // A streaming thread's pool gives its owner's failure flag, which a failed job sets.
    bool StartThreads(const CString& name, int count, HWND notifyWindow, bool normalPriority,
                      std::atomic<bool>* ownerFailed = nullptr);
    // Deletes the objects of ended threads and asks live ones to stop; the number left.
    int Reap();
    // Asks every thread to stop (each call counts as one request).
    void RequestStopAll();

    // The first idle thread, or null.
    CMsgThreadBase* FindIdle() const;
    // The first thread whose job is done, or null.
    CMsgThreadBase* FindDone() const;
    int GetCount() const { return static_cast<int>(threads_.size()); }
    int GetStartedCount() const { return nextThreadNumber_; }
    void ForEach(const std::function<void(CMsgThreadBase&)>& visit) const;

  private:
    int nextThreadNumber_ = 0;
    std::function<void()> doneListener_;
    std::list<CMsgThreadBase*> threads_;
};
