#include "platform/win/event.h"

#include <climits>

#include "platform/win/kernel_object.h"

namespace {

class EventObject final : public jov::win::KernelObject {
  public:
    EventObject(bool manualReset, bool initialState) : manualReset_(manualReset), signaled_(initialState) {}

    void Set() {
        std::lock_guard lock(mutex_);
        signaled_ = true;
        NotifyWaiters();
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        signaled_ = false;
    }
    void Pulse() {
        std::lock_guard lock(mutex_);
        signaled_ = false;
        if (waiting_ == 0) return;
        ++pulses_;
        pulseCredits_ = manualReset_ ? INT_MAX : 1;
        NotifyWaiters();
    }

  protected:
    bool IsSignaledFor(const jov::win::WaitContext& context) const override {
        return signaled_ || (context.pulseSeen < pulses_ && pulseCredits_ > 0);
    }
    DWORD AcquireFor(jov::win::WaitContext& context) override {
        if (signaled_) {
            if (!manualReset_) signaled_ = false;
        } else {
            if (!manualReset_) --pulseCredits_;
            context.pulseSeen = pulses_;
        }
        return WAIT_OBJECT_0;
    }
    void OnWaitBegin(jov::win::WaitContext& context) override {
        context.pulseSeen = pulses_;
        ++waiting_;
    }
    void OnWaitEnd(const jov::win::WaitContext&) override { --waiting_; }

  private:
    const bool manualReset_;
    bool signaled_;
    int waiting_ = 0;
    std::uint64_t pulses_ = 0;  // a waiter that began before the last pulse may pass on it
    int pulseCredits_ = 0;      // how many of those waiters may still pass
};

std::shared_ptr<EventObject> FindEvent(HANDLE hEvent) {
    auto event = jov::win::FindHandleAs<EventObject>(hEvent);
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

}  // namespace

IMPLEMENT_DYNAMIC(CEvent, CSyncObject)

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset) {
    auto event = std::make_shared<EventObject>(bManualReset != FALSE, bInitiallyOwn != FALSE);
    Attach(jov::win::InsertHandle(event), event);
}

BOOL CEvent::SetEvent() {
    static_cast<EventObject*>(Object())->Set();
    return TRUE;
}

BOOL CEvent::ResetEvent() {
    static_cast<EventObject*>(Object())->Reset();
    return TRUE;
}

BOOL CEvent::PulseEvent() {
    static_cast<EventObject*>(Object())->Pulse();
    return TRUE;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName) {
    if (lpName && *lpName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return jov::win::InsertHandle(
        std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent) {
    auto event = FindEvent(hEvent);
    if (!event) return FALSE;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
    auto event = FindEvent(hEvent);
    if (!event) return FALSE;
    event->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent) {
    auto event = FindEvent(hEvent);
    if (!event) return FALSE;
    event->Pulse();
    return TRUE;
}
