#pragma once
// The objects behind HANDLEs (events, mutexes, threads) and the one way of waiting on them.
// A HANDLE is an id in a process-wide table, never a pointer: a closed or stale handle is
// simply not found. Waiting blocks on condition variables; nothing polls.
//
// Internal to platform/win: code elsewhere uses handle.h and the CSyncObject classes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov::win {

struct WaitBlock;

// What a waiting thread brings to each object it waits on.
struct JOV_WIN_API WaitContext {
    DWORD threadId = 0;
    std::uint64_t pulseSeen = 0;  // the object's pulse count when the wait began (events)
};

class JOV_WIN_API KernelObject {
  public:
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    // An object whose state lives outside the process (a named mutex) waits by itself and
    // cannot take part in a wait on several objects.
    virtual bool WaitsAlone() const { return false; }
    virtual DWORD WaitAlone(DWORD /*timeoutMs*/) { return WAIT_FAILED; }

  protected:
    KernelObject() = default;

    // The four hooks below run with mutex_ held.
    virtual bool IsSignaledFor(const WaitContext& context) const = 0;
    // Takes the signalled object for the waiter (an auto-reset event resets, a mutex becomes
    // owned). Returns WAIT_OBJECT_0, or WAIT_ABANDONED for a mutex whose owner died.
    virtual DWORD AcquireFor(WaitContext& /*context*/) { return WAIT_OBJECT_0; }
    virtual void OnWaitBegin(WaitContext& /*context*/) {}
    virtual void OnWaitEnd(const WaitContext& /*context*/) {}

    // Wakes every thread waiting on this object; call with mutex_ held after a state change.
    void NotifyWaiters();

    mutable std::mutex mutex_;

  private:
    friend DWORD WaitForObjects(KernelObject* const*, size_t, bool, DWORD);
    std::vector<WaitBlock*> waitBlocks_;
};

// Waits until one (waitAll false: the first signalled in order) or all of the objects are
// signalled and takes them, or until the timeout passes. Returns WAIT_OBJECT_0 + index,
// WAIT_ABANDONED_0 + index, WAIT_TIMEOUT or WAIT_FAILED (with the last error set). The
// caller keeps the objects alive for the wait.
JOV_WIN_API DWORD WaitForObjects(KernelObject* const* objects, size_t count, bool waitAll, DWORD timeoutMs);
inline DWORD WaitForObject(KernelObject& object, DWORD timeoutMs) {
    KernelObject* one = &object;
    return WaitForObjects(&one, 1, false, timeoutMs);
}

// The process-wide handle table. Handles are never reused within a process.
JOV_WIN_API HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
JOV_WIN_API std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}
// Removes the handle; returns its object (null when the handle was not open).
JOV_WIN_API std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

}  // namespace jov::win
