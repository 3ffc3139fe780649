#include "platform/win/mutex.h"

#include <algorithm>
#include <vector>

#include "platform/win/mutex_object.h"
#include "platform/win/thread_id.h"

namespace jov::win {
namespace {

class LocalMutex;

// The local mutexes the calling thread owns, so that they are abandoned when it ends.
class OwnedByThisThread {
  public:
    ~OwnedByThisThread();
    void Add(const std::shared_ptr<LocalMutex>& m) { owned_.push_back(m); }
    void Remove(const LocalMutex* m) {
        auto it =
            std::find_if(owned_.begin(), owned_.end(), [m](const auto& w) { return w.lock().get() == m; });
        if (it != owned_.end()) owned_.erase(it);
    }

  private:
    std::vector<std::weak_ptr<LocalMutex>> owned_;
};

thread_local OwnedByThisThread tOwned;

class LocalMutex final : public MutexObject, public std::enable_shared_from_this<LocalMutex> {
  public:
    bool Release() override {
        std::lock_guard lock(mutex_);
        if (owner_ != GetCurrentThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        if (--count_ == 0) {
            owner_ = 0;
            tOwned.Remove(this);
            NotifyWaiters();
        }
        return true;
    }

    void Abandon(DWORD thread) {
        std::lock_guard lock(mutex_);
        if (owner_ != thread) return;
        owner_ = 0;
        count_ = 0;
        abandoned_ = true;
        NotifyWaiters();
    }

  protected:
    bool IsSignaledFor(const WaitContext& context) const override {
        return owner_ == 0 || owner_ == context.threadId;
    }
    DWORD AcquireFor(WaitContext& context) override {
        if (count_++ == 0) {
            owner_ = context.threadId;
            tOwned.Add(shared_from_this());
        }
        if (!abandoned_) return WAIT_OBJECT_0;
        abandoned_ = false;
        return WAIT_ABANDONED;
    }

  private:
    DWORD owner_ = 0;
    unsigned count_ = 0;
    bool abandoned_ = false;
};

OwnedByThisThread::~OwnedByThisThread() {
    const DWORD self = GetCurrentThreadId();
    for (auto& weak : owned_) {
        if (auto m = weak.lock()) m->Abandon(self);
    }
}

}  // namespace

std::shared_ptr<MutexObject> MakeLocalMutex() { return std::make_shared<LocalMutex>(); }

}  // namespace jov::win

namespace {

// Creates or opens the mutex; sets the last error as CreateMutex does.
std::shared_ptr<jov::win::MutexObject> MakeMutex(BOOL bInitialOwner, LPCTSTR lpName) {
    std::shared_ptr<jov::win::MutexObject> mutex;
    bool existed = false;
    if (lpName && *lpName) {
        mutex = jov::win::OpenNamedMutex(lpName, &existed);
        if (!mutex) return nullptr;
    } else {
        mutex = jov::win::MakeLocalMutex();
    }
    if (bInitialOwner && !existed) jov::win::WaitForObject(*mutex, INFINITE);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return mutex;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES) {
    if (auto mutex = MakeMutex(bInitiallyOwn, lpszName)) {
        DWORD error = GetLastError();
        Attach(jov::win::InsertHandle(mutex), mutex);
        SetLastError(error);
    }
}

BOOL CMutex::Unlock() {
    auto* mutex = static_cast<jov::win::MutexObject*>(Object());
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return mutex->Release() ? TRUE : FALSE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCTSTR lpName) {
    auto mutex = MakeMutex(bInitialOwner, lpName);
    if (!mutex) return nullptr;
    DWORD error = GetLastError();
    HANDLE handle = jov::win::InsertHandle(std::move(mutex));
    SetLastError(error);
    return handle;
}

BOOL ReleaseMutex(HANDLE hMutex) {
    auto mutex = jov::win::FindHandleAs<jov::win::MutexObject>(hMutex);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return mutex->Release() ? TRUE : FALSE;
}
